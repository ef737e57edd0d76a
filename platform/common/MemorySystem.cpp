// Files and folders in memory, by the rules a platform keeps for the core.
#include "common/MemorySystem.h"

#include <algorithm>

#include "common/ProfileText.h"
#include "runtime/Cp1252.h"
#include "runtime/Failure.h"
#include "runtime/WindowsPaths.h"

namespace startscreen {

namespace {

// Keeps a tree of files and folders in one flat map, where each path is parsed into its names and
// their folded forms, joined by backslashes, are the node's key. A folder's node also holds the
// names of its direct children, so adding or deleting an entry must change both the map and that
// list. Lookups go through At, and the writes of the System calls through WritableFile, which
// makes a file that is not there yet. Profile calls read the whole text, edit a copy and store it
// back in one step. File calls report failure by throwing, the profile and filling calls by their
// return value.
constexpr const char* kNoFile = "The file is not there";
constexpr const char* kNoFolder = "A folder on the way is not there";
constexpr const char* kReadOnly = "The file may only be read";
constexpr const char* kFolder = "A folder stands there";

// Never returns, so callers may use a pointer right after the check that fails on its being null.
[[noreturn]] void Fail(ErrorCode code, const std::string& path, const char* message) {
  throw RuntimeError(code, FailureDetail{path, message});
}

}  // namespace

MemorySystem::MemorySystem(System* base) : SystemWrapper(base) {}

// Purely textual: nothing is looked up. Repeated and trailing separators and "." drop out, so
// "C:\A\..\B\" becomes the two names "C:" and "B". The keys and names stay the same length and
// hold at least the root.
MemorySystem::Place MemorySystem::Parse(const std::string& path) {
  Place place;
  place.text = path;
  std::string_view rest(path);
  const char drive = DriveOf(path);
  place.keys.push_back(drive ? std::u32string{static_cast<char32_t>(drive), U':'} : std::u32string());
  place.names.push_back(drive ? std::string{drive, ':'} : std::string());
  if (drive) rest.remove_prefix(2);
  while (!rest.empty()) {
    std::size_t end = 0;
    while (end < rest.size() && !IsPathSeparator(rest[end])) ++end;
    const std::string_view name = rest.substr(0, end);
    // The separator is skipped with the name, except after the last name, where there is none to
    // remove.
    rest.remove_prefix(end < rest.size() ? end + 1 : end);
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      // The root is never popped, so ".." at the top stays at the top.
      if (place.keys.size() > 1) {
        place.keys.pop_back();
        place.names.pop_back();
      }
      continue;
    }
    place.keys.push_back(FoldedName(name));
    place.names.emplace_back(name);
  }
  return place;
}

// Parse leaves no separator inside a name, so two different lists of names cannot give the same
// key. Without a drive the first name is empty and deeper keys begin with a backslash.
std::u32string MemorySystem::KeyOf(const Place& place, std::size_t count) {
  std::u32string key;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) key += U'\\';
    key += place.keys[i];
  }
  return key;
}

MemorySystem::Node* MemorySystem::At(const Place& place, std::size_t count) {
  const std::u32string key = KeyOf(place, count);
  const auto found = nodes_.find(key);
  if (found != nodes_.end()) return &found->second;
  // A root is there before anything is put in it.
  if (count == 1) return &nodes_.emplace(key, Node{true, false, {}, {}}).first->second;
  return nullptr;
}

// A const lookup cannot insert the root as the other overload does, so it answers with one shared
// empty folder.
const MemorySystem::Node* MemorySystem::At(const Place& place, std::size_t count) const {
  static const Node kEmptyRoot{true, false, {}, {}};
  const auto found = nodes_.find(KeyOf(place, count));
  if (found != nodes_.end()) return &found->second;
  return count == 1 ? &kEmptyRoot : nullptr;
}

// Null for a root as well, since no folder holds it; writes and copies onto a root therefore fail
// here.
MemorySystem::Node* MemorySystem::FolderOf(const Place& place) {
  if (place.keys.size() < 2) return nullptr;
  Node* folder = At(place, place.keys.size() - 1);
  return folder != nullptr && folder->folder ? folder : nullptr;
}

void MemorySystem::Missing(const Place& place) {
  if (FolderOf(place) != nullptr) Fail(ErrorCode::FileNotFound, place.text, kNoFile);
  Fail(ErrorCode::PathNotFound, place.text, kNoFolder);
}

