// The JSON writer: for any bytes, as a text value and as a key, the written document is valid
// JSON in well-formed UTF-8 that carries no control character, DEL, C1 control or
// non-character as it is, and a text that is UTF-8 already comes back unchanged. The XML and
// HTML text of the same bytes is well-formed UTF-8 without any of them and without markup.
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "host/preview/PreviewRenderer.h"
#include "hosting/Json.h"

namespace startscreen::fuzz {
namespace {

// The length of the well-formed UTF-8 sequence at `text[i]`, or 0.
std::size_t Utf8Length(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) length = 3, low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
  else if (lead >= 0xF0 && lead <= 0xF4) length = 4, low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
  else return 0;
  if (text.size() - i < length) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const unsigned char b = byte(i + k);
    if (b < (k == 1 ? low : 0x80) || b > (k == 1 ? high : 0xBF)) return 0;
  }
  return length;
}

// The character of the well-formed sequence of `length` bytes at `text[i]`.
uint32_t CodePoint(std::string_view text, std::size_t i, std::size_t length) {
  const auto byte = [&](std::size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(text[k])); };
  if (length == 1) return byte(i);
  uint32_t c = byte(i) & (0x7Fu >> length);
  for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (byte(i + k) & 0x3F);
  return c;
}

// True when well-formed UTF-8 text holds a character that may not stand in a file others
// read as it is; tab, line feed and carriage return may when `lineBreaks` allows them.
bool HoldsUnsafe(std::string_view text, bool lineBreaks) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = Utf8Length(text, i);
    const uint32_t c = CodePoint(text, i, length);
    i += length;
    if (c < 0x20 && !(lineBreaks && (c == '\t' || c == '\n' || c == '\r'))) return true;
    if ((c >= 0x7F && c <= 0x9F) || (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE) return true;
  }
  return false;
}

bool IsUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = Utf8Length(text, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

void AppendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// A strict reader of the JSON the writer makes: strings, arrays and objects, as RFC 8259
// has them; escaped surrogates must come in pairs.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  std::string String() {
    Expect(Take('"'), "a string does not start with a quote");
    std::string out;
    for (;;) {
      Expect(pos_ < text_.size(), "a string is not closed");
      const unsigned char c = static_cast<unsigned char>(text_[pos_]);
      if (c == '"') {
        ++pos_;
        return out;
      }
      Expect(c >= 0x20, "a control character is not escaped");
      if (c != '\\') {
        const std::size_t length = Utf8Length(text_, pos_);
        Expect(length != 0, "a string holds bytes that are not UTF-8");
        out.append(text_.substr(pos_, length));
        pos_ += length;
        continue;
      }
      ++pos_;
      Expect(pos_ < text_.size(), "an escape is cut off");
      const char e = text_[pos_++];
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
          uint32_t c1 = Hex4();
          if (c1 >= 0xD800 && c1 <= 0xDBFF) {
            Expect(Take('\\') && Take('u'), "a high surrogate stands alone");
            const uint32_t c2 = Hex4();
            Expect(c2 >= 0xDC00 && c2 <= 0xDFFF, "a high surrogate without its low one");
            c1 = 0x10000 + ((c1 - 0xD800) << 10) + (c2 - 0xDC00);
          } else {
            Expect(c1 < 0xDC00 || c1 > 0xDFFF, "a low surrogate stands alone");
          }
          AppendUtf8(out, c1);
          break;
        }
        default: Expect(false, "an unknown escape");
      }
    }
  }

  bool Take(char c) {
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  bool AtEnd() const { return pos_ == text_.size(); }

 private:
  uint32_t Hex4() {
    Expect(text_.size() - pos_ >= 4, "a \\u escape is cut off");
    uint32_t value = 0;
    for (int k = 0; k < 4; ++k) {
      const char h = text_[pos_++];
      value <<= 4;
      if (h >= '0' && h <= '9') value |= static_cast<uint32_t>(h - '0');
      else if (h >= 'a' && h <= 'f') value |= static_cast<uint32_t>(h - 'a' + 10);
      else if (h >= 'A' && h <= 'F') value |= static_cast<uint32_t>(h - 'A' + 10);
      else Expect(false, "a \\u escape with a letter that is not hexadecimal");
    }
    return value;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

void CheckJson(std::string_view input) {
  const std::string text(input);
  host::Json object = host::Json::Object();
  object.Set(text, host::Json(text));
  host::Json array = host::Json::Array();
  array.Push(host::Json(text));
  array.Push(object);
  const std::string dumped = array.Dump();

  Reader reader(dumped);
  Expect(reader.Take('['), "the array does not start with [");
  const std::string item = reader.String();
  Expect(reader.Take(',') && reader.Take('{'), "the array's second item is not an object");
  const std::string key = reader.String();
  Expect(reader.Take(':'), "a key without its colon");
  const std::string value = reader.String();
  Expect(reader.Take('}') && reader.Take(']') && reader.AtEnd(), "the document does not end where it should");
  Expect(item == value && key == value, "one text is written in two ways");
  if (IsUtf8(text)) Expect(value == text, "a UTF-8 text does not come back as it was");

  Expect(!HoldsUnsafe(dumped, false), "the JSON document carries a control or non-character as it is");

  const std::string xml = host::XmlText(text);
  Expect(IsUtf8(xml), "the XML text holds bytes that are not UTF-8");
  Expect(!HoldsUnsafe(xml, true), "the XML text carries a control or non-character");
  Expect(xml.find_first_of("<>\"'") == std::string::npos, "the XML text carries markup");

  std::string appended;
  host::AppendJsonString(appended, text);
  Reader alone(appended);
  Expect(alone.String() == value && alone.AtEnd(), "AppendJsonString writes another text");
}

}  // namespace startscreen::fuzz
