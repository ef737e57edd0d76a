#pragma once
// The totals a fold of the picture change journal counts into, and the text of PicChange.Log
// they are written back as.
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/NumberWriting.h"
#include "runtime/System.h"

namespace startscreen {

// The totals of one call: at most 200 pictures in the order they were first seen.
class FoldTotals final {
 public:
  static constexpr std::size_t kCapacity = 200;

  FoldTotals() { entries_.reserve(kCapacity); }
  FoldTotals(const FoldTotals&) = delete;
  FoldTotals& operator=(const FoldTotals&) = delete;

  bool full() const { return entries_.size() >= kCapacity; }

  // Appends a total; false (and nothing stored) when the table is full.
  bool Add(std::string_view name, double count) {
    if (full()) return false;
    keys_[entries_.size()] = KeyOf(name);
    counts_[entries_.size()] = count;
    entries_.push_back({std::string(name), true, {}});
    Index(entries_.size() - 1);
    return true;
  }

  // Appends the line of a total that could not be read, to be written back as it is; it
  // takes a place in the table but counts no picture change.
  bool Keep(std::string_view line) {
    if (full()) return false;
    keys_[entries_.size()] = Key{};
    counts_[entries_.size()] = 0;
    entries_.push_back({{}, false, std::string(line)});
    return true;
  }

  // Counts one change of the picture: the first total of that exact name that could be read
  // grows by 1, or a new total of 1 is added; false when the name is new and the table is
  // full.
  bool Count(std::string_view name) {
    const Key key = KeyOf(name);
    for (std::size_t at = key.hash;; at = (at + 1) & (kIndexSize - 1)) {
      const uint16_t slot = index_[at];
      if (slot == 0) break;
      const std::size_t number = slot - 1u;
      if (keys_[number].Matches(key) && (name.size() <= 16 || entries_[number].name == name)) {
        counts_[number] += 1;
        return true;
      }
    }
    return Add(name, 1);
  }

  // The content of PicChange.Log: the last-entry line, then one "name=count" line each.
  std::string Render(const LocalDateTime& lastEntry) const {
    std::string out;
    std::size_t size = 32;
    for (const Entry& entry : entries_) size += entry.name.size() + entry.kept.size() + 28;
    out.reserve(size);
    out += "LastEntry=";
    out += FormatDigits(lastEntry.month, 2);
    out += '.';
    out += FormatDigits(lastEntry.day, 2);
    out += '.';
    out += FormatDigits(((lastEntry.year % 100) + 100) % 100, 2);
    out += ';';
    out += FormatDigits(lastEntry.hour, 2);
    out += ':';
    out += FormatDigits(lastEntry.minute, 2);
    out += ':';
    out += FormatDigits(lastEntry.second, 2);
    out += "\r\n";
    for (std::size_t number = 0; number < entries_.size(); ++number) {
      const Entry& entry = entries_[number];
      if (entry.readable) {
        out += entry.name;
        out += '=';
        AppendCount(out, counts_[number]);
      } else {
        out += entry.kept;
      }
      out += "\r\n";
    }
    return out;
  }

 private:
  static constexpr std::size_t kIndexSize = 512;  // a power of two, above twice the table

  // A picture name by its length and its first and last eight bytes, which hold the whole
  // of a name of up to 16 bytes, and a hash of them: the place in the index to start at.
  struct Key {
    std::size_t size = 0;
    uint64_t head = 0, tail = 0;
    std::size_t hash = 0;
    bool Matches(const Key& other) const { return size == other.size && head == other.head && tail == other.tail; }
  };

  static Key KeyOf(std::string_view name) {
    Key key;
    key.size = name.size();
    if (key.size >= 8) {
      std::memcpy(&key.head, name.data(), 8);
      std::memcpy(&key.tail, name.data() + key.size - 8, 8);
    } else {
      for (std::size_t k = 0; k < key.size; ++k) key.head |= uint64_t{static_cast<unsigned char>(name[k])} << (8 * k);
    }
    uint64_t hash = (key.head * 0x9E3779B97F4A7C15ull) ^ (key.tail + key.size) * 0xC2B2AE3D27D4EB4Full;
    hash ^= hash >> 29;
    key.hash = static_cast<std::size_t>(hash * 0xFF51AFD7ED558CCDull >> 40) & (kIndexSize - 1);
    return key;
  }

  struct Entry {
    std::string name;
    bool readable;
    std::string kept;  // the line of a total that could not be read
  };

  // Enters a total in the index, unless an earlier one has its name: the first one counts.
  void Index(std::size_t number) {
    const Entry& added = entries_[number];
    for (std::size_t at = keys_[number].hash;; at = (at + 1) & (kIndexSize - 1)) {
      uint16_t& slot = index_[at];
      if (slot == 0) {
        slot = static_cast<uint16_t>(number + 1);
        return;
      }
      if (entries_[slot - 1u].name == added.name) return;
    }
  }

  // The count as decimal text without blanks: a whole count below 10^15, as every count
  // is, by its digits; any other by the number-to-text rule.
  static void AppendCount(std::string& out, double count) {
    if (count > -1e15 && count < 1e15 && count == std::trunc(count)) {
      char digits[24];
      const auto written = std::to_chars(digits, digits + sizeof digits, static_cast<int64_t>(count));
      out.append(digits, written.ptr);
      return;
    }
    out += NumberText(count, false);
  }

  std::vector<Entry> entries_;
  // Each entry's key and count by its number, apart from its texts: the count of a picture
  // change reads these alone.
  std::array<Key, kCapacity> keys_{};
  std::array<double, kCapacity> counts_{};
  std::array<uint16_t, kIndexSize> index_{};  // entry number + 1, 0 for a free place
};

}  // namespace startscreen