// The folder must be the node of the place's parent. Inserting into a std::map moves no other
// node, so references and pointers held by callers stay valid.
MemorySystem::Node& MemorySystem::Add(Node& folder, const Place& place, bool isFolder) {
  folder.names.emplace(place.keys.back(), place.names.back());
  Node& added = nodes_[KeyOf(place, place.keys.size())];
  added = Node{isFolder, false, {}, {}};
  return added;
}

// A successful call may leave a new empty file behind, so callers finish every check that can
// still refuse the write first.
MemorySystem::Node* MemorySystem::WritableFile(const Place& place) {
  Node* folder = FolderOf(place);
  if (folder == nullptr) return nullptr;
  if (Node* there = At(place, place.keys.size())) return there->folder || there->readOnly ? nullptr : there;
  return &Add(*folder, place, false);
}

// --- Filling and reading back.

bool MemorySystem::MakeFolder(const std::string& path) {
  const Place place = Parse(path);
  // Starts at 2 because the root is always there. A missing folder has nothing below it, so a file
  // in the way is met before any folder is made.
  for (std::size_t count = 2; count <= place.keys.size(); ++count) {
    Node* node = At(place, count);
    if (node != nullptr && !node->folder) return false;
    if (node != nullptr) continue;
    // Add works on the last name of its place, so the path is cut to the folder being made.
    Place part = place;
    part.keys.resize(count);
    part.names.resize(count);
    Add(*At(place, count - 1), part, true);
  }
  return true;
}

// The read-only flag is neither checked nor changed here, unlike in the System's own writes.
bool MemorySystem::Put(const std::string& path, std::string content) {
  const Place place = Parse(path);
  if (place.keys.size() < 2) return false;
  Place folder = place;
  folder.keys.pop_back();
  folder.names.pop_back();
  std::string folderPath;
  for (const std::string& name : folder.names) folderPath += name + "\\";
  if (!MakeFolder(folderPath)) return false;
  Node* there = At(place, place.keys.size());
  if (there != nullptr && there->folder) return false;
  Node& file = there != nullptr ? *there : Add(*FolderOf(place), place, false);
  file.content = std::move(content);
  return true;
}

bool MemorySystem::SetReadOnly(const std::string& path, bool readOnly) {
  const Place place = Parse(path);
  Node* file = At(place, place.keys.size());
  if (file == nullptr || file->folder) return false;
  file->readOnly = readOnly;
  return true;
}

std::optional<std::string> MemorySystem::Contents(const std::string& path) const {
  const Place place = Parse(path);
  const Node* file = At(place, place.keys.size());
  if (file == nullptr || file->folder) return std::nullopt;
  return file->content;
}

// The names come in the order of their folded forms, not in the order they were made.
std::vector<std::string> MemorySystem::List(const std::string& path) const {
  const Place place = Parse(path);
  const Node* folder = At(place, place.keys.size());
  std::vector<std::string> names;
  if (folder == nullptr || !folder->folder) return names;
  for (const auto& [key, name] : folder->names) names.push_back(name);
  return names;
}

// --- Profile files.

std::optional<std::string> MemorySystem::ProfileValue(const std::string& path, const std::string& section,
                                                      const std::string& key) {
  const std::optional<std::string> text = Contents(path);
  if (!text) return std::nullopt;
  return profile::FindEntry(*text, section, key);
}

int32_t MemorySystem::GetPrivateProfileInt(const std::string& section, const std::string& key, int32_t defaultValue,
                                           const std::string& path) {
  const std::optional<std::string> value = ProfileValue(path, section, key);
  // An entry with an empty value reads as a missing one.
  if (!value || value->empty()) return defaultValue;
  // Text without leading digits gives 0, not the default: "abc" reads as 0, "12 mm" as 12.
  return profile::LeadingInteger(*value).value;
}

uint32_t MemorySystem::GetPrivateProfileString(const std::string& section, const std::string& key,
                                               const std::string& defaultValue, std::string& out, uint32_t size,
                                               const std::string& path) {
  std::optional<std::string> value = ProfileValue(path, section, key);
  // Only the default loses its trailing blanks; one made of blanks alone becomes empty, as npos +
  // 1 is 0.
  if (!value) value = defaultValue.substr(0, defaultValue.find_last_not_of(' ') + 1);
  // The size counts a terminating null: "Hello" with size 4 gives "Hel" and returns 3. Size 0 is
  // handled apart because size - 1 would wrap around.
  const std::size_t count = size == 0 ? 0 : std::min<std::size_t>(value->size(), size - 1);
  out = value->substr(0, count);
  return static_cast<uint32_t>(count);
}

