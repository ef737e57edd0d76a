#include "host/scratch/ScratchStart.h"

#include <cstdlib>
#include <map>
#include <utility>
#include <filesystem>
#include <optional>
#include <system_error>

#include "Platform.h"
#include "host/summary/ProjectRecords.h"
#include "hosting/Utf8Path.h"
#include "runtime/Cp1252.h"

namespace startscreen::host {

namespace {

namespace fs = std::filesystem;

std::string Normal(const std::string& path) { return AbsolutePath(path).value_or(path); }

// The value of an environment variable as the start sees it (Windows-1252): the options'
// own, or the process's.
std::optional<std::string> EnvironmentValue(const HostOptions& o, const char* name) {
  if (const auto given = o.environment.find(name); given != o.environment.end()) return given->second;
  if (const char* value = std::getenv(name); value && *value) return std::string(value);
  return std::nullopt;
}

// The folder of this machine that a start opens for a folder named by the environment, as
// the start's System resolves it (drive letters, either separator, relative to the working
// folder, names without regard to letter case), every link followed; empty when it names
// nothing.
std::string FolderOfValue(const HostOptions& o, const std::string& value) {
  const std::string local = LocalPathOf(o, value);
  if (local.empty()) return "";
  std::error_code ec;
  const fs::path real = WeaklyCanonicalPath(PathOf(Normal(local)), ec);
  return ec ? Normal(local) : Utf8Of(real);
}

// A temporary folder of this machine (TEMPVISU) that lies in none of the copies still holds
// what a start deletes: the error window's file and the temporary picture copies below its
// Halden folder. Those two are copied, and the copy stands for the folder; the rest of it
// (it may be the system's own temporary folder) is left alone.
std::vector<std::string> TemporaryPieces(const std::string& folder) {
  std::vector<std::string> pieces;
  for (const char* name : {"ErrorWin.dat", "Halden"}) {
    const std::string found = FindCaseless(folder, name);
    if (!found.empty()) pieces.push_back(found);
  }
  return pieces;
}

// The real path of each folder of `folders`, as far as it exists.
std::vector<std::string> RealPaths(const std::vector<std::string>& folders) {
  std::vector<std::string> real;
  for (const std::string& folder : folders) {
    std::error_code ec;
    const fs::path canonical = WeaklyCanonicalPath(PathOf(folder), ec);
    real.push_back(ec ? folder : Utf8Of(canonical));
  }
  return real;
}

}  // namespace

ScratchStart::ScratchStart(const HostOptions& original, const std::string& prefix) : options_(original) {
  std::vector<std::string> originals{original.project};
  for (const auto& [letter, folder] : original.drives) originals.push_back(folder);
  scratch_ = std::make_unique<ScratchFolder>(prefix);

  // Folders of this machine named by the environment follow the copy too, resolved as the
  // start resolves them; their real paths are compared, whichever links lead to them.
  std::vector<std::string> realOriginals;
  std::map<std::string, std::pair<size_t, std::string>> inside;  // variable: original, rest
  std::string tempOriginal;
  for (const char* name : {"TEMPVISU", "SERVICEPACKDIR"}) {
    const std::optional<std::string> value = EnvironmentValue(original, name);
    const std::string folder = value ? FolderOfValue(original, *value) : "";
    if (folder.empty()) continue;
    if (realOriginals.empty()) realOriginals = RealPaths(originals);
    bool found = false;
    for (size_t i = 0; i < originals.size() && !found; ++i) {
      if (!IsInside(folder, realOriginals[i])) continue;
      inside[name] = {i, folder.substr(realOriginals[i].size())};
      found = true;
    }
    std::error_code ec;
    if (!found && std::string(name) == "TEMPVISU" && fs::is_directory(PathOf(folder), ec)) tempOriginal = folder;
  }
  std::vector<std::string> guarded = originals;
  std::vector<std::string> temporaryPieces;
  if (!tempOriginal.empty()) {
    temporaryPieces = TemporaryPieces(tempOriginal);
    guarded.insert(guarded.end(), temporaryPieces.begin(), temporaryPieces.end());
  }
  guard_ = std::make_unique<OriginalsGuard>(guarded);

  copies_ = std::make_unique<ScratchCopies>(scratch_->path(), originals);
  options_.project = copies_->Map(original.project);
  for (auto& [letter, folder] : options_.drives) folder = copies_->Map(folder);
  options_.modulePath = copies_->Map(original.modulePath);
  for (const auto& [name, at] : inside) options_.environment[name] = Utf8ToCp1252(copies_->Map(originals[at.first]) + at.second);
  std::string tempCopy;
  if (!tempOriginal.empty()) {
    tempCopy = Utf8Of(PathOf(scratch_->path()) / "temp");
    fs::create_directory(PathOf(tempCopy));
    for (const std::string& piece : temporaryPieces) CopyWritable(piece, Utf8Of(PathOf(tempCopy) / PathOf(piece).filename()));
    options_.environment["TEMPVISU"] = Utf8ToCp1252(tempCopy);
  }
  // The start on the copies changes nothing outside the scratch folder, and nothing it writes
  // there is kept.
  options_.changesOnlyBelow = {scratch_->path()};
  options_.flushWrites = false;

  translate_.Add(options_.project, original.project);
  for (const auto& [letter, folder] : original.drives) translate_.Add(copies_->Map(folder), folder);
  for (const auto& [copy, folder] : copies_->roots()) translate_.Add(copy, folder);
  translate_.Add(tempCopy, tempOriginal);

  for (const auto& [copy, folder] : copies_->roots()) roots_.push_back(copy);
  if (!tempCopy.empty()) roots_.push_back(tempCopy);
}

ScratchStart::~ScratchStart() = default;

std::string ScratchStart::OriginalsChanged() const { return guard_->Describe(); }

}  // namespace startscreen::host
