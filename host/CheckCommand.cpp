/*
 * Runs the project once on scratch copies of its folders and reports what that run did to the
 * files. CheckCommand opens the outputs, makes the copies and points a second set of host options
 * at them, then lets the host run between two snapshots while a recorder and a summary observe its
 * trace. Paths of the copies are turned back into the user's own names before they reach the
 * report. A setup or output that fails ends in status 2, a stop request in the status of its
 * signal, and a finished check in the status its result gives.
 */
#include "host/CheckCommand.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "host/CheckJson.h"
#include "host/CheckRecorder.h"
#include "host/CheckText.h"
#include "host/Diagnostics.h"
#include "host/EmbeddedHost.h"
#include "host/Outputs.h"
#include "host/PathTranslator.h"
#include "host/PreviewCommand.h"
#include "host/ProjectFiles.h"
#include "host/Report.h"
#include "host/RunSummary.h"
#include "host/StartSummary.h"
#include "host/RunCommand.h"
#include "host/Scratch.h"
#include "host/StopRequests.h"
#include "runtime/Cp1252.h"

namespace startscreen::host {

namespace {

namespace fs = std::filesystem;

std::string Normal(const std::string& path) { return fs::absolute(path).lexically_normal().string(); }

// A temporary folder of this machine (TEMPVISU) that lies in none of the copies still holds
// what a start deletes: the error window's file and the temporary picture copies below its
// Halden folder. Those two are copied to `target`, which then stands for the folder; the rest
// of it (it may be the system's own temporary folder) is left alone.
void CopyTemporaryFolder(const std::string& original, const fs::path& target) {
  // Makes one level only, so the parent of `target` must already exist.
  fs::create_directory(target);
  for (const char* name : {"ErrorWin.dat", "Halden"}) {
    const std::string found = FindCaseless(original, name);
    // A missing entry is skipped. The copy keeps the name's spelling on disk, and a symbolic link
    // is copied as a link, not followed.
    if (!found.empty())
      fs::copy(found, target / fs::path(found).filename(), fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  }
}

// A line feed at the end adds no empty line: "a\nb\n" gives "a" and "b", so back() is the last
// written line. An empty text gives no lines, and back() needs one.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The findings as the HTML page of --report shows them, with pictures of the start screen.
bool WritePage(const Command& c, const HostOptions& o, const PathTranslator& translate, const StartSummary& summary,
               const CheckReport& result, const std::string& summaryLine, std::ostream& err) {
  CheckFindings findings;
  findings.project = c.options.project;
  findings.tooSmallText = TooSmallText(o);
  findings.translate = translate;
  findings.summary = &summary;
  findings.handedOver = result.handOverMs.has_value();
  findings.summaryLine = summaryLine;
  for (const ProgramReport& p : result.programs)
    if (p.starts) findings.programs.push_back({p.command, ShowState(p.show), p.failures == 0});
  for (const FileReport& f : result.files)
    findings.files.push_back({f.kind == FileChange::Kind::Created ? "created" : f.kind == FileChange::Kind::Changed ? "changed" : "deleted", f.path});
  try {
    // Built from the command, which still names the original folders; the copies have been changed
    // by the run at this point.
    PreviewRequest request = PreviewRequestOf(c);
    request.screenGiven = false;
    for (const ResolutionClass& r : kResolutionClasses) findings.previews.push_back(DrawPreviewScreen(request, r.width));
  } catch (const std::exception& e) {
    err << "startscreen: cannot make the scratch copy for the pictures: " << e.what() << '\n';
    return false;
  }
  return WriteCheckReport(findings, c.reportFile, err);
}

}  // namespace

int CheckCommand(Command c, std::ostream& out, std::ostream& err) {
  Outputs outputs;
  if (!OpenOutputs(c, out, err, outputs)) return 2;
  // Tried before the run, so that an unwritable path fails early. Append mode creates a missing
  // file but leaves an existing report as it is.
  if (!c.reportFile.empty() && !std::ofstream(c.reportFile, std::ios::binary | std::ios::app)) {
    err << "startscreen: cannot write the report '" << c.reportFile << "'\n";
    return 2;
  }
  // Standard output that carries the trace or the JSON must hold nothing else, so the text report
  // then goes to the error stream.
  std::ostream& report = c.traceFile == "-" || c.jsonFile == "-" ? err : out;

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

  // Only `o` is pointed at the copies. `c` keeps the original paths, which the translator, the
  // diagnostics and the page still need.
  HostOptions o = c.options;
  o.retainRecords = false;
  o.startPrograms = c.runPrograms;
  o.project = copies->Map(c.options.project);
  for (auto& [letter, folder] : o.drives) folder = copies->Map(folder);
  o.modulePath = copies->Map(c.options.modulePath);
  // Folders of this machine named by the environment follow the copy too.
  for (const char* name : {"TEMPVISU", "SERVICEPACKDIR"}) {
    const char* value = std::getenv(name);
    if (value && value[0] == '/') {
      const std::string mapped = copies->Map(Normal(value));
      // Map changing the path means that the folder has a copy; an unchanged path gets no override
      // here.
      if (mapped != Normal(value)) o.environment[name] = Utf8ToCp1252(mapped);
    }
  }
  std::string tempOriginal, tempCopy;
  // Only for a TEMPVISU that has no override yet, neither from the loop above nor from the
  // command's options.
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
  // Taken after the last copy is made and before the host exists, so that the copying itself does
  // not count as a change.
  const Snapshot before = TakeSnapshot(roots);

  // Files, named as a person knows them: a drive's files as "C:\...", the project's relative
  // to the project folder.
  std::vector<std::pair<std::string, std::string>> places;  // scratch folder, label prefix
  for (const auto& [letter, folder] : o.drives) places.emplace_back(folder, std::string(1, letter) + ":\\");
  places.emplace_back(o.project, "");
  // Longest folder first, so the innermost place wins. With C: at /s/c and the project at
  // /s/c/Proj, the file /s/c/Proj/Parameter/Program.ini becomes "Parameter/Program.ini", not
  // "C:\Proj\Parameter\Program.ini".
  std::sort(places.begin(), places.end(), [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
  auto label = [&](const std::string& path) {
    for (const auto& [folder, prefix] : places) {
      // A place's own folder has no relative part, so it falls through to the translator.
      if (!IsInside(path, folder) || path.size() == folder.size()) continue;
      std::string rel = path.substr(folder.size() + 1);
      if (!prefix.empty()) std::replace(rel.begin(), rel.end(), '/', '\\');
      return prefix + rel;
    }
    return translate(path);
  };

  CheckReport result;
  result.project = c.options.project;
  result.programsRun = o.startPrograms;
  result.diagnostics = FindProjectDiagnostics({c.options.project, c.options.drives});
  CheckRecorder recorder(result, TooSmallText(o), translate, label);
  StartSummary summary;
  {
    // The host is declared after its observers and in a block of its own: it is gone before they
    // are, and before the second snapshot is taken.
    EmbeddedHost host(o);
    host.trace().SetSink(outputs.trace);
    host.trace().AddObserver(&recorder);
    host.trace().AddObserver(&summary);
    host.Run(c.events ? &*c.events : nullptr, c.maxMs);
    // A stopped run gives no report; only the trace so far is flushed.
    if (host.Stopping()) {
      if (outputs.trace) outputs.trace->flush();
      return StopStatus(StopSignal());
    }
    if (!TraceWritten(outputs, c, err)) return 2;
    if (!WriteVariables(host, outputs, c, err)) return 2;
  }
  recorder.Finish();
  for (const FileChange& change : Compare(before, TakeSnapshot(roots))) result.files.push_back({change.kind, label(change.path)});

  std::ostringstream text;
  WriteCheckText(text, result);
  report << text.str();
  if (outputs.json) {
    *outputs.json << CheckJson(result).Dump() << '\n';
    // Buffered output may fail only when it is flushed, so the stream is tested afterwards.
    outputs.json->flush();
    if (!*outputs.json) {
      err << "startscreen: cannot write the report " << (c.jsonFile == "-" ? std::string("to standard output") : "file '" + c.jsonFile + "'") << '\n';
      return 2;
    }
  }
  if (!c.reportFile.empty() && !WritePage(c, o, translate, summary, result, Lines(text.str()).back(), err)) return 2;
  return result.ExitStatus();
}

}  // namespace startscreen::host