bool MemorySystem::WritePrivateProfileString(const std::string& section, const std::string& key,
                                             const std::string& value, const std::string& path) {
  return WritePrivateProfileEntries(section, {{key, value}}, path);
}

bool MemorySystem::WritePrivateProfileEntries(const std::string& section,
                                              const std::vector<std::pair<std::string, std::string>>& entries,
                                              const std::string& path) {
  if (entries.empty()) return true;
  const Place place = Parse(path);
  const std::optional<std::string> old = Contents(path);
  // The edit comes before WritableFile, so a refused entry does not leave an empty new file. A
  // missing file is edited as empty text.
  std::optional<std::string> updated = profile::WriteEntries(old ? *old : std::string(), section, entries);
  if (!updated) return false;  // one refused entry: none is written
  Node* file = WritableFile(place);
  if (file == nullptr) return false;
  file->content = std::move(*updated);
  return true;
}

// --- Files and folders.

bool MemorySystem::FileExists(const std::string& path) {
  const Place place = Parse(path);
  const Node* node = At(place, place.keys.size());
  return node != nullptr && !node->folder;
}

// True for a file as well as a folder, but false for a root.
bool MemorySystem::DirectoryListed(const std::string& path) {
  const Place place = Parse(path);
  return place.keys.size() > 1 && At(place, place.keys.size()) != nullptr;
}

void MemorySystem::CopyFile(const std::string& from, const std::string& to) {
  const Place source = Parse(from);
  const Node* file = At(source, source.keys.size());
  if (file == nullptr) Missing(source);
  if (file->folder) Fail(ErrorCode::FileNotFound, from, kFolder);
  // Copied out before the target is touched, so copying a file onto itself keeps its content. The
  // read-only flag is not carried over.
  std::string content = file->content;
  const Place target = Parse(to);
  // With the folder known to be there, a null from WritableFile can only mean that a folder or
  // read-only file stands at the target, so the lookup for the message finds a node.
  if (FolderOf(target) == nullptr) Fail(ErrorCode::PathNotFound, to, kNoFolder);
  Node* written = WritableFile(target);
  if (written == nullptr)
    Fail(ErrorCode::PermissionDenied, to, At(target, target.keys.size())->folder ? kFolder : kReadOnly);
  written->content = std::move(content);
}

void MemorySystem::DeleteFile(const std::string& path) {
  const Place place = Parse(path);
  const Node* file = At(place, place.keys.size());
  if (file == nullptr) Missing(place);
  if (file->folder) Fail(ErrorCode::FileNotFound, path, kFolder);
  if (file->readOnly) Fail(ErrorCode::PermissionDenied, path, kReadOnly);
  // The parent exists because a file is never a root. The name must leave its list too, or List
  // would still show it.
  FolderOf(place)->names.erase(place.keys.back());
  nodes_.erase(KeyOf(place, place.keys.size()));
}

int64_t MemorySystem::FileLength(const std::string& path) {
  const Place place = Parse(path);
  const Node* file = At(place, place.keys.size());
  // A missing folder is also reported as a missing file here, unlike in CopyFile and DeleteFile.
  if (file == nullptr || file->folder) Fail(ErrorCode::FileNotFound, path, file ? kFolder : kNoFile);
  return static_cast<int64_t>(file->content.size());
}

std::string MemorySystem::ReadFile(const std::string& path, int64_t offset) {
  if (offset < 0) throw RuntimeError(ErrorCode::InvalidProcedureCall);
  const Place place = Parse(path);
  const Node* file = At(place, place.keys.size());
  if (file == nullptr || file->folder) Fail(ErrorCode::FileNotFound, path, file ? kFolder : kNoFile);
  const auto from = static_cast<std::size_t>(offset);
  // An offset at or past the end gives an empty string, where substr would throw beyond it; offset
  // 4 of "abcdef" gives "ef".
  return from < file->content.size() ? file->content.substr(from) : std::string();
}

void MemorySystem::ReplaceFile(const std::string& path, const std::string& content) {
  const Place place = Parse(path);
  // Checked first to tell a missing folder from a target that refuses the write, as in CopyFile.
  if (FolderOf(place) == nullptr) Fail(ErrorCode::PathNotFound, path, kNoFolder);
  Node* file = WritableFile(place);
  if (file == nullptr)
    Fail(ErrorCode::PermissionDenied, path, At(place, place.keys.size())->folder ? kFolder : kReadOnly);
  file->content = content;
}

}  // namespace startscreen
