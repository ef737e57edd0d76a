/*
 * Turns parts of a CheckReport into HTML fragments, returned as strings for a caller to join into
 * the page. Sections only read the report, so they can be built in any order. Names and texts from
 * it go through H or Cell, which escape them. Apart from the record, a section with an empty list
 * still returns its heading and "none", under the id its list would have had.
 */
#include "host/report/ReportSections.h"

#include "host/report/LineDiff.h"
#include "host/report/ReportParts.h"
#include "host/report/Sha256.h"
#include "runtime/Cp1252.h"

namespace startscreen::host::report {

namespace {

// The project's files are Windows-1252.
std::string Text(std::string_view cp1252) { return Cp1252ToUtf8(cp1252); }

// A number of 0 or less gives an empty cell, so a row keeps its columns: 12 prints as 12, 0 as
// nothing.
std::string Number(int n) { return n > 0 ? std::to_string(n) : std::string(); }

// One changed file: its lines taken out and put in, or for a binary file its sizes and
// fingerprints.
std::string Change(const ChangedFile& c) {
  std::string h = "<details open><summary><code class=\"path\">" + H(c.file) + "</code></summary>\n";
  if (IsBinary(c.before) || IsBinary(c.after)) {
    h += "<p class=\"binary\">a binary file: " + std::to_string(c.before.size()) + " bytes before (SHA-256 " +
         Sha256Hex(c.before) + "), " + std::to_string(c.after.size()) + " bytes after (SHA-256 " + Sha256Hex(c.after) +
         ")</p>\n</details>\n";
    return h;
  }
  const std::vector<DiffLine> diff = LineDiff(c.before, c.after);
  // An empty diff would leave a table with nothing but its header, so a sentence takes its place
  // and the details element is closed here.
  if (diff.empty()) return h + "<p class=\"none\">the same lines, other line ends or bytes</p>\n</details>\n";
  h += "<table class=\"diff\">\n" + Header({"before", "after", "", "line"});
  for (const DiffLine& d : diff) {
    switch (d.kind) {
      // The gap row is already complete, so continue goes on to the next diff line; break would
      // add the cells below to a closed row.
      case DiffLine::Kind::Gap: h += "<tr class=\"gap\"><td></td><td></td><td></td><td>…</td></tr>\n"; continue;
      case DiffLine::Kind::Kept: h += "<tr>"; break;
      case DiffLine::Kind::Removed: h += "<tr class=\"del\">"; break;
      case DiffLine::Kind::Added: h += "<tr class=\"add\">"; break;
    }
    const char* mark = d.kind == DiffLine::Kind::Removed ? "-" : d.kind == DiffLine::Kind::Added ? "+" : "";
    // Text has to run before Cell, because H takes UTF-8 while the lines are still in the
    // project's code page.
    h += Cell(Number(d.before)) + Cell(Number(d.after)) + Cell(mark) + Cell(Text(d.text), "code") + "</tr>\n";
  }
  return h + "</table>\n</details>\n";
}

}  // namespace

std::string RecordSection(const CheckReport& r, int screenWidth, int screenHeight) {
  std::string rows;
  rows += "<tr><th>program</th>" + Cell(r.programVersion) + "</tr>\n";
  rows += "<tr><th>checked at</th>" + Cell(r.checkedAt) + "</tr>\n";
  rows += "<tr><th>project</th>" + Cell(r.project, "path") + "</tr>\n";
  rows += "<tr><th>screen</th>" + Cell(std::to_string(screenWidth) + " x " + std::to_string(screenHeight)) + "</tr>\n";
  rows += "<tr><th>files read</th>" + Cell(std::to_string(r.filesRead.size()) + ", each with its SHA-256 below") + "</tr>\n";
  return "<table id=\"record\">\n" + rows + "</table>\n";
}

std::string ChangesSection(const CheckReport& r) {
  std::string h = "<h2>Changes of the files the start changed</h2>\n";
  if (r.changes.empty()) return h + "<p class=\"none\" id=\"changes\">none</p>\n";
  h += "<div id=\"changes\">\n";
  for (const ChangedFile& c : r.changes) h += Change(c);
  return h + "</div>\n";
}

std::string VariantsSection(const CheckReport& r) {
  std::string h = "<h2>Picture variants not present</h2>\n";
  if (r.variantsNotPresent.empty()) return h + "<p class=\"none\" id=\"variants\">none</p>\n";
  h += "<p>The start looked for these variants to put in place and did not find them; the pictures they stand for "
       "keep what they show.</p>\n<ul id=\"variants\">\n";
  for (const std::string& v : r.variantsNotPresent) h += "<li><code class=\"path\">" + H(v) + "</code></li>\n";
  return h + "</ul>\n";
}

std::string ValuesSection(const CheckReport& r) {
  // One entry can stand for a run of variables, so the counts are added up: entries with counts 1
  // and 3 make 4 variables in two rows.
  size_t variables = 0;
  for (const TransferredValue& v : r.values) variables += v.count;
  std::string h = "<h2>Values transferred</h2>\n";
  if (r.values.empty()) return h + "<p class=\"none\" id=\"values\">none</p>\n";
  h += "<details><summary>" + std::to_string(variables) + " process variables as the start left them, in the order "
       "it first wrote them</summary>\n<table id=\"values\">\n" + Header({"variable", "value"});
  for (const TransferredValue& v : r.values) {
    // A run is shown by its two end names and its count, such as A1 to A3 (3); a single variable
    // by its name alone.
    const std::string name = v.count == 1 ? v.name : v.name + " to " + v.lastName + " (" + std::to_string(v.count) + ")";
    h += "<tr>" + Cell(name, "code") + Cell(v.value.Dump(), "code") + "</tr>\n";
  }
  return h + "</table>\n</details>\n";
}

std::string FilesReadSection(const CheckReport& r) {
  std::string h = "<h2>Files the start read</h2>\n";
  std::string rows;
  for (const FileRead& f : r.filesRead)
    rows += "<tr>" + Cell(f.file, "path") + Cell(std::to_string(f.bytes)) + Cell(f.sha256, "code") + "</tr>\n";
  // Table goes by the empty flag alone and then drops both header and rows.
  Table(h, "read", r.filesRead.empty(), Header({"file", "bytes", "SHA-256"}), rows);
  return h;
}

}  // namespace startscreen::host::report
