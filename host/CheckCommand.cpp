#include "host/CheckCommand.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "host/EmbeddedHost.h"
#include "host/Observers.h"
#include "host/Outputs.h"
#include "host/ProjectFiles.h"
#include "host/RunCommand.h"
#include "host/RunSummary.h"
#include "host/Scratch.h"
#include "runtime/ValueRules.h"

namespace startscreen::host {

namespace {

namespace fs = std::filesystem;

std::string Normal(const std::string& path) { return fs::absolute(path).lexically_normal().string(); }

// A temporary folder of this machine (TEMPVISU) that lies in none of the copies still holds
// what a start deletes: the error window's file and the temporary picture copies below its
// Halden folder. Those two are copied to `target`, which then stands for the folder; the rest
// of it (it may be the system's own temporary folder) is left alone.
void CopyTemporaryFolder(const std::string& original, const fs::path& target) {
  fs::create_directory(target);
  for (const char* name : {"ErrorWin.dat", "Halden"}) {
    const std::string found = FindCaseless(original, name);
    if (!found.empty())
      fs::copy(found, target / fs::path(found).filename(), fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  }
}

}  // namespace

int CheckCommand(Command c, std::ostream& out, std::ostream& err) {
  Outputs outputs;
  if (!OpenOutputs(c, out, err, outputs)) return 2;
  std::ostream& report = c.traceFile == "-" ? err : out;

  // The originals: the project folder and every drive folder.
  std::vector<std::string> originals{c.options.project};
  for (const auto& [letter, folder] : c.options.drives) originals.push_back(folder);
  std::unique_ptr<ScratchFolder> scratch;
  std::unique_ptr<ScratchCopies> copies;
  try {
    scratch = std::make_unique<ScratchFolder>();
    copies = std::make_unique<ScratchCopies>(scratch->path(), originals);
  } catch (const std::exception& e) {
    err << "startscreen: cannot make the scratch copy: " << e.what() << '\n';
    return 2;
  }

  HostOptions o = c.options;
  o.retainRecords = false;
  o.project = copies->Map(c.options.project);
  for (auto& [letter, folder] : o.drives) folder = copies->Map(folder);
  o.modulePath = copies->Map(c.options.modulePath);
  // Folders of this machine named by the environment follow the copy too.
  for (const char* name : {"TEMPVISU", "SERVICEPACKDIR"}) {
    const char* value = std::getenv(name);
    if (value && value[0] == '/') {
      const std::string mapped = copies->Map(Normal(value));
      if (mapped != Normal(value)) o.environment[name] = Utf8ToCp1252(mapped);
    }
  }
  std::string tempOriginal, tempCopy;
  if (const char* value = std::getenv("TEMPVISU"); value && value[0] == '/' && !o.environment.count("TEMPVISU")) {
    std::error_code ec;
    if (fs::is_directory(value, ec)) {
      tempOriginal = Normal(value);
      tempCopy = (fs::path(scratch->path()) / "temp").string();
      try {
        CopyTemporaryFolder(tempOriginal, tempCopy);
      } catch (const std::exception& e) {
        err << "startscreen: cannot make the scratch copy: " << e.what() << '\n';
        return 2;
      }
      o.environment["TEMPVISU"] = Utf8ToCp1252(tempCopy);
    }
  }

  PathTranslator translate;
  translate.Add(o.project, c.options.project);
  for (const auto& [letter, folder] : c.options.drives) translate.Add(copies->Map(folder), folder);
  for (const auto& [copy, original] : copies->roots()) translate.Add(copy, original);
  translate.Add(tempCopy, tempOriginal);

  std::vector<std::string> roots;
  for (const auto& [copy, original] : copies->roots()) roots.push_back(copy);
  if (!tempCopy.empty()) roots.push_back(tempCopy);
  const Snapshot before = TakeSnapshot(roots);

  report << "check of " << c.options.project << " (on a scratch copy; the originals stay as they are)\n\n";
  report << "Message boxes and error reports, in the order the start raised them:\n";
  ProblemWriter problems(report, TooSmallText(o), translate);
  StartSummary s;
  bool handedOver = false;
  {
    EmbeddedHost host(o);
    host.trace().SetSink(outputs.trace);
    host.trace().AddObserver(&problems);
    host.trace().AddObserver(&s);
    host.Run(c.events ? &*c.events : nullptr, c.maxMs);
    if (!TraceWritten(outputs, c, err)) return 2;
    problems.Finish();
    handedOver = host.mainPictureRequested();
    if (!WriteVariables(host, outputs, c, err)) return 2;
  }
  if (problems.messageBoxes() + problems.errorReports() == 0) report << "  none\n";

  report << "\nCompanion programs started:\n";
  if (s.programCount == 0) report << "  none\n";
  for (const auto& p : s.programs)
    report << "  " << (p.ok ? "started " : "FAILED  ") << translate(p.command) << " (" << ShowState(p.show) << ")"
           << (p.ok ? "" : ": the program is missing or cannot be run") << "\n";
  if (s.programCount > s.programs.size()) report << "  ... and " << s.programCount - s.programs.size() << " more\n";

  // Files, named as a person knows them: a drive's files as "C:\...", the project's relative
  // to the project folder.
  std::vector<std::pair<std::string, std::string>> places;  // scratch folder, label prefix
  for (const auto& [letter, folder] : o.drives) places.emplace_back(folder, std::string(1, letter) + ":\\");
  places.emplace_back(o.project, "");
  std::sort(places.begin(), places.end(), [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
  auto label = [&](const std::string& path) {
    for (const auto& [folder, prefix] : places) {
      if (!IsInside(path, folder) || path.size() == folder.size()) continue;
      std::string rel = path.substr(folder.size() + 1);
      if (!prefix.empty()) std::replace(rel.begin(), rel.end(), '/', '\\');
      return prefix + rel;
    }
    return translate(path);
  };
  const std::vector<FileChange> changes = Compare(before, TakeSnapshot(roots));
  size_t created = 0, changed = 0, deleted = 0;
  report << "\nFiles created, changed or deleted (project files relative to " << c.options.project << "):\n";
  if (changes.empty()) report << "  none\n";
  for (const FileChange& ch : changes) {
    const char* kind = ch.kind == FileChange::Kind::Created ? "created" : ch.kind == FileChange::Kind::Changed ? "changed" : "deleted";
    (ch.kind == FileChange::Kind::Created ? created : ch.kind == FileChange::Kind::Changed ? changed : deleted)++;
    report << "  " << kind << "  " << label(ch.path) << "\n";
  }

  const uint64_t boxes = problems.messageBoxes(), reports = problems.errorReports();
  report << "\nSummary: " << boxes << " message box" << (boxes == 1 ? "" : "es") << ", " << reports << " error report"
         << (reports == 1 ? "" : "s") << ", " << s.programCount << " companion program" << (s.programCount == 1 ? "" : "s")
         << " started";
  if (s.programFailures) report << " (" << s.programFailures << " failed)";
  report << ", " << changes.size() << " file" << (changes.size() == 1 ? "" : "s") << " touched (" << created
         << " created, " << changed << " changed, " << deleted << " deleted); "
         << (handedOver ? "hand-over to picture 2101" : "no hand-over to picture 2101") << ".\n";
  return boxes + reports == 0 ? 0 : 1;
}

}  // namespace startscreen::host
