#include "common/TemporaryNames.h"

namespace startscreen::temporary {

namespace {

constexpr std::size_t kNameRoom = 200;  // leaves room for the rest within a name's 255
constexpr std::size_t kMaxWriterDigits = 10;

bool Digits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

std::string Name(const std::string& name, uint64_t writer, uint64_t count) {
  // Appended piece by piece: "." + a temporary string is a false overlap to g++ 12's -O2.
  std::string text = ".";
  text.append(name, 0, kNameRoom);
  text += ".tmp";
  text += std::to_string(writer);
  text += '-';
  text += std::to_string(count);
  return text;
}

std::optional<uint64_t> WriterOf(std::string_view entry) {
  // ".", a name of at least one character, ".tmp", the writer's number, "-" and the count.
  const std::size_t tmp = entry.rfind(".tmp");
  if (!entry.starts_with('.') || tmp == std::string_view::npos || tmp < 2) return std::nullopt;
  entry.remove_prefix(tmp + 4);
  const std::size_t dash = entry.find('-');
  if (dash == std::string_view::npos || dash > kMaxWriterDigits) return std::nullopt;
  if (!Digits(entry.substr(0, dash)) || !Digits(entry.substr(dash + 1))) return std::nullopt;
  uint64_t writer = 0;
  for (const char c : entry.substr(0, dash)) writer = writer * 10 + static_cast<uint64_t>(c - '0');
  return writer;
}

}  // namespace startscreen::temporary
