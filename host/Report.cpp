/*
 * Turns the findings of a check into one HTML page and writes it to a file. CheckReportHtml
 * appends the sections to a single string in page order: verdict, problems, programs, files,
 * pictures. Texts of the findings go through XmlText, by way of H or Cell, before they join the
 * markup. WriteCheckReport builds the page through it and reports a failed write.
 */
#include "host/Report.h"

#include <fstream>

#include "host/PreviewRenderer.h"

namespace startscreen::host {

namespace {

// The class names must match those written below: the verdict picks "clean" or "problems", and
// "text" cells keep their line breaks through pre-wrap.
constexpr const char* kStyle =
    "body{font-family:'DejaVu Sans',Arial,sans-serif;margin:24px;color:#1d1d1d;background:#fff}"
    "h1{font-size:22px;margin:0 0 8px}h2{font-size:18px;margin:28px 0 8px}"
    ".verdict{font-size:18px;font-weight:bold;padding:10px 14px;border-radius:4px;display:inline-block}"
    ".clean{background:#dff3df;color:#145214}.problems{background:#fbe3e3;color:#8a1010}"
    "table{border-collapse:collapse;margin:4px 0}th,td{border:1px solid #c8c8c8;padding:4px 8px;"
    "text-align:left;vertical-align:top}th{background:#f0f0f0}"
    "td.text{white-space:pre-wrap}code{font-family:'DejaVu Sans Mono',monospace}"
    "figure{margin:0 0 20px}figure svg{max-width:100%;height:auto;display:block}"
    ".none{color:#555}";

std::string H(const std::string& utf8) { return XmlText(utf8); }

// `cls` enters the markup as it is, so it must be a plain class name; null leaves the attribute
// out.
std::string Cell(const std::string& utf8, const char* cls = nullptr) {
  return std::string("<td") + (cls ? std::string(" class=\"") + cls + "\"" : "") + ">" + H(utf8) + "</td>";
}

}  // namespace

std::string CheckReportHtml(const CheckFindings& f) {
  const StartSummary empty;
  // Without a summary an empty one stands in: its counters are 0, so the page shows a clean start
  // and lists no problems.
  const StartSummary& s = f.summary ? *f.summary : empty;
  // Taken from the counters and not from `problems`, which keeps only its first entries.
  const bool clean = s.messageBoxes + s.errorReports == 0;
  std::string h;
  h += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  // Nothing of this page comes from anywhere else: no script, no request, no font.
  h += "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; img-src data:; style-src 'unsafe-inline'\">\n";
  h += "<title>Check of " + H(f.project) + "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n";
  h += "<h1>Check of <code>" + H(f.project) + "</code></h1>\n";
  h += "<p>The start ran on a scratch copy of the project and drive folders; the originals stayed as they are.</p>\n";
  // One box and two reports read "1 message box and 2 error reports". The hand-over is added to
  // either wording and does not affect the colour.
  h += std::string("<p id=\"verdict\" class=\"verdict ") + (clean ? "clean" : "problems") + "\">" +
       (clean ? "Clean start: no message box and no error report"
              : std::to_string(s.messageBoxes) + " message box" + (s.messageBoxes == 1 ? "" : "es") + " and " +
                    std::to_string(s.errorReports) + " error report" + (s.errorReports == 1 ? "" : "s")) +
       (f.handedOver ? ", hand-over to picture 2101" : ", no hand-over to picture 2101") + "</p>\n";
  h += "<p id=\"summary\">" + H(f.summaryLine) + "</p>\n";

  h += "<h2>Message boxes and error reports</h2>\n";
  if (s.problems.empty()) {
    // The paragraph and the table share the id, so "problems" names one element whichever of them
    // is written. The programs and files sections do the same.
    h += "<p class=\"none\" id=\"problems\">none</p>\n";
  } else {
    h += "<table id=\"problems\">\n<tr><th>#</th><th>kind</th><th>during</th><th>routine</th><th>text</th>"
         "<th>file</th><th>section</th><th>key</th></tr>\n";
    size_t n = 0;
    for (const StartSummary::Problem& p : s.problems) {
      h += "<tr>" + Cell(std::to_string(++n));
      if (p.messageBox) {
        // The cause is read from the untranslated text, and paths are translated only for display.
        // When the cause names a picture, that takes the file column.
        const MessageCause cause = ReadMessageCause(p.text, f.tooSmallText);
        h += Cell("message box") + Cell(p.during) +
             Cell(cause.routine.empty() ? "a routine the text does not name" : cause.routine) +
             Cell(f.translate(p.text), "text") +
             Cell(f.translate(cause.picture.empty() ? cause.file : cause.picture)) + Cell(cause.section) +
             Cell(cause.key);
      } else {
        // An error report names no entry, so three empty cells fill the row up to the eight
        // columns of the heading. Its number leads the text, and the source follows only when
        // there is one.
        h += Cell("error report") + Cell(p.during) + Cell(p.procedure) +
             Cell(std::to_string(p.number) + " " + f.translate(p.text) +
                      (p.source.empty() ? "" : " (source " + f.translate(p.source) + ")"),
                  "text") +
             Cell("") + Cell("") + Cell("");
      }
      h += "</tr>\n";
    }
    h += "</table>\n";
    const uint64_t listed = s.problems.size(), all = s.messageBoxes + s.errorReports;
    // With 45 problems and 40 listed this says 5 more. The comparison also keeps the unsigned
    // subtraction from wrapping.
    if (all > listed) h += "<p>... and " + std::to_string(all - listed) + " more.</p>\n";
  }

  h += "<h2>Companion programs started</h2>\n";
  if (f.programs.empty()) {
    h += "<p class=\"none\" id=\"programs\">none</p>\n";
  } else {
    h += "<table id=\"programs\">\n<tr><th>command line</th><th>show state</th><th>started</th></tr>\n";
    for (const CheckFindings::ProgramLine& p : f.programs)
      h += "<tr>" + Cell(p.command, "text") + Cell(p.show) +
           Cell(p.ok ? "yes" : "no: the program is missing or cannot be run") + "</tr>\n";
    h += "</table>\n";
    // `f.programs` is filled apart from the summary, so its size can exceed the count, which is 0
    // without a summary; the test prevents a wrapped difference.
    if (s.programCount > f.programs.size())
      h += "<p>... and " + std::to_string(s.programCount - f.programs.size()) + " more.</p>\n";
  }

  h += "<h2>Files created, changed or deleted</h2>\n";
  if (f.files.empty()) {
    h += "<p class=\"none\" id=\"files\">none</p>\n";
  } else {
    h += "<table id=\"files\">\n<tr><th>change</th><th>file</th></tr>\n";
    for (const CheckFindings::FileLine& l : f.files) h += "<tr>" + Cell(l.kind) + Cell(l.label, "text") + "</tr>\n";
    h += "</table>\n";
  }

  h += "<h2>The start screen</h2>\n";
  for (const PreviewScreen& p : f.previews) {
    // The second argument is made from the screen size, such as "preview-800x600", so it differs
    // between previews of different sizes. The SVG is markup already and must not go through H.
    h += "<figure>\n" + PreviewSvg({p}, "preview-" + std::to_string(p.screenWidth) + "x" + std::to_string(p.screenHeight));
    h += "</figure>\n";
  }
  h += "</body>\n</html>\n";
  return h;
}

// One test at the end is enough: a stream that failed to open or write stays failed through the
// later calls. Opening truncates, so an earlier report at this path is gone even if writing then
// fails.
bool WriteCheckReport(const CheckFindings& findings, const std::string& path, std::ostream& err) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  const std::string page = CheckReportHtml(findings);
  out.write(page.data(), static_cast<std::streamsize>(page.size()));
  out.flush();
  if (!out) {
    err << "startscreen: cannot write the report '" << path << "'\n";
    return false;
  }
  return true;
}

}  // namespace startscreen::host
