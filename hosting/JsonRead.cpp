/*
 * Parses JSON by recursive descent over one string view. Value picks a routine by the next
 * character, and Object and Array call it again for their contents. The routines share the
 * position at_, which only moves forward, so each one starts where the last stopped. A syntax
 * error passes up as false and may leave a partly filled value behind, which ReadJson drops.
 */
#include "hosting/JsonRead.h"

#include <charconv>
#include <cstdint>
#include <string>

#include "runtime/Cp1252.h"

namespace startscreen::host {

namespace {

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  bool Value(Json& out, int depth = 0) {
    // Depths 0 to 200 are accepted, which bounds the recursion and so the stack that deeply nested
    // input can use.
    if (depth > 200) return false;
    Blanks();
    if (at_ >= text_.size()) return false;
    const char c = text_[at_];
    if (c == '{') return Object(out, depth);
    if (c == '[') return Array(out, depth);
    if (c == '"') {
      std::string s;
      if (!String(s)) return false;
      out = Json(std::move(s));
      return true;
    }
    // Word compares only the letters: from "truex" it takes "true", and the x then fails as a
    // separator or in AtEnd.
    if (Word("true")) { out = Json(true); return true; }
    if (Word("false")) { out = Json(false); return true; }
    if (Word("null")) { out = Json(); return true; }
    return Number(out);
  }

  bool AtEnd() {
    Blanks();
    return at_ == text_.size();
  }

 private:
  void Blanks() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
      ++at_;
  }
  // A mismatch leaves the position alone, so the caller can try the next alternative.
  bool Word(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }
  bool Object(Json& out, int depth) {
    out = Json::Object();
    ++at_;
    Blanks();
    // An empty object ends here; after a comma the loop insists on a key, so a trailing comma
    // fails.
    if (at_ < text_.size() && text_[at_] == '}') { ++at_; return true; }
    for (;;) {
      Blanks();
      std::string key;
      if (at_ >= text_.size() || text_[at_] != '"' || !String(key)) return false;
      Blanks();
      if (at_ >= text_.size() || text_[at_++] != ':') return false;
      Json value;
      if (!Value(value, depth + 1)) return false;
      // A repeated key overwrites the earlier value and keeps its place.
      out.Set(key, std::move(value));
      Blanks();
      if (at_ >= text_.size()) return false;
      const char c = text_[at_++];
      if (c == '}') return true;
      if (c != ',') return false;
    }
  }
  bool Array(Json& out, int depth) {
    out = Json::Array();
    ++at_;
    Blanks();
    if (at_ < text_.size() && text_[at_] == ']') { ++at_; return true; }
    for (;;) {
      Json value;
      // After a comma a value must follow: in "[1,]" the bracket reaches Number, which finds no
      // digit and fails.
      if (!Value(value, depth + 1)) return false;
      out.Push(std::move(value));
      Blanks();
      if (at_ >= text_.size()) return false;
      const char c = text_[at_++];
      if (c == ']') return true;
      if (c != ',') return false;
    }
  }
  // Takes exactly four digits of either case, the highest first: "00e9" gives 0xE9.
  bool Hex4(uint32_t& code) {
    if (at_ + 4 > text_.size()) return false;
    code = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[at_++];
      code <<= 4;
      if (c >= '0' && c <= '9') code |= static_cast<uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f') code |= static_cast<uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') code |= static_cast<uint32_t>(c - 'A' + 10);
      else return false;
    }
    return true;
  }
  bool String(std::string& out) {
    ++at_;
    while (at_ < text_.size()) {
      const char c = text_[at_++];
      if (c == '"') return true;
      // JSON allows control characters in a string only as escapes. Bytes from 0x80 up are copied
      // below without a check that they are well-formed UTF-8.
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_ >= text_.size()) return false;
      const char e = text_[at_++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          uint32_t code = 0;
          if (!Hex4(code)) return false;
          // A high surrogate counts only with an escaped low one right after it. The pair d834,
          // dd1e gives 0x10000 + (0x34 << 10) + 0x11E = 0x1D11E; a lone half stands for no
          // character and fails the string.
          if (code >= 0xD800 && code < 0xDC00) {
            uint32_t low = 0;
            if (!Word("\\u") || !Hex4(low) || low < 0xDC00 || low >= 0xE000) return false;
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          } else if (code >= 0xDC00 && code < 0xE000) {
            return false;
          }
          AppendUtf8(out, code);
          break;
        }
        default: return false;
      }
    }
    // The text ended before the closing quote.
    return false;
  }
  bool Number(Json& out) {
    const size_t start = at_;
    bool integer = true;
    if (at_ < text_.size() && text_[at_] == '-') ++at_;
    // Scanning the digits first keeps out words such as inf and nan, which from_chars would
    // accept.
    size_t digits = 0;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') { ++at_; ++digits; }
    if (digits == 0) return false;
    if (at_ < text_.size() && text_[at_] == '.') {
      integer = false;
      ++at_;
      size_t fraction = 0;
      while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') { ++at_; ++fraction; }
      if (fraction == 0) return false;
    }
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
      integer = false;
      ++at_;
      if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
      size_t exponent = 0;
      while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') { ++at_; ++exponent; }
      if (exponent == 0) return false;
    }
    const char* first = text_.data() + start;
    const char* last = text_.data() + at_;
    // An integer too large for int64_t falls through to the double below: 9223372036854775808
    // becomes a real.
    if (integer) {
      int64_t value = 0;
      const auto [end, ec] = std::from_chars(first, last, value);
      if (ec == std::errc() && end == last) {
        out = Json(value);
        return true;
      }
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(first, last, value);
    // A number beyond the range of a double, such as 1e999, is an error here and fails the whole
    // text.
    if (ec != std::errc() || end != last) return false;
    out = Json(value);
    return true;
  }

  std::string_view text_;
  size_t at_ = 0;
};

}  // namespace

std::optional<Json> ReadJson(std::string_view text) {
  Reader reader(text);
  Json value;
  // The end is checked only after a value has been read, so "1 2" fails at the 2.
  if (!reader.Value(value) || !reader.AtEnd()) return std::nullopt;
  return value;
}

}  // namespace startscreen::host
