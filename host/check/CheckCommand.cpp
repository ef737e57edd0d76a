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
#include "host/embedded/PathTranslator.h"
#include "host/preview/PreviewCommand.h"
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
  return result.ExitStatus();
}

}  // namespace startscreen::host
