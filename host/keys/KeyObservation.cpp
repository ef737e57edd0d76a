// The starts that show which entries, files and environment variables a start touches: the
// INI routines tell an observer of each entry, and a System around the platform's notes each
// file and variable.
#include "host/keys/KeyTable.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>

#include "config/KeyFacts.h"
#include "config/ProjectOptions.h"
#include "errors/ErrorReporting.h"
#include "host/embedded/EmbeddedHost.h"
#include "host/init/InitProject.h"
#include "host/scratch/Scratch.h"
#include "hosting/TracingSystem.h"
#include "hosting/Utf8Path.h"
#include "module/Module.h"
#include "module/ResolutionClasses.h"
#include "platform/Platform.h"
#include "runtime/Cp1252.h"
#include "runtime/EntryObserver.h"
#include "runtime/SystemWrapper.h"
#include "runtime/WindowsPaths.h"

namespace startscreen::host {

namespace {

namespace fs = std::filesystem;

// Names compare as the start compares them, by its own upper-casing.
std::string Upper(std::string_view text) { return UpperCase(text); }

// A name ending in a number, as "Machine3": the name with `mark` in place of the number, and
// the number; the name itself and -1 otherwise.
std::pair<std::string, int> Fold(const std::string& name, const char* mark) {
  size_t digits = name.size();
  while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1]))) --digits;
  if (digits == 0 || digits == name.size() || name.size() - digits > 4) return {name, -1};
  return {name.substr(0, digits) + mark, std::stoi(name.substr(digits))};
}

std::string Ranges(const std::set<int>& numbers) {
  std::string text;
  for (auto it = numbers.begin(); it != numbers.end();) {
    int first = *it, last = *it;
    for (++it; it != numbers.end() && *it == last + 1; ++it) last = *it;
    if (!text.empty()) text += ",";
    text += std::to_string(first);
    if (last != first) text += "-" + std::to_string(last);
  }
  return text;
}

