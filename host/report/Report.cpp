/*
 * Builds the result of a check as one HTML page and writes it to a file. CheckReportHtml appends
 * the page to a single string from top to bottom: the verdict, the tables of findings, then the
 * drawings. For the tables built here the rows are collected first, and Table then gets them
 * together with a flag that tells whether the list was empty. The drawings are finished before the
 * page is begun; here they are only placed, after the one sheet that holds their pictures.
 * WriteCheckReport makes the page and reports a failed write.
 */
#include "host/report/Report.h"

#include <fstream>

#include "host/check/CheckText.h"
#include "host/report/ReportParts.h"
#include "host/report/ReportSections.h"
#include "host/summary/RunSummary.h"
#include "hosting/Utf8Path.h"

namespace startscreen::host {

namespace {

using namespace report;

// The page fits a window 1280 pixels wide: long paths, command lines and values break where
// they must, and the pictures shrink to the width.
constexpr const char* kStyle =
    "body{font-family:'DejaVu Sans',Arial,sans-serif;margin:24px;color:#1d1d1d;background:#fff}"
    "h1{font-size:22px;margin:0 0 8px;overflow-wrap:anywhere}h2{font-size:18px;margin:28px 0 8px}"
    ".verdict{font-size:18px;font-weight:bold;padding:10px 14px;border-radius:4px;display:inline-block}"
    ".clean{background:#dff3df;color:#145214}.problems{background:#fbe3e3;color:#8a1010}"
    "table{border-collapse:collapse;margin:4px 0;max-width:100%}th,td{border:1px solid #c8c8c8;padding:4px 8px;"
    "text-align:left;vertical-align:top;overflow-wrap:anywhere}th{background:#f0f0f0}"
    "td.text{white-space:pre-wrap}td.code,code{font-family:'DejaVu Sans Mono',monospace;overflow-wrap:anywhere}"
    "td.code{white-space:pre-wrap}table.diff td{padding:1px 6px}tr.del{background:#fde8e8}tr.add{background:#e6f5e6}"
    "tr.gap td{color:#777}details{margin:6px 0}summary{cursor:pointer}"
    "figure{margin:0 0 20px}figure svg{max-width:100%;height:auto;display:block}.none{color:#555}";

// No sheet is passed, since the page carries the pictures once for all its figures; a figure used
// without that sheet would lack them.
std::string Figure(const PreviewScreen& p, const std::string& id) {
  return "<figure>\n" + PreviewSvg({p}, id, nullptr) + "</figure>\n";
}

// A panel of 1024 by 768 gives "panel-1024x768". The word in front keeps it apart from a
// resolution class of the same size, whose id starts with "preview-".
std::string ScreenId(const char* what, const PreviewScreen& p) {
  return std::string(what) + std::to_string(p.screenWidth) + "x" + std::to_string(p.screenHeight);
}

}  // namespace

std::string CheckReportHtml(const CheckReport& r, const std::string& summaryLine, const ReportPictures& pictures) {
  // An empty list is what counts as passed; otherwise the names in it become the text of the
  // verdict.
  const std::vector<std::string> failures = r.Failures();
  std::string h;
  h += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  // Nothing of this page comes from anywhere else: no script, no request, no font.
  h += "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; img-src data:; style-src 'unsafe-inline'\">\n";
  h += "<meta name=\"viewport\" content=\"width=device-width\">\n";
  // The style has to stand inside the page: the policy above allows inline styles but no style
  // sheet loaded from an address.
  h += "<title>Check of " + H(r.project) + "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n";
  h += "<h1>Check of <code>" + H(r.project) + "</code></h1>\n";
  h += RecordSection(r, pictures.panel.screenWidth, pictures.panel.screenHeight);
  h += "<p>The start ran on a scratch copy of the project and drive folders; the originals stayed as they are.</p>\n";
  // Both alternatives also close the class attribute and the opening tag, so a changed text must
  // keep its "\">". The class name chooses the colours in kStyle.
  h += std::string("<p id=\"verdict\" class=\"verdict ") + (failures.empty() ? "clean\">Passed: the start is clean" : "problems\">Failed: ");
  // The comma goes before each name but the first: two failures read "Failed: a, b", and with none
  // the loop adds nothing.
  for (size_t i = 0; i < failures.size(); ++i) h += (i ? ", " : "") + H(failures[i]);
  h += "</p>\n<p id=\"summary\">" + H(summaryLine) + "</p>\n";

  // The diagnostics first, as in the text: a missing or misread file is the cause of what follows.
  h += "<h2>Diagnostics of the project's files</h2>\n";
  // This string serves the tables below as well and is cleared before each of them; otherwise the
  // rows of the table before would appear again.
  std::string rows;
  for (const Diagnostic& d : r.diagnostics)
    rows += "<tr>" + Cell(ClassName(d.kind)) +
            Cell(d.line > 0 ? std::string(d.file).append(":").append(std::to_string(d.line)) : d.file, "code") +
            Cell(d.text, "text") + Cell(d.fix, "text") + Cell(LintCode(d.rule), "code") + "</tr>\n";
  Table(h, "diagnostics", r.diagnostics.empty(), Header({"class", "file", "finding", "fix", "code"}), rows);

  h += "<h2>Missing entries</h2>\n";
  rows.clear();
  for (const MissingEntry& e : r.missing) {
    // When no asking routine is recorded, the phase in `during` fills that column. A value that
    // was taken but is empty is written as "empty text", to tell it from a blank cell, which means
    // that no value was taken.
    rows += "<tr>" + Cell(e.file, "code") + Cell(e.section) + Cell(e.key) + Cell(std::to_string(e.messageBoxes)) +
            Cell(e.reader) + Cell(Joined(e.askedBy.empty() ? e.during : e.askedBy)) +
            Cell(e.valueTaken ? (e.valueTaken->empty() ? std::string("empty text") : *e.valueTaken) : "") +
            Cell(e.writtenValue ? e.writtenName + " = " + e.writtenValue->Dump() : "", "text") + "</tr>\n";
  }
  Table(h, "missing", r.missing.empty(),
        Header({"file", "section", "key", "message boxes", "routine", "asked in", "value taken", "variable written"}), rows);

  h += "<h2>Message boxes and error reports</h2>\n";
  rows.clear();
  for (const Problem& p : r.problems) {
    rows += "<tr>";
    // Both branches write five cells under the same headers, and the count after them is the
    // sixth. A new column has to go into both branches and the header.
    if (p.messageBox) {
      rows += Cell("message box") + Cell(p.during) +
              Cell(p.routine.empty() ? "a routine the text does not name" : p.routine) + Cell(p.text, "text") +
              Cell(p.picture, "code");
    } else {
      // The source and the system message appear only when they are set: number 53 with the text
      // "File not found" and the source "Demo" reads "error 53 File not found (source Demo)".
      rows += Cell("error report") + Cell(p.during) + Cell(p.procedure) +
              Cell("error " + std::to_string(p.number) + " " + p.text + (p.source.empty() ? "" : " (source " + p.source + ")") +
                       (p.systemMessage.empty() ? "" : ": " + p.systemMessage),
                   "text") +
              Cell(p.path, "code");
    }
    rows += Cell(std::to_string(p.count)) + "</tr>\n";
  }
  Table(h, "problems", r.problems.empty(), Header({"kind", "during", "routine", "text", "file", "times"}), rows);
  if (r.retries > 0)
    h += "<p id=\"retries\">The start was retried " + std::to_string(r.retries) +
         (r.retries == 1 ? " time" : " times") + ": no machine is configured (NumberOfMachines).</p>\n";

  // The std::string is needed: two plain literals cannot be joined with +.
  h += std::string("<h2>Companion programs") + (r.programsRun ? " (started for real)" : " (none was started)") + "</h2>\n";
  rows.clear();
  // An entry without a known program is listed as "another program". Without a command line the
  // show state stays blank too.
  for (const ProgramReport& p : r.programs)
    rows += "<tr>" + Cell(p.program ? p.program->name : "another program") + Cell(p.command, "code") +
            Cell(p.command.empty() ? "" : ShowState(p.show)) + Cell(ProgramText(p), "text") + "</tr>\n";
  Table(h, "programs", r.programs.empty(), Header({"program", "command line", "show state", "check"}), rows);

  h += "<h2>Files created, changed or deleted</h2>\n";
  rows.clear();
  // Whatever is neither Created nor Changed is shown as deleted, so a further kind would need its
  // own word here.
  for (const FileReport& f : r.files)
    rows += "<tr>" + Cell(f.kind == FileChange::Kind::Created ? "created" : f.kind == FileChange::Kind::Changed ? "changed" : "deleted") +
            Cell(f.path, "code") + "</tr>\n";
  Table(h, "files", r.files.empty(), Header({"change", "file"}), rows);
  h += ChangesSection(r);
  h += VariantsSection(r);
  h += ValuesSection(r);
  h += FilesReadSection(r);

  // The start as this panel makes it, then as it would be at each resolution class.
  h += "<h2>The start screen on this panel</h2>\n" + PictureSheetSvg(pictures.sheet);
  // The sheet was written just above, so drawings must have put their pictures into it before this
  // function is called.
  h += Figure(pictures.panel, ScreenId("panel-", pictures.panel));
  h += "<h2>The start screen at each resolution class</h2>\n<p>Each with \"Resolution\" set to its width in a copy of "
       "the project, on a screen of its size.</p>\n";
  for (const PreviewScreen& p : pictures.classes) h += Figure(p, ScreenId("preview-", p));
  h += "</body>\n</html>\n";
  return h;
}

bool WriteCheckReport(const CheckReport& report, const std::string& summaryLine, const ReportPictures& pictures,
                      const std::string& path, std::ostream& err) {
  // Truncating empties an existing report as soon as it is opened. Binary mode keeps the line ends
  // as "\n" on Windows too.
  std::ofstream out(PathOf(path), std::ios::binary | std::ios::trunc);
  const std::string page = CheckReportHtml(report, summaryLine, pictures);
  out.write(page.data(), static_cast<std::streamsize>(page.size()));
  // The stream may still hold part of the page in its buffer. Flushing now lets an error such as a
  // full disk show in the test below; in the destructor it would go unnoticed.
  out.flush();
  // One test is enough for opening, writing and flushing, because the stream keeps its error state
  // once a step has failed.
  if (!out) {
    err << "startscreen: cannot write the report '" << path << "'\n";
    return false;
  }
  return true;
}

}  // namespace startscreen::host
