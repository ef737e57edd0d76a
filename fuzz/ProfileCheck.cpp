// The profile-text editor behind the profile write of every platform: an entry written into
// any file text reads back as the same value reads anywhere, and every other entry of the
// file reads as it did before. The index of a read file finds every entry as the editor does.
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "FuzzCheck.h"
#include "common/ProfileText.h"
#include "runtime/Cp1252.h"

namespace startscreen::fuzz {
namespace {

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Every section and key the text may hold, found roughly: only a source of names to ask for.
std::set<std::pair<std::string, std::string>> NamesIn(std::string_view text) {
  std::set<std::pair<std::string, std::string>> names;
  std::string section;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = Trimmed(text.substr(start, end - start));
    if (!line.empty() && line.front() == '[' && line.find(']') != std::string_view::npos) {
      section = std::string(Trimmed(line.substr(1, line.rfind(']') - 1)));
    } else if (const std::size_t equals = line.find('='); equals != std::string_view::npos) {
      names.emplace(section, std::string(Trimmed(line.substr(0, equals))));
    }
    start = end + 1;
  }
  return names;
}

// A name the profile functions can write and find again: not empty, no line break and no
// zero byte (the functions take zero-ended texts), a key without "=" that does not start
// with "[", a section without "]". Others are no names of any profile file.
bool Writable(const std::string& name, bool key) {
  const std::string_view t = Trimmed(name);
  if (t.empty() || name.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) return false;
  return key ? name.find('=') == std::string::npos && t.front() != '[' : name.find(']') == std::string::npos;
}

}  // namespace

void CheckProfile(std::string_view input) {
  const std::vector<std::string> parts = Parts(input, 4);
  if (parts.size() < 4) return;
  const std::string& text = parts[0];
  const std::string& section = parts[1];
  const std::string& key = parts[2];
  const std::string& value = parts[3];

  // The index of a file read many times finds what the editor finds.
  const profile::ProfileIndex index(text);
  Expect(index.Find(section, key) == profile::FindEntry(text, section, key),
         "the index reads [" + section + "] " + key + " otherwise");
  for (const auto& [s, k] : NamesIn(text))
    Expect(index.Find(s, k) == profile::FindEntry(text, s, k), "the index reads [" + s + "] " + k + " otherwise");

  const std::optional<std::string> written = profile::WriteEntry(text, section, key, value);
  const bool lineBreak = (section + key + value).find_first_of("\r\n") != std::string::npos;
  Expect(written.has_value() != lineBreak, "an entry with a line break is written, or one without is refused");
  if (!written || !Writable(section, false) || !Writable(key, true) ||
      value.find('\0') != std::string::npos)
    return;

  const std::string alone = "[" + section + "]\r\n" + key + "=" + value + "\r\n";
  Expect(profile::FindEntry(*written, section, key) == profile::FindEntry(alone, section, key),
         "the written entry does not read back");
  for (const auto& [s, k] : NamesIn(text)) {
    if (EqualIgnoringCase(Trimmed(s), Trimmed(section)) &&
        EqualIgnoringCase(Trimmed(k), Trimmed(key)))
      continue;
    Expect(profile::FindEntry(*written, s, k) == profile::FindEntry(text, s, k),
           "the entry [" + s + "] " + k + " changed");
  }
}

}  // namespace startscreen::fuzz
