#pragma once
// The process variables of the embedded runtime, by name: a start writes tens of thousands, so
// they are kept compactly. The variables of one group share a long beginning of their names
// ("Ch1.FM1_T_zyk_fehler<.mFM1_fehler_" and a number): each such beginning is kept once, and
// the rest of each name sits in one run of bytes, in the order of the records. Each variable is
// one record of 12 bytes (its kind and an integer in place, a real number or a text by its place
// in a list beside), found through an open-addressing index that holds each name's hash beside
// its record number, so that a look-up reads a record only for a name of the same hash.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Variant.h"

namespace startscreen::host {

class VariableStore {
 public:
  // Sets the variable `name` (Windows-1252, compared byte for byte) to `value`.
  void Assign(std::string_view name, const Variant& value);
  // The value of `name`, or nothing when no write set it.
  std::optional<Variant> Find(std::string_view name) const;
  bool Contains(std::string_view name) const { return Lookup(name, Hash(name)) != kNone; }
  std::size_t size() const { return records_.size(); }

  // Every variable, in the order of their first writes; the name is valid during the call.
  template <class F>
  void ForEach(F&& visit) const {
    std::string name;
    for (uint32_t n = 0; n < records_.size(); ++n) {
      const Record& r = records_[n];
      name.assign(prefixes_[r.prefix]).append(names_.data() + r.suffix, SuffixLength(n));
      visit(static_cast<const std::string&>(name), ValueOf(r));
    }
  }

 private:
  struct Record {
    uint32_t suffix;  // where the rest of the name starts in names_; it ends where the next one starts
    uint16_t prefix;  // the shared beginning of the name in prefixes_, 0 for none
    VarType type;
    union {
      int32_t integer;
      uint32_t real;  // the place of the number in reals_
      uint32_t text;  // the place of the text in texts_
    };
  };
  static_assert(sizeof(Record) == 12);
  // The records in blocks of a fixed size that stay where they are: a list that grows adds a
  // block, and never copies the records it holds into new room, so that each page of them is
  // touched once.
  class RecordList {
   public:
    Record& operator[](uint32_t n) { return blocks_[n >> kBlockBits][n & kBlockMask]; }
    const Record& operator[](uint32_t n) const { return blocks_[n >> kBlockBits][n & kBlockMask]; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void push_back(const Record& r) {
      if ((size_ & kBlockMask) == 0) blocks_.push_back(std::make_unique_for_overwrite<Record[]>(kBlockMask + 1));
      blocks_.back()[size_ & kBlockMask] = r;
      ++size_;
    }

   private:
    static constexpr uint32_t kBlockBits = 12;  // 4096 records, 48 KB
    static constexpr uint32_t kBlockMask = (1u << kBlockBits) - 1;
    std::vector<std::unique_ptr<Record[]>> blocks_;
    uint32_t size_ = 0;
  };
  static constexpr uint32_t kNone = UINT32_MAX;
  // A beginning shorter than this is not worth a prefix of its own.
  static constexpr std::size_t kShortestPrefix = 8;

  static uint32_t Hash(std::string_view name);
  // The record's number, or kNone; then `freePlace`, when given, is the place in the index
  // where the name would go.
  uint32_t Lookup(std::string_view name, uint32_t hash, std::size_t* freePlace = nullptr) const;
  bool NameIs(uint32_t n, std::string_view name) const;  // record n is of `name`
  void KeepName(Record& r, std::string_view name);
  // The prefix of a name that does not go on with the current one: the beginning it shares
  // with the last name kept, when that is long enough, or none.
  [[gnu::noinline]] void ChoosePrefix(std::string_view name);
  // The value into the record: a number over a number in place, any other change by
  // StoreOther.
  void Store(Record& r, const Variant& value) {
    const VarType type = value.type();
    if (InPlace(r.type) && InPlace(type) && type != VarType::Empty && type != VarType::Null) {
      r.integer = value.integer();
      r.type = type;
      return;
    }
    StoreOther(r, value);
  }
  static bool InPlace(VarType type) {
    return type != VarType::String && type != VarType::R4 && type != VarType::R8 && type != VarType::Date;
  }
  void StoreOther(Record& r, const Variant& value);
  void DropOutOfLine(Record& r);
  std::size_t SuffixLength(uint32_t n) const {
    return (n + 1 < records_.size() ? records_[n + 1].suffix : names_.size()) - records_[n].suffix;
  }
  // The rest of every name, one after the other, grown by doubling: a start appends tens of
  // thousands of rests of a few bytes each, inline.
  class NameBytes {
   public:
    const char* data() const { return bytes_.get(); }
    std::size_t size() const { return size_; }
    void Append(const char* p, std::size_t n) {
      if (capacity_ - size_ < n) Reserve(n);
      char* to = bytes_.get() + size_;
      if (n >= 8 && n <= 16) {  // two words of eight that overlap
        uint64_t head, tail;
        std::memcpy(&head, p, 8);
        std::memcpy(&tail, p + n - 8, 8);
        std::memcpy(to, &head, 8);
        std::memcpy(to + n - 8, &tail, 8);
      } else if (n > 0) {
        std::memcpy(to, p, n);
      }
      size_ += n;
    }

   private:
    void Reserve(std::size_t more);
    std::unique_ptr<char[]> bytes_;
    std::size_t size_ = 0, capacity_ = 0;
  };
  Variant ValueOf(const Record& r) const;
  void Grow();  // four times the places in the index

  RecordList records_;
  NameBytes names_;                       // the rest of every name, one after the other
  std::vector<std::string> prefixes_{""};
  uint16_t currentPrefix_ = 0;            // the prefix of the last name kept
  uint32_t next_ = 0;                     // the record after the one written last
  std::deque<std::string> texts_;         // the texts of the String values
  std::vector<uint32_t> freeTexts_;       // places in texts_ no record uses any more
  std::vector<double> reals_;             // the numbers of the R4, R8 and Date values
  std::vector<uint32_t> freeReals_;       // places in reals_ no record uses any more
  // By hash: the hash in the high half and the record number + 1 in the low one, 0 for a free
  // place.
  std::vector<uint64_t> index_;
};

}  // namespace startscreen::host
