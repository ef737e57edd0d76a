#include "host/check/CheckCommand.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <iterator>
#include <optional>
#include <set>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "Platform.h"
#include "host/check/CheckJson.h"
#include "host/check/CheckRecord.h"
#include "host/check/ProgramSwitches.h"
#include "host/commands/CommandTable.h"
#include "host/check/CheckRecorder.h"
#include "host/check/CheckText.h"
#include "host/embedded/EmbeddedHost.h"
#include "host/keys/KeyTable.h"
#include "host/lint/ProjectDiagnostics.h"
#include "host/commands/Outputs.h"
#include "host/scratch/ProjectLock.h"
#include "host/scratch/PathTranslator.h"
#include "host/preview/PreviewCommand.h"
#include "host/summary/PlaceNames.h"
#include "host/summary/ProjectRecords.h"
#include "host/report/Report.h"
#include "host/commands/RunCommand.h"
#include "host/summary/RunSummary.h"
#include "host/scratch/Scratch.h"
#include "host/scratch/ScratchStart.h"
#include "host/scratch/Snapshot.h"
#include "host/commands/StopRequests.h"
#include "hosting/Utf8Path.h"
#include "runtime/Cp1252.h"

namespace startscreen::host {

namespace {

namespace fs = std::filesystem;

// What the start's table of keys says of each missing entry: its reader, type, the value taken
// instead and the procedures that ask for it.
void AddKeyFacts(CheckReport& result, const ProjectKeys& keys) {
  for (MissingEntry& entry : result.missing) {
    const EntryRow* row = FindEntryRow(keys, entry.file, entry.section, entry.key);
    if (!row) continue;
    entry.file = row->file;  // one spelling of each file, "C:\KelmarPresets.ini" for "c:\..." too
    entry.reader = row->reader;
    entry.type = row->type;
    entry.valueTaken = row->missing;
    entry.askedBy = row->callers;
  }
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The findings as the HTML page of --report shows them, with pictures of the start screen:
// as this panel shows it, and at each resolution class.
bool WritePage(const CheckOptions& c, const CheckReport& result, const std::string& summaryLine, std::ostream& err) {
  ReportPictures pictures;
  try {
    PreviewRequest request = PreviewRequestOf(c.start, 0);
    request.screenGiven = true;
    pictures.panel = DrawPreviewScreen(request, 0, pictures.sheet);
    request.screenGiven = false;
    for (const ResolutionClass& r : kResolutionClasses)
      pictures.classes.push_back(DrawPreviewScreen(request, r.width, pictures.sheet));
  } catch (const std::exception& e) {
    err << "startscreen: cannot draw the start screen for the report: " << e.what() << '\n';
    return false;
  }
  return WriteCheckReport(result, summaryLine, pictures, c.reportFile, err);
}

// What the System met and refused in the start, as findings of the files: a file that is no
// regular file reads as no file at all, on the panel as here; a change outside the copy is
// one the start would make to a file outside the project and drive folders.
void AddFileNotices(std::vector<Diagnostic>& diagnostics, const std::vector<FileNotice>& notices,
                    const std::function<std::string(const std::string&)>& relative,
                    const std::map<std::string, std::string>& standIns) {
  for (const FileNotice& n : notices) {
    Diagnostic d;
    d.file = relative(n.path);
    d.kind = Diagnostic::Class::Error;
    d.rule = n.kind == FileNotice::Kind::NoRegularFile ? LintRule::NoRegularFile : LintRule::OutsideChange;
    if (n.kind == FileNotice::Kind::NoRegularFile) {
      // The copy holds a FIFO for any file that is no regular file: the original is named.
      const auto original = standIns.find(n.path);
      const std::string what = original != standIns.end() ? original->second : n.what;
      d.text = "the start reads this as a file, but it is " + what + ": it reads nothing of it and writes nothing to it";
      d.fix = "put a regular file in its place, or remove it";
    } else {
      d.text = "the start changes this file outside the project and drive folders (check kept it from doing so)";
      d.fix = "keep the files the start writes inside the project and drive folders";
    }
    diagnostics.push_back(std::move(d));
  }
}

// The clock as the record names it.
std::string ClockText(const LocalDateTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return text;
}

// The bytes of a regular file of the originals; none for anything else.
std::optional<std::string> ReadOriginal(const std::string& path) {
  std::error_code ec;
  if (path.empty() || !fs::is_regular_file(PathOf(path), ec)) return std::nullopt;
  std::ifstream in(PathOf(path), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

LintSetting LintSettingOf(const HostOptions& o) {
  LintSetting s;
  s.screen = {o.screenWidth, o.screenHeight, o.twipsPerPixel};
  if (!o.modulePath.empty()) s.moduleName = Utf8Of(PathOf(o.modulePath).stem());
  return s;
}

int CheckCommand(CheckOptions& c, std::ostream& out, std::ostream& err) {
  if (!ReadyToStart(c.start, err)) return 2;
  Outputs outputs;
  if (!OpenOutputs({c.recorded.traceFile, c.recorded.varsFile, c.jsonFile, c.start.host.showSecrets}, out, err, outputs))
    return 2;
  if (!c.reportFile.empty() && !std::ofstream(PathOf(c.reportFile), std::ios::binary | std::ios::app)) {
    err << "startscreen: cannot write the report '" << c.reportFile << "'\n";
    return 2;
  }
  std::ostream& report = c.recorded.traceFile == "-" || c.jsonFile == "-" ? err : out;

  // The copy and the start on it are of one state of the project: no run changes it meanwhile.
  const ProjectLock lock(c.start.host.project, kProjectLockPatienceMs, [] { return StopSignal() != 0; }, err);
  if (lock.outcome() == ProjectLock::Outcome::Busy) return kProjectBusyStatus;
  if (lock.outcome() == ProjectLock::Outcome::Stopped) return StopStatus(StopSignal());
  std::unique_ptr<ScratchStart> scratch;
  try {
    scratch = std::make_unique<ScratchStart>(c.start.host);
  } catch (const std::exception& e) {
    err << "startscreen: cannot make the scratch copy: " << e.what() << '\n';
    return 2;
  }
  HostOptions o = scratch->options();
  o.retainRecords = false;
  o.startPrograms = c.runPrograms;
  const PathTranslator& translate = scratch->translate();
  const std::vector<std::string>& roots = scratch->roots();
  const Snapshot before = TakeSnapshot(roots);

  // Files, named as a person knows them: a drive's files as "C:\...", the project's relative
  // to the project folder; the control's paths, which join its folders with "\", by the file
  // they name on this machine.
  const PlaceNames names(o, translate);
  auto label = [&](const std::string& controlPath) {
    const std::string local = LocalPathOf(o, controlPath);
    return names(local.empty() ? controlPath : local);
  };

  CheckReport result;
  const HostOptions& given = c.start.host;
  result.project = given.project;
  result.programsRun = o.startPrograms;
  result.strict = c.strict;
  const ProjectKeys& keys = ProjectKeyTable();
  result.diagnostics = FindProjectDiagnostics({given.project, given.drives, LintSettingOf(given)}, keys);
  // The original of a path of the copy, relative to the project with "/".
  auto relative = [&](const std::string& controlPath) {
    const std::string local = LocalPathOf(o, controlPath);
    return ProjectRelative(given.project, translate(local.empty() ? controlPath : local));
  };
  // The original of a path of the copy, on this machine.
  auto original = [&](const std::string& controlPath) {
    const std::string local = LocalPathOf(o, controlPath);
    return translate(local.empty() ? controlPath : local);
  };
  result.programVersion = kVersionText;
  result.checkedAt = ClockText(o.now ? *o.now : LocalNow());
  // The files the start read, each with its hash, are told by the JSON report and the page
  // alone: for the text nothing of them is noted.
  const bool recordsReads = outputs.json != nullptr || !c.reportFile.empty();
  std::set<std::string> read;
  if (recordsReads)
    o.wrapSystem = [&read](std::unique_ptr<System> system) {
      return std::make_unique<ReadNotingSystem>(std::move(system), read);
    };
  CheckRecorder recorder(result, TooSmallText(o), translate, label, relative, o.showSecrets);
  {
    EmbeddedHost host(o);
    host.trace().SetSink(outputs.trace);
    host.trace().AddObserver(&recorder);
    host.Run(c.recorded.events ? &*c.recorded.events : nullptr, c.recorded.maxMs);
    if (host.Stopping()) {
      if (outputs.trace) outputs.trace->flush();
      return StopStatus(StopSignal());
    }
    if (!TraceWritten(outputs, err)) return 2;
    if (!WriteVariables(host, outputs, err)) return 2;
    AddFileNotices(result.diagnostics, host.fileNotices(), relative, scratch->standIns());
    for (const FileWrite& w : host.fileWrites())
      if (w.kind == FileWrite::Kind::Copy && !w.ok && !w.absent)
        result.variantsNotPlaced.push_back(label(w.path));
    AddVariantsNotPresent(result, host.fileWrites(), recorder.failedCopies(), relative);
    if (!c.reportFile.empty()) AddValues(result, host.variables(), o.showSecrets);
  }
  recorder.Finish();
  AddKeyFacts(result, keys);
  if (const std::optional<std::string> program = ReadOriginal(FindCaseless(given.project, "Parameter/Program.ini")))
    AddProgramSwitches(result.programs, *program);
  if (recordsReads) AddFilesRead(result, read, original, relative);
  const std::vector<FileChange> changes = Compare(before, TakeSnapshot(roots));
  for (const FileChange& change : changes) result.files.push_back({change.kind, label(change.path), relative(change.path)});
  if (!c.reportFile.empty()) AddChanges(result, changes, label, original);

  std::ostringstream text;
  WriteCheckText(text, result);
  report << text.str();
  if (outputs.json) {
    *outputs.json << CheckJson(result).Dump() << '\n';
    outputs.json->flush();
    if (!*outputs.json) {
      err << "startscreen: cannot write the report " << (c.jsonFile == "-" ? std::string("to standard output") : "file '" + c.jsonFile + "'") << '\n';
      return 2;
    }
  }
  if (!c.reportFile.empty() && !WritePage(c, result, Lines(text.str()).back(), err)) return 2;
  // The promise of check: whatever the start did, the originals are as they were.
  if (const std::string changed = scratch->OriginalsChanged(); !changed.empty()) {
    err << "startscreen: " << changed << "\n";
    return 2;
  }
  return result.ExitStatus();
}

}  // namespace startscreen::host
