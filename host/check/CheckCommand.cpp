#include "host/check/CheckCommand.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "host/check/CheckJson.h"
#include "host/check/CheckRecorder.h"
#include "host/check/CheckText.h"
#include "host/check/Diagnostics.h"
#include "host/embedded/EmbeddedHost.h"
#include "host/keys/KeyTable.h"
#include "host/commands/Outputs.h"
#include "host/commands/ProjectLock.h"
#include "host/scratch/PathTranslator.h"
#include "host/preview/PreviewCommand.h"
#include "host/summary/PlaceNames.h"
#include "host/summary/ProjectRecords.h"
#include "host/check/Report.h"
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
void AddKeyFacts(CheckReport& result) {
  if (result.missing.empty()) return;
  const ProjectKeys* keys = nullptr;
  try {
    keys = &CollectProjectKeys();
  } catch (const std::exception&) {
    return;  // the report stands without them
  }
  for (MissingEntry& entry : result.missing) {
    const EntryRow* row = FindEntryRow(*keys, entry.file, entry.section, entry.key);
    if (!row) continue;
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

// The findings as the HTML page of --report shows them, with pictures of the start screen.
bool WritePage(const CheckOptions& c, const CheckReport& result, const std::string& summaryLine, std::ostream& err) {
  std::vector<PreviewScreen> previews;
  PictureSheet sheet;
  try {
    PreviewRequest request = PreviewRequestOf(c.start, 0);
    request.screenGiven = false;
    for (const ResolutionClass& r : kResolutionClasses) previews.push_back(DrawPreviewScreen(request, r.width, sheet));
  } catch (const std::exception& e) {
    err << "startscreen: cannot draw the start screen for the report: " << e.what() << '\n';
    return false;
  }
  return WriteCheckReport(result, summaryLine, previews, sheet, c.reportFile, err);
}

// What the System met and refused in the start, as findings of the files: a file that is no
// regular file reads as no file at all, on the panel as here; a change outside the copy is
// one the start would make to a file outside the project and drive folders.
void AddFileNotices(std::vector<Diagnostic>& diagnostics, const std::vector<FileNotice>& notices,
                    const PlaceNames& label, const std::map<std::string, std::string>& standIns) {
  for (const FileNotice& n : notices) {
    Diagnostic d;
    d.file = label(n.path);
    d.kind = Diagnostic::Class::Error;
    if (n.kind == FileNotice::Kind::NoRegularFile) {
      // The copy holds a FIFO for any file that is no regular file: the original is named.
      const auto original = standIns.find(n.path);
      const std::string what = original != standIns.end() ? original->second : n.what;
      d.text = "the start reads this as a file, but it is " + what + ": it reads nothing of it and writes nothing to it";
      d.fix = "Put a regular file in its place, or remove it.";
    } else {
      d.text = "the start changes this file outside the project and drive folders (check kept it from doing so)";
      d.fix = "Keep the files the start writes inside the project and drive folders.";
    }
    diagnostics.push_back(std::move(d));
  }
}

}  // namespace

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

  // Files, named as a person knows them.
  const PlaceNames label(o, translate);

  CheckReport result;
  result.project = c.start.host.project;
  result.programsRun = o.startPrograms;
  result.diagnostics = FindProjectDiagnostics({c.start.host.project, c.start.host.drives});
  CheckRecorder recorder(result, TooSmallText(o), translate, label);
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
    AddFileNotices(result.diagnostics, host.fileNotices(), label, scratch->standIns());
    for (const FileWrite& w : host.fileWrites())
      if (w.kind == FileWrite::Kind::Copy && !w.ok && !w.absent)
        result.variantsNotPlaced.push_back(label(PlatformLocalPath(o.drives, w.path)));
  }
  recorder.Finish();
  AddKeyFacts(result);
  for (const FileChange& change : Compare(before, TakeSnapshot(roots))) result.files.push_back({change.kind, label(change.path)});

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
