/*
 * Builds the result of a check as one HTML page in memory and writes it to disk. CheckReportHtml
 * appends the sections to a single string in page order, from the verdict through the tables to
 * the pictures, and collects the rows of one table after another in the same buffer. Text out of
 * the report passes through H or Cell on its way in, while ids, headings and class names are
 * literals that go in as they stand. WriteCheckReport renders that page and reports a failed write
 * to its caller.
 */
#include "host/check/Report.h"

#include <fstream>

#include "host/check/CheckText.h"
#include "host/preview/PreviewRenderer.h"
#include "host/summary/RunSummary.h"
#include "hosting/Utf8Path.h"

namespace startscreen::host {

namespace {

// The verdict picks its colours by the class names clean and problems, and Table uses none, so a
// rename has to be made in both places. The text class keeps the line breaks of message texts,
// which a table cell would otherwise fold into blanks.
constexpr const char* kStyle =
    "body{font-family:'DejaVu Sans',Arial,sans-serif;margin:24px;color:#1d1d1d;background:#fff}"
    "h1{font-size:22px;margin:0 0 8px}h2{font-size:18px;margin:28px 0 8px}"
    ".verdict{font-size:18px;font-weight:bold;padding:10px 14px;border-radius:4px;display:inline-block}"
    ".clean{background:#dff3df;color:#145214}.problems{background:#fbe3e3;color:#8a1010}"
    "table{border-collapse:collapse;margin:4px 0}th,td{border:1px solid #c8c8c8;padding:4px 8px;"
    "text-align:left;vertical-align:top}th{background:#f0f0f0}"
    "td.text{white-space:pre-wrap}code{font-family:'DejaVu Sans Mono',monospace}"
    "figure{margin:0 0 20px}figure svg{max-width:100%;height:auto;display:block}.none{color:#555}";

std::string H(const std::string& utf8) { return XmlText(utf8); }

// Only the content is escaped; cls goes into the tag as it is, so pass a literal. Null leaves the
// class attribute out.
std::string Cell(const std::string& utf8, const char* cls = nullptr) {
  return std::string("<td") + (cls ? std::string(" class=\"") + cls + "\"" : "") + ">" + H(utf8) + "</td>";
}

std::string Joined(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) out += (out.empty() ? "" : ", ") + item;
  return out;
}

// The names are not escaped, unlike the text of Cell, so they too have to be plain literals.
std::string Header(std::initializer_list<const char*> names) {
  std::string h = "<tr>";
  for (const char* n : names) h += std::string("<th>") + n + "</th>";
  return h + "</tr>\n";
}

// A table with an id, or "none" under that id.
void Table(std::string& h, const char* id, bool empty, const std::string& header, const std::string& rows) {
  if (empty) {
    h += std::string("<p class=\"none\" id=\"") + id + "\">none</p>\n";
    return;
  }
  h += std::string("<table id=\"") + id + "\">\n" + header + rows + "</table>\n";
}

const char* KindOf(FileChange::Kind kind) {
  // Whatever is neither Created nor Changed reads as deleted, so a new kind needs its own case
  // here.
  return kind == FileChange::Kind::Created ? "created" : kind == FileChange::Kind::Changed ? "changed" : "deleted";
}

}  // namespace

