#include "config/IniWriteBack.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string_view>

#include "config/IniNames.h"

namespace startscreen::ini {

namespace {

constexpr std::size_t kNotInFile = static_cast<std::size_t>(-1);

// The position just after the end of the line that holds byte `at` of the text.
std::size_t LineAfter(std::string_view text, std::size_t at) {
  const std::size_t end = text.find_first_of("\r\n", at);
  if (end == std::string_view::npos) return text.size();
  return end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
}

}  // namespace

std::string WrittenBack(const IniDocument& doc) {
  const std::string_view text = doc.text;
  const auto read = [text](std::string_view name) {
    return std::less_equal<const char*>()(text.data(), name.data()) &&
           std::less<const char*>()(name.data(), text.data() + text.size());
  };
  const int sections = SectionCount(doc);
  std::size_t size = text.size();
  for (int e = 1, count = std::min<int>(doc.IniEntryCount, IniDocument::kMaxEntries); e <= count; ++e) {
    const IniEntry& entry = doc.IniEntries[static_cast<size_t>(e)];
    size += entry.Key.size() + entry.Value.size() + 5;
  }
  for (int s = 1; s <= sections; ++s) size += doc.IniSections[static_cast<size_t>(s)].Name.size() + 6;

  std::string out;
  out.reserve(size);
  std::size_t copied = 0;  // the bytes read that are in `out` already
  const auto copyTo = [&](std::size_t at) {
    if (at > copied) out.append(text.substr(copied, at - copied));
    copied = std::max(copied, at);
  };
  // A line is added after a whole line only: a last line without its end gets one.
  const auto startLine = [&] {
    if (!out.empty() && out.back() != '\n' && out.back() != '\r') out.append(doc.lineEnd);
  };
  const auto addEntry = [&](const IniEntry& entry) {
    startLine();
    out.append(entry.Key).append("=").append(entry.Value).append(doc.lineEnd);
    // A lone CR before a line that starts with LF would join it into one CR LF and swallow
    // that line: the added line then ends in CR LF.
    if (doc.lineEnd == "\r" && copied < text.size() && text[copied] == '\n') out.append("\n");
  };
  for (int s = 1; s <= sections; ++s) {
    const IniSection& section = doc.IniSections[static_cast<size_t>(s)];
    // A byte on the last line read of the section: its header's, then each entry's.
    std::size_t lastRead = kNotInFile;
    if (read(section.Name)) {
      lastRead = static_cast<std::size_t>(section.Name.data() - text.data());
    } else {
      copyTo(text.size());
      startLine();
      out.append("[").append(section.Name).append("]").append(doc.lineEnd);
    }
    for (int e = FirstSlot(section), last = LastSlot(doc, section); e <= last; ++e) {
      const IniEntry& entry = doc.IniEntries[static_cast<size_t>(e)];
      if (!read(entry.Key)) {
        if (lastRead != kNotInFile) copyTo(LineAfter(text, lastRead));
        addEntry(entry);
        continue;
      }
      const std::size_t valueAt = static_cast<std::size_t>(entry.Key.data() - text.data()) + entry.Key.size() + 1;
      lastRead = valueAt - 1;
      if (entry.Value.data() == text.data() + valueAt) continue;  // unchanged
      // The value read ran to the end of its line.
      std::size_t valueEnd = text.find_first_of("\r\n", valueAt);
      if (valueEnd == std::string_view::npos) valueEnd = text.size();
      copyTo(valueAt);
      out.append(entry.Value);
      copied = valueEnd;
    }
  }
  copyTo(text.size());
  return out;
}

}  // namespace startscreen::ini
