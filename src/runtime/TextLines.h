#pragma once
// Text files as lines. Two rules end a line, and each kind of file is read by one of them:
// the platform's line input ends a line at a carriage return or at a carriage return and line
// feed, so a line feed alone stays in the line; the profile functions end a line at either
// character and at the pair.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace startscreen {

enum class LineEnds {
  kLineInput,  // CR LF or CR
  kAnyEnd,     // CR LF, CR or LF
};

// The rule of each kind of file.
inline constexpr LineEnds kJournalLineEnds = LineEnds::kLineInput;       // Pics.Log, PicChange.Log
inline constexpr LineEnds kSoftwareListLineEnds = LineEnds::kLineInput;  // C:\Software.txt
inline constexpr LineEnds kProfileLineEnds = LineEnds::kAnyEnd;          // files read by the profile functions

// Where one line lies in a text: its first byte, one past its last byte before the line end,
// and the first byte of the next line.
struct LineSpan {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::size_t next = 0;
};

// The bytes that matter in the lines of a profile or INI file, found 16 at a time in one pass:
// where a line ends (CR or LF) and its first "[" and "=". The one piece that differs by
// processor is apart, so that a test can hold both ways of marking a block to one result.
namespace line_marks {

// Where the bytes that matter stand in a block of 16: bit i is set when byte i is a CR (`cr`),
// a LF (`lf`), a "[" (`open`) or a "=" (`equals`).
struct BlockMarks {
  unsigned cr = 0, lf = 0, open = 0, equals = 0;
  unsigned ends() const { return cr | lf; }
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
    marks.cr |= equal(word, '\r') << shift;
    marks.lf |= equal(word, '\n') << shift;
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
  return {equal('\r'), equal('\n'), equal('['), equal('=')};
#else
  return WordMarks(p);
#endif
}

// The first CR or LF at or after `p` (`end` when there is none), and the first "[" and "="
// before it (`end` for none).
inline void Scan(const char* p, const char* end, const char*& stop, const char*& open, const char*& equals) {
  open = equals = end;
  const char* q = p;
  for (; end - q >= 16; q += 16) {
    const BlockMarks marks = Marks(q);
    const unsigned ends = marks.ends();
    // Only the marks before the line's end count.
    const unsigned before = ends != 0 ? (1u << std::countr_zero(ends)) - 1 : 0xFFFFu;
    if (open == end && (marks.open & before) != 0) open = q + std::countr_zero(marks.open);
    if (equals == end && (marks.equals & before) != 0) equals = q + std::countr_zero(marks.equals);
    if (ends != 0) {
      stop = q + std::countr_zero(ends);
      return;
    }
  }
  for (; q < end; ++q) {
    const char c = *q;
    if (c == '\r' || c == '\n') break;
    if (c == '[' && open == end) open = q;
    if (c == '=' && equals == end) equals = q;
  }
  stop = q;
}

// The marks of the 64 bytes of `text` from `window` (a multiple of 64) on, a bit for each
// byte: the line ends by `rule` and, when `kEquals`, the "=" signs. Bytes past the text's end
// mark nothing.
struct WindowMarks {
  uint64_t ends = 0, equals = 0;
};
template <LineEnds rule, bool kEquals>
inline WindowMarks MarkWindow(std::string_view text, std::size_t window) {
  const char* p = text.data() + window;
  char tail[64];  // the last window, filled up with zero bytes
  if (text.size() - window < 64) {
    std::memset(tail, 0, sizeof tail);
    std::memcpy(tail, p, text.size() - window);
    p = tail;
  }
  WindowMarks marks;
  for (int block = 0; block < 4; ++block) {
    const int shift = 16 * block;
#if defined(__SSE2__)
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + shift));
    __m128i ends = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'));
    if constexpr (rule == LineEnds::kAnyEnd) ends = _mm_or_si128(ends, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')));
    marks.ends |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(ends))} << shift;
    if constexpr (kEquals)
      marks.equals |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('='))))} << shift;
