/*
 * Builds JSON values in memory and writes them as compact text. Objects keep their members in
 * insertion order and are searched from front to back, which suits small records. Dump hands one
 * string down through DumpTo, which recurses into arrays and objects and sends both keys and texts
 * through AppendJsonString. That function repairs malformed UTF-8, so odd input bytes cannot spoil
 * the output.
 */
#include "host/Json.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace startscreen::host {

// Goes through the float's shortest text so that the double prints the same way: 0.1f becomes 0.1,
// where plain widening would print 0.10000000149011612.
Json Json::Single(float v) {
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);  // the shortest text of the float
  double shortest = v;
  if (ec == std::errc()) std::from_chars(buf, end, shortest);
  return Json(shortest);
}

// Replaces the value of an existing key in place, so the member keeps its position in the output.
Json& Json::Set(const std::string& key, Json value) {
  for (auto& [k, v] : members_) {
    if (k == key) {
      v = std::move(value);
      return v;
    }
  }
  members_.emplace_back(key, std::move(value));
  return members_.back().second;
}

// Skips the search that Set makes, so the key must be new. With a duplicate, Get would find the
// first while DumpTo writes both.
Json& Json::Append(std::string key, Json value) {
  members_.emplace_back(std::move(key), std::move(value));
  return members_.back().second;
}

// A missing key yields a shared static value, so the reference stays valid and lookups can be
// chained. Use Has to tell a missing key from a stored null.
const Json& Json::Get(const std::string& key) const {
  static const Json kNull;
  for (const auto& [k, v] : members_)
    if (k == key) return v;
  return kNull;
}

bool Json::Has(const std::string& key) const {
  for (const auto& [k, v] : members_)
    if (k == key) return true;
  return false;
}

Json& Json::Push(Json value) {
  items_.push_back(std::move(value));
  return items_.back();
}

namespace {

// The length of the well-formed UTF-8 sequence at `at`, 0 when the bytes there are none (a
// stray continuation byte, a cut sequence, an overlong form, a surrogate, a code point past
// U+10FFFF).
size_t Utf8SequenceAt(const std::string& text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  // Leads C0 and C1 are left out because they could only encode ASCII in an overlong form.
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // E0 A0 starts at U+0800, the first code point that needs three bytes, and ED 9F ends at
    // U+D7FF, just before the surrogates.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    // F0 90 starts at U+10000 and F4 8F ends at U+10FFFF.
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // Must come before the continuation bytes are read, or a sequence cut off at the end would be
  // read past the text.
  if (at + length > text.size()) return 0;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (size_t i = 2; i < length; ++i)
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
  return length;
}

}  // namespace

void AppendJsonString(std::string& out, const std::string& utf8) {
  out += '"';
  for (size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else if (c < 0x80) {
          out += static_cast<char>(c);
        } else if (const size_t length = Utf8SequenceAt(utf8, i)) {
          out.append(utf8, i, length);
          // The loop adds the last step itself. A malformed byte advances by one only, so a cut E2
          // 82 gives two replacement characters.
          i += length - 1;
        } else {
          out += "\xEF\xBF\xBD";  // U+FFFD for each byte that is not UTF-8
        }
    }
  }
  out += '"';
}

void Json::DumpTo(std::string& out) const {
  switch (kind_) {
    case Kind::Null: out += "null"; break;
    case Kind::Bool: out += integer_ ? "true" : "false"; break;
    case Kind::Integer: out += std::to_string(integer_); break;
    case Kind::Real: {
      // JSON has no notation for infinity or NaN.
      if (!std::isfinite(real_)) { out += "null"; break; }
      char buf[32];
      // Gives the shortest text that reads back as the same double, so 1280.0 is written as 1280.
      auto [end, ec] = std::to_chars(buf, buf + sizeof buf, real_);
      out.append(buf, ec == std::errc() ? end : buf);
      break;
    }
    case Kind::String: AppendJsonString(out, text_); break;
    case Kind::Array: {
      out += '[';
      bool first = true;
      for (const auto& item : items_) {
        if (!first) out += ',';
        first = false;
        item.DumpTo(out);
      }
      out += ']';
      break;
    }
    case Kind::Object: {
      out += '{';
      bool first = true;
      for (const auto& [k, v] : members_) {
        if (!first) out += ',';
        first = false;
        AppendJsonString(out, k);
        out += ':';
        v.DumpTo(out);
      }
      out += '}';
      break;
    }
  }
}

// The result has no line break, since those inside strings are escaped, so one value fits one line
// of a JSON lines file.
std::string Json::Dump() const {
  std::string out;
  DumpTo(out);
  return out;
}

}  // namespace startscreen::host
