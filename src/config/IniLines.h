#pragma once
// The lines of an INI file as the in-memory document reads them. The document's load and
// anything else that reads a project's INI files the way a start does (the host's `check`)
// go through this one reader.
//
// A line ends at CR LF, at CR or at LF, as the profile functions read the same files; the
// last line needs no end. Each line is classified by what it holds, in this order:
//  1. A line holding "[" and, after it, "]" is a section header, named by the text between
//     the first "[" and the first "]" after it; the rest of the line is ignored. A line whose
//     only "]" stands before its first "[" is a broken header: a load of the document stops
//     there. A "[" without any "]" makes the line one of the ignored kinds below.
//  2. Otherwise a line holding "=" is an entry: the key is all text before the first "=", the
//     value all text after it. Nothing is trimmed, so ";Key=1" is an entry of the key ";Key".
//  3. Every other line is ignored by the document: a blank line (nothing but blanks and tabs),
//     a comment (";" the first character after any blanks and tabs), or another line.
//
// Usage:
//   ReadIniLines(bytes, [&](const IniLine& line) {
//     if (line.kind == IniLineKind::Entry) Use(line.number, line.name, line.value);
//     return true;  // false stops the reading
//   });
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace startscreen {

enum class IniLineKind { Section, Entry, Comment, Blank, Other, BrokenHeader };

// One classified line; every text is a view into the text being read.
struct IniLine {
  IniLineKind kind = IniLineKind::Other;
  int32_t number = 0;      // 1 for the first line
  std::size_t offset = 0;  // of the line's first byte in the text
  std::string_view text;   // the line without its end
  std::string_view end;    // "\r\n", "\r" or "\n"; empty for a last line that has none
  std::string_view name;   // a header's section name, an entry's key; empty otherwise
  std::string_view value;  // an entry's value; empty otherwise
};

// The reader's one piece that differs by processor, apart so that a test can hold both ways
// of marking a block to the same result.
namespace ini_lines {

// Where the bytes that matter stand in a block of 16: bit i is set when byte i is a CR or LF
// (`ends`), a "[" (`open`) or a "=" (`equals`).
struct BlockMarks {
  unsigned ends = 0, open = 0, equals = 0;
};

// The marks of the 16 bytes at `p` eight at a time, by whole-word arithmetic that any
// processor has.
inline BlockMarks WordMarks(const char* p) {
  constexpr uint64_t kOnes = 0x0101010101010101ull, kLow7 = 0x7F7F7F7F7F7F7F7Full;
  // The high bit of each byte of `word` that equals `c`, then those bits gathered as 8 bits.
  const auto equal = [](uint64_t word, unsigned char c) {
    const uint64_t x = word ^ (kOnes * c);
    const uint64_t zero = ~(((x & kLow7) + kLow7) | x | kLow7);
    return static_cast<unsigned>(((zero >> 7) * 0x0102040810204080ull) >> 56);
  };
  BlockMarks marks;
  for (int half = 0; half < 2; ++half) {
    uint64_t word = 0;
    for (int k = 0; k < 8; ++k) word |= uint64_t{static_cast<unsigned char>(p[8 * half + k])} << (8 * k);
    const int shift = 8 * half;
    marks.ends |= (equal(word, '\r') | equal(word, '\n')) << shift;
    marks.open |= equal(word, '[') << shift;
    marks.equals |= equal(word, '=') << shift;
  }
  return marks;
}

// The same marks by the processor's 16-byte compares where it has them.
inline BlockMarks Marks(const char* p) {
#if defined(__SSE2__)
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const auto equal = [&bytes](char c) {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c))));
  };
  return {equal('\r') | equal('\n'), equal('['), equal('=')};
#else
  return WordMarks(p);
#endif
}

}  // namespace ini_lines

// Reads the lines of a text one after the other, in one pass over its bytes that finds each
// line's end, its first "[" and its first "=" together.
class IniLineReader final {
 public:
  explicit IniLineReader(std::string_view text);

  // The next line; false after the last one.
  inline bool Next(IniLine& line);

 private:
  // The first CR or LF at or after `p` (the end of the text when there is none), and the
  // first "[" and "=" before it (the end of the text for none).
  inline void Scan(const char* p, const char*& stop, const char*& open, const char*& equals) const;
  // The kind of a line that is neither a header nor an entry.
  static IniLineKind IgnoredKind(std::string_view text);

  const char* begin_;
  const char* pos_;
  const char* end_;
  int32_t number_ = 0;
};

// The reader runs once for every line of every load: it is defined here, so that the line
// it fills can stay in registers.
void IniLineReader::Scan(const char* p, const char*& stop, const char*& open, const char*& equals) const {
  open = equals = end_;
  const char* q = p;
  for (; end_ - q >= 16; q += 16) {
    const ini_lines::BlockMarks marks = ini_lines::Marks(q);
    // Only the marks before the line's end count.
    const unsigned before = marks.ends != 0 ? (1u << std::countr_zero(marks.ends)) - 1 : 0xFFFFu;
    if (open == end_ && (marks.open & before) != 0) open = q + std::countr_zero(marks.open);
    if (equals == end_ && (marks.equals & before) != 0) equals = q + std::countr_zero(marks.equals);
    if (marks.ends != 0) {
      stop = q + std::countr_zero(marks.ends);
      return;
    }
  }
  for (; q < end_; ++q) {
    const char c = *q;
    if (c == '\r' || c == '\n') break;
    if (c == '[' && open == end_) open = q;
    if (c == '=' && equals == end_) equals = q;
  }
  stop = q;
}

bool IniLineReader::Next(IniLine& line) {
  if (pos_ >= end_) return false;
  const char* const p = pos_;
  const char *stop, *open, *equals;
  Scan(p, stop, open, equals);
  const std::size_t endLength = stop == end_ ? 0 : (*stop == '\r' && end_ - stop >= 2 && stop[1] == '\n') ? 2 : 1;

  line.number = ++number_;
  line.offset = static_cast<std::size_t>(p - begin_);
  line.text = std::string_view(p, static_cast<std::size_t>(stop - p));
  line.end = std::string_view(stop, endLength);
  line.name = {};
  line.value = {};
  pos_ = stop + endLength;

  if (open < stop) {
    const char* const name = open + 1;
    const void* close = std::memchr(name, ']', static_cast<std::size_t>(stop - name));
    if (close != nullptr) {
      line.kind = IniLineKind::Section;
      line.name = std::string_view(name, static_cast<std::size_t>(static_cast<const char*>(close) - name));
    } else if (std::memchr(p, ']', static_cast<std::size_t>(open - p)) != nullptr) {
      line.kind = IniLineKind::BrokenHeader;
    } else {
      line.kind = IgnoredKind(line.text);
    }
    return true;
  }
  if (equals < stop) {
    line.kind = IniLineKind::Entry;
    line.name = std::string_view(p, static_cast<std::size_t>(equals - p));
    line.value = std::string_view(equals + 1, static_cast<std::size_t>(stop - equals - 1));
    return true;
  }
  line.kind = IgnoredKind(line.text);
  return true;
}

// Hands each line of `text` in order to `visit`, a callable taking `const IniLine&` and
// returning false to stop; returns false when `visit` stopped it.
template <class Visit>
bool ReadIniLines(std::string_view text, Visit&& visit) {
  IniLineReader reader(text);
  IniLine line;
  while (reader.Next(line)) {
    if (!visit(static_cast<const IniLine&>(line))) return false;
  }
  return true;
}

}  // namespace startscreen