std::string CheckReportHtml(const CheckReport& r, const std::string& summaryLine,
                            const std::vector<PreviewScreen>& previews, const PictureSheet& sheet) {
  const std::vector<std::string> failures = r.Failures();
  std::string h;
  h += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  // Nothing of this page comes from anywhere else: no script, no request, no font.
  h += "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; img-src data:; style-src 'unsafe-inline'\">\n";
  h += "<title>Check of " + H(r.project) + "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n";
  h += "<h1>Check of <code>" + H(r.project) + "</code></h1>\n";
  h += "<p>The start ran on a scratch copy of the project and drive folders; the originals stayed as they are.</p>\n";
  // Each alternative finishes the class attribute and closes the tag itself. With no failures the
  // loop below adds nothing; with two, A and B, the line reads "Failed: A, B".
  h += std::string("<p id=\"verdict\" class=\"verdict ") + (failures.empty() ? "clean\">Passed: the start is clean" : "problems\">Failed: ");
  for (size_t i = 0; i < failures.size(); ++i) h += (i ? ", " : "") + H(failures[i]);
  h += "</p>\n<p id=\"summary\">" + H(summaryLine) + "</p>\n";

  h += "<h2>Missing entries</h2>\n";
  std::string rows;
  for (const MissingEntry& e : r.missing) {
    // An entry that no asker is known for shows what was running at the time instead. The value
    // taken has three forms: a blank cell when there was none, the words "empty text" when it was
    // an empty string, and otherwise the value itself.
    rows += "<tr>" + Cell(e.file) + Cell(e.section) + Cell(e.key) + Cell(std::to_string(e.messageBoxes)) +
            Cell(e.reader) + Cell(Joined(e.askedBy.empty() ? e.during : e.askedBy)) +
            Cell(e.valueTaken ? (e.valueTaken->empty() ? std::string("empty text") : *e.valueTaken) : "") +
            Cell(e.writtenValue ? e.writtenName + " = " + e.writtenValue->Dump() : "", "text") + "</tr>\n";
  }
  Table(h, "missing", r.missing.empty(),
        Header({"file", "section", "key", "message boxes", "routine", "asked in", "value taken", "variable written"}), rows);

  h += "<h2>Message boxes and error reports</h2>\n";
  // The buffer still holds the rows of the table before; without the clear they would show up
  // again in this one.
  rows.clear();
  for (const Problem& p : r.problems) {
    // Both branches must add five cells, because the count after them is the sixth and the header
    // names six columns.
    rows += "<tr>";
    if (p.messageBox) {
      rows += Cell("message box") + Cell(p.during) +
              Cell(p.routine.empty() ? "a routine the text does not name" : p.routine) + Cell(p.text, "text") +
              Cell(p.picture);
    } else {
      // The source and the system's message are added only when present: number 53 with text T,
      // source S and system message M gives "error 53 T (source S): M".
      rows += Cell("error report") + Cell(p.during) + Cell(p.procedure) +
              Cell("error " + std::to_string(p.number) + " " + p.text + (p.source.empty() ? "" : " (source " + p.source + ")") +
                       (p.systemMessage.empty() ? "" : ": " + p.systemMessage),
                   "text") +
              Cell(p.path);
    }
    rows += Cell(std::to_string(p.count)) + "</tr>\n";
  }
  Table(h, "problems", r.problems.empty(), Header({"kind", "during", "routine", "text", "file", "times"}), rows);
  if (r.retries > 0)
    h += "<p id=\"retries\">The start was retried " + std::to_string(r.retries) +
         (r.retries == 1 ? " time" : " times") + ": no machine is configured (NumberOfMachines).</p>\n";

  h += std::string("<h2>Companion programs") + (r.programsRun ? " (started for real)" : " (none was started)") + "</h2>\n";
  rows.clear();
  for (const ProgramReport& p : r.programs)
    rows += "<tr>" + Cell(p.program ? p.program->name : "another program") + Cell(p.command, "text") +
            Cell(p.command.empty() ? "" : ShowState(p.show)) + Cell(ProgramText(p), "text") + "</tr>\n";
  Table(h, "programs", r.programs.empty(), Header({"program", "command line", "show state", "check"}), rows);

  h += "<h2>Files created, changed or deleted</h2>\n";
  rows.clear();
  for (const FileReport& f : r.files) rows += "<tr>" + Cell(KindOf(f.kind)) + Cell(f.path, "text") + "</tr>\n";
  Table(h, "files", r.files.empty(), Header({"change", "file"}), rows);

  h += "<h2>Diagnostics of the project's files</h2>\n";
  rows.clear();
  for (const Diagnostic& d : r.diagnostics)
    rows += "<tr>" + Cell(d.kind == Diagnostic::Class::Error ? "error" : "warning") +
            Cell(d.line > 0 ? std::string(d.file).append(":").append(std::to_string(d.line)) : d.file) + Cell(d.text, "text") + Cell(d.fix, "text") +
            "</tr>\n";
  Table(h, "diagnostics", r.diagnostics.empty(), Header({"class", "file", "finding", "fix"}), rows);

  // The sheet goes in once, ahead of the figures that share it. The prefix given to a figure comes
  // from its screen size, as in preview-1024x768, so two previews of the same size would get the
  // same one.
  h += "<h2>The start screen</h2>\n" + PictureSheetSvg(sheet);
  for (const PreviewScreen& p : previews)
    h += "<figure>\n" +
         PreviewSvg({p}, "preview-" + std::to_string(p.screenWidth) + "x" + std::to_string(p.screenHeight), nullptr) +
         "</figure>\n";
  h += "</body>\n</html>\n";
  return h;
}

bool WriteCheckReport(const CheckReport& report, const std::string& summaryLine,
                      const std::vector<PreviewScreen>& previews, const PictureSheet& sheet, const std::string& path,
                      std::ostream& err) {
  // Opening already empties a page that was there before, even if the write then fails. Binary
  // mode keeps the line ends as they are in the string on Windows too.
  std::ofstream out(PathOf(path), std::ios::binary | std::ios::trunc);
  const std::string page = CheckReportHtml(report, summaryLine, previews, sheet);
  out.write(page.data(), static_cast<std::streamsize>(page.size()));
  // Buffered bytes may fail only when they reach the disk, so the flush has to come before the
  // test. That one test also covers a file that could not be opened, since the stream stays failed
  // through the write.
  out.flush();
  if (!out) {
    err << "startscreen: cannot write the report '" << path << "'\n";
    return false;
  }
  return true;
}

}  // namespace startscreen::host
