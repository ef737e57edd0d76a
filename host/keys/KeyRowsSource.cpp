#include "host/keys/KeyRows.h"

#include <cstdio>
#include <vector>

#include "config/KeyFacts.h"

namespace startscreen::host {

namespace {

// A C++ string literal of `text`: quotes, backslashes, control characters and every byte
// beyond ASCII escaped, so that the file is plain ASCII whatever the names hold.
std::string Literal(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte >= 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\%03o", byte);  // octal: never runs into the next character
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string List(const std::vector<std::string>& items) {
  std::string out = "{";
  for (size_t i = 0; i < items.size(); ++i) out += (i == 0 ? "" : ", ") + Literal(items[i]);
  return out + "}";
}

std::string Bool(bool value) { return value ? "true" : "false"; }

std::string Facts(const KeyFacts* facts) {
  if (!facts) return "nullptr";
  const auto reference = KeyReference();
  for (size_t place = 0; place < reference.size(); ++place)
    if (reference[place] == facts) return "ReferenceAt(" + std::to_string(place) + ")";
  return "nullptr";
}

// Each row is made in its place: a list of rows would be copied into the table once more.
void Files(std::string& out, const char* table, const std::vector<FileRow>& rows) {
  out += "  keys." + std::string(table) + ".reserve(" + std::to_string(rows.size()) + ");\n";
  for (const FileRow& f : rows)
    out += "  keys." + std::string(table) + ".push_back({" + Literal(f.file) + ", " + List(f.uses) + ", " +
           List(f.routines) + "});\n";
}

}  // namespace

std::string KeyRowsSource(const ProjectKeys& keys) {
  std::string out =
      "// The table of keys the program carries: what the starts with every option on and with every\n"
      "// option off touched. Written by scripts/update-docs.sh from those starts; do not edit by hand.\n"
      "#include \"host/keys/KeyRows.h\"\n"
      "\n"
      "namespace startscreen::host {\n"
      "\n"
      "ProjectKeys WrittenProjectKeys() {\n"
      "  ProjectKeys keys;\n";
  out += "  keys.entries.reserve(" + std::to_string(keys.entries.size()) + ");\n";
  for (const EntryRow& r : keys.entries)
    out += "  keys.entries.push_back({" + Literal(r.file) + ", " + Literal(r.section) + ", " + Literal(r.key) + ", " +
           Literal(r.numbers) + ", " + Literal(r.type) + ", " + Literal(r.missing) + ", " + Bool(r.messageBox) + ", " +
           Bool(r.write) + ", " + Literal(r.reader) + ", " + List(r.callers) + ", " + Facts(r.facts) + "});\n";
  Files(out, "files", keys.files);
  Files(out, "environment", keys.environment);
  out +=
      "  return keys;\n"
      "}\n"
      "\n"
      "}  // namespace startscreen::host\n";
  return out;
}

}  // namespace startscreen::host
