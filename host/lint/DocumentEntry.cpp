/*
 * Scans a file's lines once and ends the scan early at the first matching key, at the header after
 * the matched section or at a broken header. Entries above the first header never match.
 */
#include "host/lint/DocumentEntry.h"

#include "config/IniLines.h"
#include "runtime/Cp1252.h"

namespace startscreen::host {

std::optional<DocumentEntry> FindDocumentEntry(std::string_view bytes, std::string_view section, std::string_view key) {
  std::optional<DocumentEntry> found;
  bool inSection = false, seen = false;
  ReadIniLines(bytes, [&](const IniLine& line) {
    if (line.kind == IniLineKind::BrokenHeader) return false;  // the document's load stops here
    if (line.kind == IniLineKind::Section) {
      if (inSection) return false;  // the first section of the name ended
      inSection = !seen && EqualIgnoringCase(line.name, section);
      seen = seen || inSection;
    } else if (inSection && line.kind == IniLineKind::Entry && EqualIgnoringCase(line.name, key)) {
      // The value is copied, so the result does not depend on how long `bytes` lives.
      found = DocumentEntry{std::string(line.value), line.number};
      return false;
    }
    return true;
  });
  return found;
}

}  // namespace startscreen::host
