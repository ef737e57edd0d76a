/*
 * Builds JSON values in memory and writes them as compact text. A value keeps its kind beside
 * separate storage for numbers, text, items and members; DumpTo picks the storage by the kind and
 * recurses through arrays and objects. Strings and keys both go through AppendJsonString, which
 * leaves ordinary non-ASCII characters in UTF-8.
 */
#include "hosting/Json.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "hosting/SafeText.h"

namespace startscreen::host {

Json Json::Single(float v) {
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);  // the shortest text of the float
  double shortest = v;
  // The text "0.8" is read back as the double nearest to 0.8, which DumpTo then writes just as
  // briefly.
  if (ec == std::errc()) std::from_chars(buf, end, shortest);
  return Json(shortest);
}

Json& Json::Set(const std::string& key, Json value) {
  for (auto& [k, v] : members_) {
    if (k == key) {
      // A replaced member keeps its position, so the output order does not change.
      v = std::move(value);
      return v;
    }
  }
  members_.emplace_back(key, std::move(value));
  return members_.back().second;
}

// A key that is already there would be written twice, while Get and Set would find only the first.
// The returned reference may dangle once another member is added.
Json& Json::Append(std::string key, Json value) {
  members_.emplace_back(std::move(key), std::move(value));
  return members_.back().second;
}

const Json& Json::Get(const std::string& key) const {
  // One shared null outlives the call, so a missing key can also be answered with a reference.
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

Json Json::Strings(const std::vector<std::string>& texts) {
  Json array = Array();
  for (const std::string& text : texts) array.Push(text);
  return array;
}

Json& Json::Push(Json value) {
  items_.push_back(std::move(value));
  return items_.back();
}

namespace {

// A character as a \u escape, outside the Basic Multilingual Plane as a surrogate pair.
void AppendEscape(std::string& out, char32_t c) {
  char buf[16];
  if (c < 0x10000) {
    std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
  } else {
    // U+1FFFE gives v = 0xFFFE, split into 0x3F and 0x3FE, and so the pair d83f, dffe.
    const char32_t v = c - 0x10000;
    std::snprintf(buf, sizeof buf, "\\u%04x\\u%04x", static_cast<unsigned>(0xD800 + (v >> 10)),
                  static_cast<unsigned>(0xDC00 + (v & 0x3FF)));
  }
  out += buf;
}

}  // namespace

void AppendJsonString(std::string& out, const std::string& utf8) {
  out += '"';
  AppendSafeText(
      out, utf8,
      [](std::string& text, char ch) {
        switch (ch) {
          case '"': text += "\\\""; return true;
          case '\\': text += "\\\\"; return true;
          case '\n': text += "\\n"; return true;
          case '\r': text += "\\r"; return true;
          case '\t': text += "\\t"; return true;
          default: {
            const auto c = static_cast<unsigned char>(ch);
            // Other control bytes, DEL and the bytes of multi-byte characters are handed back, so
            // that AppendSafeText decodes and judges them as whole characters.
            if (c < 0x20 || c >= 0x7F) return false;
            text += ch;
            return true;
          }
        }
      },
      AppendEscape);
  out += '"';
}

void Json::DumpTo(std::string& out) const {
  switch (kind_) {
    case Kind::Null: out += "null"; break;
    case Kind::Bool: out += integer_ ? "true" : "false"; break;
    case Kind::Integer: out += std::to_string(integer_); break;
    case Kind::Real: {
      // JSON has no notation for infinities and NaN.
      if (!std::isfinite(real_)) { out += "null"; break; }
      char buf[32];
      // Writes the shortest text that reads back as the same double; 2.0 becomes "2", which
      // ReadJson returns as an integer.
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

std::string Json::Dump() const {
  std::string out;
  DumpTo(out);
  return out;
}

}  // namespace startscreen::host
