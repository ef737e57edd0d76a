/*
 * Converts text between Windows-1252 and UTF-8 and compares it without regard to case, all from
 * two constant tables. DecodeUtf8 is the one reader of UTF-8: IsUtf8, Utf8ToCp1252 and FoldedName
 * step through text by the length it returns. Upper-casing works on Windows-1252 bytes, so
 * FoldCase takes a character to its byte, through the table and back.
 */
#include "runtime/Cp1252.h"

#include <array>

namespace startscreen {

namespace {

// The characters of the bytes 0x80 to 0x9F; the five bytes Windows-1252 leaves undefined
// stand for the control character of the same number.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

// Most lower-case letters lie 0x20 above their capitals. 0xF7 is skipped because it is the
// division sign and would turn into the multiplication sign 0xD7. The four pairs set singly below
// do not follow that distance; 0xFF less 0x20 would be "ß".
constexpr std::array<unsigned char, 256> MakeUpperTable() {
  std::array<unsigned char, 256> table{};
  for (int c = 0; c < 256; ++c) table[c] = static_cast<unsigned char>(c);
  for (int c = 'a'; c <= 'z'; ++c) table[c] = static_cast<unsigned char>(c - 0x20);
  for (int c = 0xE0; c <= 0xFE; ++c) {
    if (c != 0xF7) table[c] = static_cast<unsigned char>(c - 0x20);
  }
  table[0x9A] = 0x8A;  // š Š
  table[0x9C] = 0x8C;  // œ Œ
  table[0x9E] = 0x8E;  // ž Ž
  table[0xFF] = 0x9F;  // ÿ Ÿ
  return table;
}

constexpr std::array<unsigned char, 256> kUpper = MakeUpperTable();

}  // namespace

// The branches give one to four bytes, six bits in each continuation byte: U+20AC becomes E2 82
// AC.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

char32_t Cp1252Char(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
  return byte;
}

// ASCII and 0xA0 to 0xFF have the same number in both sets; the rest is searched for in the table.
// U+0080 yields '?', since byte 0x80 is the euro sign.
char Cp1252Byte(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  for (size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == c) return static_cast<char>(0x80 + i);
  }
  return '?';
}

// `i` must lie inside `text`, as the lead byte is read without a check.
Utf8Step DecodeUtf8(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) return {lead, 1, true};
  // The length of the sequence and the range its second byte must lie in, so that overlong
  // forms, surrogates and values past U+10FFFF are refused.
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  }
  // Continuation bytes, 0xC0, 0xC1 and leads from 0xF5 up start no sequence; the default step is
  // invalid with length 1, so callers still move forward.
  if (length == 0) return {};
  // Keeps the payload bits of the lead byte: five for length 2, four for length 3, three for
  // length 4.
  char32_t c = lead & (0x7F >> length);
  std::size_t j = i + 1;
  // Stops before the first byte that does not fit, so that it is decoded afresh: E2 82 followed by
  // "A" gives an invalid step of length 2, and "A" is read next.
  for (std::size_t k = 1; k < length && j < text.size(); ++k, ++j) {
    const unsigned char next = byte(j);
    if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) break;
    c = (c << 6) | (next & 0x3F);
  }
  return {c, j - i, j - i == length};
}

bool IsUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Step step = DecodeUtf8(text, i);
    if (!step.valid) return false;
    i += step.length;
  }
  return true;
}

namespace {

// True when every byte is ASCII, which both encodings write alike.
bool IsAscii(std::string_view text) {
  unsigned char any = 0;
  // The bytes are ORed together, so a single one with its top bit set brings the result to 0x80 or
  // more.
  for (const char c : text) any |= static_cast<unsigned char>(c);
  return any < 0x80;
}

}  // namespace

std::string Cp1252ToUtf8(std::string_view text) {
  if (IsAscii(text)) return std::string(text);
  std::string out;
  // The reserve is an estimate; characters taking two or three bytes may still make the string
  // grow.
  out.reserve(text.size() + text.size() / 8);
  for (const char c : text) AppendUtf8(out, Cp1252Char(static_cast<unsigned char>(c)));
  return out;
}

std::string Utf8ToCp1252(std::string_view text) {
  if (IsAscii(text)) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Step step = DecodeUtf8(text, i);
    // A broken sequence is one "?" for the lead byte and the continuation bytes that fit.
    out.push_back(step.valid ? Cp1252Byte(step.c) : '?');
    i += step.length;
  }
  return out;
}

const unsigned char* UpperCaseTable() { return kUpper.data(); }

std::string UpperCase(std::string_view text) {
  std::string out(text.size(), '\0');
  for (size_t i = 0; i < text.size(); ++i) {
    out[i] = static_cast<char>(kUpper[static_cast<unsigned char>(text[i])]);
  }
  return out;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  // Folding maps one byte to one byte, so texts of different length can never be equal.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (kUpper[static_cast<unsigned char>(a[i])] != kUpper[static_cast<unsigned char>(b[i])]) return false;
  }
  return true;
}

char32_t FoldCase(char32_t c) {
  const unsigned char byte = static_cast<unsigned char>(Cp1252Byte(c));
  // A '?' may stand for a character without a byte, so the byte is mapped back to tell: U+0142
  // comes back as U+003F and is returned unfolded.
  if (Cp1252Char(byte) != c) return c;  // no Windows-1252 form
  return Cp1252Char(kUpper[byte]);
}

std::u32string FoldedName(std::string_view name) {
  std::u32string out;
  out.reserve(name.size());
  // The encoding is chosen for the whole name, never mixed within it. The bytes C3 A4 and the lone
  // byte E4 both fold to U+00C4, so the two spellings of "ä" match.
  if (IsUtf8(name)) {
    for (std::size_t i = 0; i < name.size();) {
      const Utf8Step step = DecodeUtf8(name, i);
      out += FoldCase(step.c);
      i += step.length;
    }
  } else {
    for (char byte : name) out += FoldCase(Cp1252Char(static_cast<unsigned char>(byte)));
  }
  return out;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) { return FoldedName(a) == FoldedName(b); }

}  // namespace startscreen
