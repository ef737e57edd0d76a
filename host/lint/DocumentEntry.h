#pragma once
// An entry of Program.ini as the start's document finds it: the first section of the name,
// the first key of the name in it, the value as written.
#include <optional>
#include <string>
#include <string_view>

namespace startscreen::host {

struct DocumentEntry {
  std::string value;  // Windows-1252, as written after "="
  int line = 0;       // from 1
};

// The entry of `section` and `key` (letter case aside) in a file's bytes; none when the start
// finds none.
std::optional<DocumentEntry> FindDocumentEntry(std::string_view bytes, std::string_view section, std::string_view key);

}  // namespace startscreen::host