void AddOnce(std::vector<std::string>& list, const std::string& item) {
  if (!item.empty() && std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

// The supplier the every-option start names; the list says "<Supplier>" in its place.
constexpr const char* kSupplierMark = "SUPPLIER";

void Replace(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// Names as a person reads them: project files relative to the project, drive letters in
// capitals, texts in UTF-8.
class Names {
 public:
  void SetRoot(const std::string& root) { root_ = root; }
  std::string operator()(std::string path) const {
    // The root ends in a separator; the companion programs' paths continue it with "\".
    const size_t stem = root_.empty() ? 0 : root_.size() - 1;
    if (stem > 0 && path.size() > stem && path.compare(0, stem, root_, 0, stem) == 0 &&
        (path[stem] == '/' || path[stem] == '\\'))
      path = path.substr(stem + 1);
    if (path.size() > 1 && path[1] == ':') path[0] = UpperDriveLetter(path[0]);
    // The resolution of these starts stands for every resolution, their supplier for every
    // supplier.
    Replace(path, std::to_string(kDesignResolution.width), "<resolution>");
    Replace(path, kSupplierMark, "<Supplier>");
    return Cp1252ToUtf8(path);
  }

 private:
  std::string root_;
};

class Collector final : public EntryObserver, public TraceSink {
 public:
  explicit Collector(ProjectKeys& files) : files_(files) {}
  void SetHost(EmbeddedHost* host, const std::string& root) {
    host_ = host;
    names_.SetRoot(root);
  }
  const Names& names() const { return names_; }

  void OnEntry(const EntryAccess& a) override {
    const auto [section, sectionNumber] = Fold(a.section, "<n>");
    const auto [key, keyNumber] = Fold(a.key, "<i>");
    const std::string file = names_(a.file);
    const std::string id = Upper(file) + '\n' + Upper(section) + '\n' + Upper(key) + '\n' + a.reader;
    auto [it, added] = entryIndex_.try_emplace(id, files_.entries.size());
    if (added) {
      EntryRow row;
      row.file = file;
      row.section = Cp1252ToUtf8(section);
      row.key = Cp1252ToUtf8(key);
      row.type = a.type;
      row.missing = a.missing;
      row.messageBox = a.messageBox;
      row.write = a.write;
      row.reader = a.reader;
      files_.entries.push_back(row);
      numbers_.emplace_back();
    }
    EntryRow& row = files_.entries[it->second];
    row.messageBox = row.messageBox || a.messageBox;
    AddOnce(row.callers, a.caller);
    auto& [sections, keys] = numbers_[it->second];
    if (sectionNumber >= 0) sections.insert(sectionNumber);
    if (keyNumber >= 0) keys.insert(keyNumber);
  }

  // What the control's system calls touched, as the tracing system records them.
  bool TakesFileAccess() const override { return true; }
  void Record(const std::string& event, Json fields) override {
    auto path = [&fields](const char* member) { return Utf8ToCp1252(fields.Get(member).AsString()); };
    if (event == "file_test") File(path("path"), "tested");
    else if (event == "folder_test") File(path("path"), "folder tested");
    else if (event == "file_read") File(path("path"), "read");
    else if (event == "file_replace") File(path("path"), "written");
    else if (event == "file_delete") File(path("path"), "deleted");
    else if (event == "environment_read") File(path("name"), "read", true);
    else if (event == "file_copy") {
      File(path("from"), "copied from");
      File(path("to"), "copied to");
    } else if (event == "process_start") {
      std::string program = path("command");
      if (!program.empty() && program[0] == '"') program = program.substr(1, program.find('"', 1) - 1);
      File(program, "started");
    }
  }

  // A file or folder the control touched, with the procedure running at the time.
  void File(const std::string& path, const char* use, bool environment = false) {
    std::vector<FileRow>& rows = environment ? files_.environment : files_.files;
    const std::string name = environment ? path : names_(path);
    auto& index = environment ? environmentIndex_ : fileIndex_;
    auto [it, added] = index.try_emplace(Upper(name), rows.size());
    if (added) rows.push_back(FileRow{name, {}, {}});
    FileRow& row = rows[it->second];
    AddOnce(row.uses, use);
    // An environment variable is read by GetDOSEnvironmentVariable for the procedure that
    // called it.
    const Procedure* during = host_ ? host_->module().innermostProcedure : nullptr;
    if (environment && during && during->caller()) during = during->caller();
    if (during) AddOnce(row.routines, Cp1252ToUtf8(during->name()));
  }

  void Finish() {
    for (size_t i = 0; i < files_.entries.size(); ++i) {
      const auto& [sections, keys] = numbers_[i];
      std::string text;
      if (!sections.empty()) text = "n " + Ranges(sections);
      if (!keys.empty()) text += (text.empty() ? "" : ", ") + std::string("i ") + Ranges(keys);
      files_.entries[i].numbers = text;
      files_.entries[i].facts = FindKeyFacts(files_.entries[i].file, files_.entries[i].section, files_.entries[i].key);
    }
  }

 private:
  ProjectKeys& files_;
  EmbeddedHost* host_ = nullptr;
  Names names_;
  std::map<std::string, size_t> entryIndex_, fileIndex_, environmentIndex_;
  std::vector<std::pair<std::set<int>, std::set<int>>> numbers_;
};

// The platform's system on a desk where programs are not started, copies and deletions not
// made (each succeeds: what follows a copy is the same either way), and neither folder of the
// environment is moved.
class KeysDesk final : public SystemWrapper {
 public:
  explicit KeysDesk(std::unique_ptr<System> platform) : SystemWrapper(platform.get()), platform_(std::move(platform)) {}
  uint32_t GetEnvironmentVariable(const std::string&, std::string&, uint32_t) override { return 0; }
  void StartProcess(const std::string&, int) override {}
  void CopyFile(const std::string&, const std::string&) override {}
  void DeleteFile(const std::string&) override {}

 private:
  std::unique_ptr<System> platform_;
};

// The desk as the control sees it: every file, folder, program and environment variable it
// touches goes to the collector.
struct DeskOfKeys {
  explicit DeskOfKeys(std::unique_ptr<System> platform) : desk(std::move(platform)) {}
  KeysDesk desk;
};
class NotingSystem final : private DeskOfKeys, public TracingSystem {
 public:
  NotingSystem(std::unique_ptr<System> platform, Collector& collector)
      : DeskOfKeys(std::move(platform)), TracingSystem(&desk, collector, [](WindowHandle) { return std::nullopt; }) {}
};

void WriteBytes(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << bytes;
  file.close();
  if (!file) throw std::runtime_error("cannot write " + Utf8Of(path));
}

// A picture of one pixel: the supplier's logo needs to load, not to look like one.
std::string OnePixelBitmap() {
  std::string b(58, '\0');
  auto put = [&b](size_t at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) b[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  b[0] = 'B';
  b[1] = 'M';
  put(2, 58, 4);   // the file's size
  put(10, 54, 4);  // where the pixels start
  put(14, 40, 4);  // the size of the information header
  put(18, 1, 4);   // width
  put(22, 1, 4);   // height
  put(26, 1, 2);   // planes
  put(28, 24, 2);  // bits per pixel
  put(34, 4, 4);   // the pixels' size: one row of three bytes, padded to four
  return b;
}

// The folder of one start: the entries of a new project with the settings and, with
// `everyFolder`, every folder and file the start looks for. Nothing else of a new project is
// needed: programs are noted, not started, and no picture the start loads names an entry.
void WriteStartProject(const fs::path& project, const InitSettings& settings, bool everyFolder) {
  WriteBytes(project / "Parameter" / "Program.ini", IniText(ProgramEntries(settings), "", nullptr));
  WriteBytes(project / "Parameter" / "Info.ini", "[General]\r\n");
  WriteBytes(project / "drive-c" / "KelmarPresets.ini", IniText(PresetEntries(), "", nullptr));
  fs::create_directories(project / "drive-c" / "Temp" / "Halden");
  if (!everyFolder) return;
  for (const char* folder : {"Navigator", "LineDisplay", "MaterialChange"}) fs::create_directories(project / folder);
  WriteBytes(project / "StartScreen" / (std::string("StartScreen_") + kSupplierMark + "Logo.bmp"), OnePixelBitmap());
  WriteBytes(project / "Pics.Log", "");
  WriteBytes(project / "drive-c" / "Software.txt", "Visualization Runtime Service Pack 1 (Version: 1.0)\r\n");
}

// One start of a project with the settings, from creation to the hand-over.
void Start(Collector& collector, const std::string& scratch, const std::string& name, const InitSettings& settings,
           bool everyFolder) {
  const fs::path project = PathOf(scratch) / PathOf(name);
  WriteStartProject(project, settings, everyFolder);
  HostOptions o;
  o.project = Utf8Of(project);
  o.drives['C'] = Utf8Of(project / "drive-c");
  o.retainRecords = false;
  o.now = LocalDateTime{2020, 1, 1, 8, 0, 0};
  o.makeSystem = [&collector, drives = o.drives, own = OwnFolders(o)] {
    return std::make_unique<NotingSystem>(CreatePlatformSystem(drives, own), collector);
  };
  EmbeddedHost host(o);
  collector.SetHost(&host, host.projectRoot());
  host.module().entryObserver = &collector;
  host.Create();
  host.Show();
  host.WaitForMainPicture(60'000);
  host.Terminate();
  collector.SetHost(nullptr, "");
}

ProjectKeys Collect() {
  ProjectKeys files;
  Collector collector(files);
  ScratchFolder scratch("startscreen-keys-");

  // Every option on, every machine, every folder the start looks for.
  InitSettings on;
  on.machines = kMaxMachines;
  for (const KeyFacts* option : kProjectOptions)
    on.overrides[std::string(option->section) + "/" + option->key] = OnValue(option->kind);
  on.overrides["Project/Supplier"] = kSupplierMark;
  Start(collector, scratch.path(), "every-option-on", on, true);
  // Every option off, and none of the folders.
  Start(collector, scratch.path(), "every-option-off", InitSettings{}, false);
  collector.Finish();
  return files;
}

}  // namespace

ProjectKeys ObserveProjectKeys() { return Collect(); }

}  // namespace startscreen::host
