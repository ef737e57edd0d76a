#pragma once
// The pieces the report page is made of: texts made safe as HTML, table cells and rows, and
// a table that says "none" when it has no rows.
#include <initializer_list>
#include <string>
#include <vector>

#include "host/preview/PreviewRenderer.h"

namespace startscreen::host::report {

inline std::string H(const std::string& utf8) { return XmlText(utf8); }

inline std::string Cell(const std::string& utf8, const char* cls = nullptr) {
  return std::string("<td") + (cls ? std::string(" class=\"") + cls + "\"" : "") + ">" + H(utf8) + "</td>";
}

inline std::string Header(std::initializer_list<const char*> names) {
  std::string h = "<tr>";
  for (const char* n : names) h += std::string("<th>") + n + "</th>";
  return h + "</tr>\n";
}

// A table with an id, or "none" under that id.
inline void Table(std::string& h, const char* id, bool empty, const std::string& header, const std::string& rows) {
  if (empty) {
    h += std::string("<p class=\"none\" id=\"") + id + "\">none</p>\n";
    return;
  }
  h += std::string("<table id=\"") + id + "\">\n" + header + rows + "</table>\n";
}

inline std::string Joined(const std::vector<std::string>& items, const char* separator = ", ") {
  std::string out;
  for (const std::string& item : items) out += (out.empty() ? "" : separator) + item;
  return out;
}

}  // namespace startscreen::host::report
