#include "host/commands/Keys.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>

#include "control/Artwork.h"
#include "errors/ErrorReporting.h"
#include "host/embedded/EmbeddedHost.h"
#include "host/commands/InitProject.h"
#include "host/scratch/Scratch.h"
#include "hosting/Utf8Path.h"
#include "module/Module.h"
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
    // The resolution of these starts stands for every resolution.
    for (size_t at = path.find("1280"); at != std::string::npos; at = path.find("1280", at))
      path.replace(at, 4, "<resolution>");
    return Cp1252ToUtf8(path);
  }

 private:
  std::string root_;
};

class Collector final : public EntryObserver {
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
    }
  }

 private:
  ProjectKeys& files_;
  EmbeddedHost* host_ = nullptr;
  Names names_;
  std::map<std::string, size_t> entryIndex_, fileIndex_, environmentIndex_;
  std::vector<std::pair<std::set<int>, std::set<int>>> numbers_;
};

// The platform's system, with every file, folder and environment variable the control
// touches noted; programs are noted, not started.
class NotingSystem final : public SystemWrapper {
 public:
  NotingSystem(std::unique_ptr<System> platform, Collector& collector)
      : SystemWrapper(*platform), platform_(std::move(platform)), collector_(collector) {}

  uint32_t GetEnvironmentVariable(const std::string& name, std::string& out, uint32_t size) override {
    // Unset, as on a panel where neither folder is moved.
    collector_.File(name, "read", true);
    (void)out;
    (void)size;
    return 0;
  }
  void StartProcess(const std::string& commandLine, int) override {
    std::string program = commandLine;
    if (!program.empty() && program[0] == '"') program = program.substr(1, program.find('"', 1) - 1);
    collector_.File(program, "started");
  }
  bool FileExists(const std::string& path) override {
    collector_.File(path, "tested");
    return SystemWrapper::FileExists(path);
  }
  bool DirectoryListed(const std::string& path) override {
    collector_.File(path, "folder tested");
    return SystemWrapper::DirectoryListed(path);
  }
  void CopyFile(const std::string& from, const std::string& to) override {
    collector_.File(from, "copied from");
    collector_.File(to, "copied to");
    SystemWrapper::CopyFile(from, to);
  }
  void DeleteFile(const std::string& path) override {
    collector_.File(path, "deleted");
    SystemWrapper::DeleteFile(path);
  }
  int64_t FileLength(const std::string& path) override {
    collector_.File(path, "read");
    return SystemWrapper::FileLength(path);
  }
  std::string ReadFile(const std::string& path, int64_t offset) override {
    collector_.File(path, "read");
    return SystemWrapper::ReadFile(path, offset);
  }
  void ReplaceFile(const std::string& path, const std::string& content) override {
    collector_.File(path, "written");
    SystemWrapper::ReplaceFile(path, content);
  }

 private:
  std::unique_ptr<System> platform_;
  Collector& collector_;
};