#else
    const BlockMarks m = WordMarks(p + shift);
    marks.ends |= uint64_t{rule == LineEnds::kAnyEnd ? m.ends() : m.cr} << shift;
    if constexpr (kEquals) marks.equals |= uint64_t{m.equals} << shift;
#endif
  }
  return marks;
}

}  // namespace line_marks

// The lines of a text one after another by a rule, their ends found from the marks of 64
// bytes at a time, so that a line costs a few bit operations and a text whose lines all end
// in one kind of end is still read in one pass (a search for each end afresh at every line
// would read the rest of the text each time). With `kEquals` each line also comes with where
// its first "=" stands, found from the same marks. Inline: the readers of long files call
// Next once a line.
template <bool kEquals>
class MarkedLineCursor final {
 public:
  MarkedLineCursor(std::string_view text, LineEnds rule) : text_(text), rule_(rule) {}

  // The next line, and the position moved on to the line after it; false at the end of the
  // text. The last line needs no end.
  bool Next(LineSpan& line)
    requires(!kEquals)
  {
    std::size_t equals = 0;
    return Step(line, equals);
  }
  // The same, and where the line's first "=" stands in the text (npos for none).
  bool Next(LineSpan& line, std::size_t& equals)
    requires kEquals
  {
    return Step(line, equals);
  }
  // Where the next line starts.
  std::size_t position() const { return pos_; }

 private:
  bool Step(LineSpan& line, std::size_t& equals) {
    const std::size_t size = text_.size();
    if (pos_ >= size) return false;
    if constexpr (kEquals) equals = std::string_view::npos;
    std::size_t stop = size;
    for (std::size_t at = pos_; at < size;) {
      Load(at);
      // The marks from `at` on, the one of `at` lowest.
      if constexpr (kEquals) {
        const uint64_t signs = equals_ >> (at & 63);
        if (equals == std::string_view::npos && signs != 0)
          equals = at + static_cast<std::size_t>(std::countr_zero(signs));
      }
      const uint64_t ends = ends_ >> (at & 63);
      if (ends != 0) {
        stop = at + static_cast<std::size_t>(std::countr_zero(ends));
        break;
      }
      at = window_ + 64;
    }
    if constexpr (kEquals) {
      if (equals >= stop) equals = std::string_view::npos;
    }
    line.begin = pos_;
    line.end = stop;
    pos_ = stop == size ? size : stop + 1 + (stop + 1 < size && text_[stop] == '\r' && text_[stop + 1] == '\n');
    line.next = pos_;
    return true;
  }

  // The marks of the window of 64 bytes that holds byte `at`.
  void Load(std::size_t at) {
    const std::size_t window = at & ~std::size_t{63};
    if (window == window_) return;
    window_ = window;
    const line_marks::WindowMarks marks = rule_ == LineEnds::kAnyEnd
                                              ? line_marks::MarkWindow<LineEnds::kAnyEnd, kEquals>(text_, window)
                                              : line_marks::MarkWindow<LineEnds::kLineInput, kEquals>(text_, window);
    ends_ = marks.ends;
    if constexpr (kEquals) equals_ = marks.equals;
  }

  std::string_view text_;
  LineEnds rule_;
  std::size_t pos_ = 0;
  std::size_t window_ = std::string_view::npos;  // the first byte of the window marked
  uint64_t ends_ = 0;                             // a bit for each line end in it
  uint64_t equals_ = 0;                           // with kEquals, a bit for each "=" in it
};

// The lines of a text by a rule.
using LineCursor = MarkedLineCursor<false>;


// The lines of `content` by the rule, without their ends, as views into it; the last line
// needs no end, so "a\r\n" is one line, "a\r\n\r\nb" three ("a", "", "b") and "" none.
std::vector<std::string_view> SplitLines(std::string_view content, LineEnds rule = kJournalLineEnds);

// The lines joined, each followed by a carriage return and line feed.
std::string JoinCrLf(const std::vector<std::string>& lines);

}  // namespace startscreen