void WriteBytes(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// One start of a new project with the settings, from creation to the hand-over.
void Start(Collector& collector, const std::string& scratch, const std::string& name, const InitSettings& settings,
           bool everyFolder) {
  const fs::path project = PathOf(scratch) / PathOf(name);
  InitProject(Utf8Of(project), settings);
  if (everyFolder) {
    for (const char* folder : {"Navigator", "LineDisplay", "MaterialChange"}) fs::create_directories(project / folder);
    WriteBytes(project / "StartScreen" / "StartScreen_MakerLogo.bmp", LogoBitmap());
    WriteBytes(project / "Pics.Log", "");
    WriteBytes(project / "drive-c" / "Software.txt", "Visualization Runtime Service Pack 1 (Version: 1.0)\r\n");
  }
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

// A name in a table cell, as code: backslashes and angle brackets stay as they are.
std::string Cell(const std::string& text) {
  std::string cell;
  for (char c : text) {
    if (c == '|') cell += "\\|";
    else cell += c;
  }
  return cell.empty() ? "" : "`" + cell + "`";
}

std::string Code(const std::string& text) { return text.empty() ? "(empty)" : "`" + text + "`"; }

std::string Join(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
  return text;
}

}  // namespace

bool NameMatches(const std::string& pattern, std::string_view name) {
  const std::string p = Upper(pattern), n = Upper(name);
  const size_t mark = p.find('<');
  if (mark == std::string::npos) return p == n;
  if (n.size() <= mark || n.compare(0, mark, p, 0, mark) != 0) return false;
  return std::all_of(n.begin() + static_cast<std::ptrdiff_t>(mark), n.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

ProjectKeys CollectProjectKeys() {
  ProjectKeys files;
  Collector collector(files);
  ScratchFolder scratch("startscreen-keys-");

  // Every option on, every machine, every folder the start looks for.
  InitSettings on;
  on.machines = 5;
  for (const char* key : {"WithDocumentation", "RTFD", "WithDataInterface", "WithSafetyInstruction", "WithLineDisplay",
                          "RTFLD", "RTFW", "WithLineDisplayClient"})
    on.overrides[std::string("Project/") + key] = "true";
  for (const char* key : {"WithLineDisplayGroup", "AutoJumpAlarms", "AutoJumpWarnings", "WithOnlineHelp", "BrekkaSym",
                          "HinterBDEGr", "HinterHilfeGr", "HinterDetailGr"})
    on.overrides[std::string("Project/") + key] = "1";
  on.overrides["Project/Supplier"] = "Maker";
  Start(collector, scratch.path(), "every-option-on", on, true);
  // Every option off, and none of the folders.
  Start(collector, scratch.path(), "every-option-off", InitSettings{}, false);
  collector.Finish();
  return files;
}

const EntryRow* FindEntryRow(const ProjectKeys& files, const std::string& file, const std::string& section,
                             const std::string& key) {
  for (const EntryRow& row : files.entries) {
    if (!row.write && Upper(row.file) == Upper(file) && NameMatches(row.section, section) && NameMatches(row.key, key)) return &row;
  }
  return nullptr;
}

std::string ProjectKeysMarkdown(const ProjectKeys& files) {
  std::string md;
  md += "# The files of a project\n\n";
  md += "Generated by `startscreen keys --format markdown` from the start's own INI routines, while it\n"
        "runs starts of new projects with every option on and with every option off; do not edit by\n"
        "hand. Project files are named relative to the project folder, `C:` is the panel's drive C,\n"
        "`<resolution>` stands for 1280, 1024 or 800. A section or key with `<n>` or `<i>` stands for\n"
        "the numbered ones given under Numbers.\n\n";
  md += "## Entries the start reads\n\n";
  md += "\"When missing\" is what the reader gives for a missing entry (the start may replace it by a\n"
        "default of its own); \"Message box\" says whether a missing entry (for a boolean of the\n"
        "presets file also a value other than true or false) brings a message box.\n\n";
  md += "| File | Section | Key | Numbers | Type | When missing | Message box | Reader | Read in |\n";
  md += "|---|---|---|---|---|---|---|---|---|\n";
  for (const EntryRow& r : files.entries) {
    if (r.write) continue;
    md += "| " + Cell(r.file) + " | " + Cell(r.section) + " | " + Cell(r.key) + " | " + r.numbers + " | " + r.type +
          " | " + Code(r.missing) + " | " + (r.messageBox ? "yes" : "no") + " | " + r.reader + " | " + Join(r.callers) +
          " |\n";
  }
  md += "\n## Entries the start writes\n\n";
  md += "| File | Section | Key | Type | Writer | Written in |\n|---|---|---|---|---|---|\n";
  for (const EntryRow& r : files.entries) {
    if (!r.write) continue;
    md += "| " + Cell(r.file) + " | " + Cell(r.section) + " | " + Cell(r.key) + " | " + r.type + " | " + r.reader +
          " | " + Join(r.callers) + " |\n";
  }
  md += "\n## Other files and folders\n\n";
  md += "| File or folder | Use | During |\n|---|---|---|\n";
  for (const FileRow& r : files.files)
    md += "| " + Cell(r.file) + " | " + Join(r.uses) + " | " + Join(r.routines) + " |\n";
  md += "\n## Environment variables\n\n";
  md += "| Variable | During |\n|---|---|\n";
  for (const FileRow& r : files.environment) md += "| " + r.file + " | " + Join(r.routines) + " |\n";
  return md;
}

Json ProjectKeysJson(const ProjectKeys& files) {
  Json entries = Json::Array();
  for (const EntryRow& r : files.entries) {
    Json e = Json::Object();
    e.Set("file", r.file);
    e.Set("section", r.section);
    e.Set("key", r.key);
    e.Set("numbers", r.numbers);
    e.Set("access", r.write ? "write" : "read");
    e.Set("type", r.type);
    if (!r.write) {
      e.Set("missing", r.missing);
      e.Set("message_box", r.messageBox);
    }
    e.Set("routine", r.reader);
    e.Set("callers", Json::Strings(r.callers));
    entries.Push(std::move(e));
  }
  auto rows = [&](const std::vector<FileRow>& from, const char* name) {
    Json array = Json::Array();
    for (const FileRow& r : from) {
      Json f = Json::Object();
      f.Set(name, r.file);
      f.Set("uses", Json::Strings(r.uses));
      f.Set("during", Json::Strings(r.routines));
      array.Push(std::move(f));
    }
    return array;
  };
  Json all = Json::Object();
  all.Set("version", 1);
  all.Set("entries", std::move(entries));
  all.Set("files", rows(files.files, "file"));
  all.Set("environment", rows(files.environment, "variable"));
  return all;
}

int RunKeys(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  static const char* kHelp =
      "usage: startscreen keys [--format markdown|json]\n"
      "\n"
      "Lists every file, section and key a start reads or writes: each entry's type, the value\n"
      "its reader gives when it is missing, whether a message box appears then, and the routine\n"
      "that reads it; then the other files and folders and the environment variables. The list\n"
      "comes from the start's own INI routines: the program runs starts of new projects with\n"
      "every option on and off and notes what they touched.\n"
      "\n"
      "options:\n"
      "  --format F   markdown (default) or json\n";
  std::string format = "markdown";
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--help" || args[i] == "-h") {
      out << kHelp;
      return 0;
    }
    if (args[i] == "--format" && i + 1 < args.size()) {
      format = args[++i];
    } else if (args[i].rfind("--format=", 0) == 0) {
      format = args[i].substr(9);
    } else {
      err << "startscreen: unknown argument '" << args[i] << "' for keys (try startscreen keys --help)\n";
      return 2;
    }
  }
  if (format != "markdown" && format != "json") {
    err << "startscreen: --format is markdown or json\n";
    return 2;
  }
  try {
    const ProjectKeys files = CollectProjectKeys();
    if (format == "json") out << ProjectKeysJson(files).Dump() << '\n';
    else out << ProjectKeysMarkdown(files);
  } catch (const std::exception& e) {
    err << "startscreen: " << e.what() << '\n';
    return 1;
  }
  return 0;
}

}  // namespace startscreen::host
