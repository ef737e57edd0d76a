#include "host/embedded/VariableStore.h"

#include <algorithm>
#include <cstring>

namespace startscreen::host {

namespace {

// Eight bytes of `p` as one word.
inline uint64_t Word(const char* p) {
  uint64_t word;
  std::memcpy(&word, p, 8);
  return word;
}

// Four bytes of `p` as one word.
inline uint32_t Word4(const char* p) {
  uint32_t word;
  std::memcpy(&word, p, 4);
  return word;
}

// True when the `size` bytes at `a` and `b` are the same; eight at a time, without a call
// into the library, for the short names a start writes. Fewer than eight are compared as two
// words of four that overlap, or byte by byte below four.
inline bool SameBytes(const char* a, const char* b, std::size_t size) {
  if (size < 8) {
    if (size >= 4) return Word4(a) == Word4(b) && Word4(a + size - 4) == Word4(b + size - 4);
    if (size == 0) return true;
    return a[0] == b[0] && a[size / 2] == b[size / 2] && a[size - 1] == b[size - 1];
  }
  for (std::size_t at = 0; at + 8 < size; at += 8)
    if (Word(a + at) != Word(b + at)) return false;
  return Word(a + size - 8) == Word(b + size - 8);  // the last eight, overlapping
}

}  // namespace

uint32_t VariableStore::Hash(std::string_view name) {
  // Eight bytes at a time, each word mixed in by a multiplication, the whole mixed once more
  // at the end; the last eight bytes of a name of eight or more overlap the word before them
  // rather than being copied one by one.
  uint64_t h = 0x9E3779B97F4A7C15u ^ name.size();
  const std::size_t size = name.size();
  const char* const p = name.data();
  if (size >= 8) {
    for (std::size_t at = 0; at + 8 < size; at += 8) h = (h ^ Word(p + at)) * 0xFF51AFD7ED558CCDu;
    h = (h ^ Word(p + size - 8)) * 0xFF51AFD7ED558CCDu;
  } else if (size > 0) {
    uint64_t word = 0;
    for (std::size_t at = 0; at < size; ++at) word |= uint64_t{static_cast<unsigned char>(p[at])} << (8 * at);
    h = (h ^ word) * 0xFF51AFD7ED558CCDu;
  }
  h ^= h >> 32;
  h *= 0xC4CEB9FE1A85EC53u;
  h ^= h >> 29;
  return static_cast<uint32_t>(h >> 32);
}

inline bool VariableStore::NameIs(uint32_t n, std::string_view name) const {
  const std::string& prefix = prefixes_[records_[n].prefix];
  const std::size_t suffixLength = SuffixLength(n);
  return prefix.size() + suffixLength == name.size() && SameBytes(prefix.data(), name.data(), prefix.size()) &&
         SameBytes(names_.data() + records_[n].suffix, name.data() + prefix.size(), suffixLength);
}

uint32_t VariableStore::Lookup(std::string_view name, uint32_t hash, std::size_t* freePlace) const {
  if (index_.empty()) return kNone;
  const std::size_t mask = index_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const uint64_t slot = index_[i];
    if (slot == 0) {
      if (freePlace != nullptr) *freePlace = i;
      return kNone;
    }
    if (static_cast<uint32_t>(slot >> 32) != hash) continue;
    const uint32_t n = static_cast<uint32_t>(slot) - 1;
    if (NameIs(n, name)) return n;
  }
}


void VariableStore::KeepName(Record& r, std::string_view name) {
  // A name that does not go on with the last one's prefix may share a new one with the last name.
  const std::string& current = prefixes_[currentPrefix_];
  if (currentPrefix_ == 0 || name.size() < current.size() || !SameBytes(name.data(), current.data(), current.size()))
    ChoosePrefix(name);
  const std::size_t shared = prefixes_[currentPrefix_].size();
  r.prefix = currentPrefix_;
  r.suffix = static_cast<uint32_t>(names_.size());
  names_.Append(name.data() + shared, name.size() - shared);
}

void VariableStore::ChoosePrefix(std::string_view name) {
  std::string last;
  if (!records_.empty()) {
    const uint32_t n = static_cast<uint32_t>(records_.size() - 1);
    last.assign(prefixes_[records_[n].prefix]).append(names_.data() + records_[n].suffix, SuffixLength(n));
  }
  const std::size_t common = static_cast<std::size_t>(
      std::mismatch(name.begin(), name.end(), last.begin(), last.end()).first - name.begin());
  currentPrefix_ = 0;
  if (common >= kShortestPrefix && prefixes_.size() <= UINT16_MAX) {
    prefixes_.emplace_back(name.substr(0, common));
    currentPrefix_ = static_cast<uint16_t>(prefixes_.size() - 1);
  }
}

void VariableStore::NameBytes::Reserve(std::size_t more) {
  const std::size_t capacity = std::max<std::size_t>({capacity_ * 2, size_ + more, 4096});
  auto grown = std::make_unique_for_overwrite<char[]>(capacity);
  if (size_ > 0) std::memcpy(grown.get(), bytes_.get(), size_);
  bytes_ = std::move(grown);
  capacity_ = capacity;
}

void VariableStore::Grow() {
  // Four times the places at each growth: a large start grows its index a few times only.
  std::vector<uint64_t> grown(index_.empty() ? 1024 : index_.size() * 4, 0);
  const std::size_t mask = grown.size() - 1;
  for (const uint64_t slot : index_) {
    if (slot == 0) continue;
    std::size_t i = static_cast<std::size_t>(slot >> 32) & mask;
    while (grown[i] != 0) i = (i + 1) & mask;
    grown[i] = slot;
  }
  index_.swap(grown);
}

namespace {

bool IsReal(VarType type) { return type == VarType::R4 || type == VarType::R8 || type == VarType::Date; }

// A free place in `list`, or a new one at its end.
template <class List>
uint32_t PlaceIn(List& list, std::vector<uint32_t>& free) {
  if (free.empty()) {
    list.emplace_back();
    return static_cast<uint32_t>(list.size() - 1);
  }
  const uint32_t place = free.back();
  free.pop_back();
  return place;
}

}  // namespace

void VariableStore::DropOutOfLine(Record& r) {
  if (r.type == VarType::String) {
    std::string().swap(texts_[r.text]);
    freeTexts_.push_back(r.text);
  } else if (IsReal(r.type)) {
    freeReals_.push_back(r.real);
  }
}

void VariableStore::StoreOther(Record& r, const Variant& value) {
  const bool inPlace = InPlace(r.type);
  switch (value.type()) {
    case VarType::I2: case VarType::I4: case VarType::Bool: case VarType::UI1:
      if (!inPlace) DropOutOfLine(r);
      r.integer = value.integer();
      break;
    case VarType::R4: case VarType::R8: case VarType::Date:
      if (!IsReal(r.type)) {
        DropOutOfLine(r);
        r.real = PlaceIn(reals_, freeReals_);
      }
      reals_[r.real] = value.real();
      break;
    case VarType::String:
      if (r.type != VarType::String) {
        DropOutOfLine(r);
        r.text = PlaceIn(texts_, freeTexts_);
      }
      texts_[r.text] = value.text();
      break;
    default:  // Empty, Null: the kind alone
      DropOutOfLine(r);
      r.integer = 0;
      break;
  }
  r.type = value.type();
}

void VariableStore::Assign(std::string_view name, const Variant& value) {
  // A start writes its groups of variables again in the order of their first writes: the
  // record after the one written last is tried before the name is looked up.
  if (next_ < records_.size() && NameIs(next_, name)) {
    Store(records_[next_], value);
    ++next_;
    return;
  }
  const uint32_t hash = Hash(name);
  // At most three quarters of the places are taken.
  if ((records_.size() + 1) * 4 > index_.size() * 3) Grow();
  std::size_t place = 0;
  if (const uint32_t n = Lookup(name, hash, &place); n != kNone) {
    Store(records_[n], value);
    next_ = n + 1;
    return;
  }
  Record r{};
  r.type = VarType::Empty;
  KeepName(r, name);
  Store(r, value);
  records_.push_back(r);
  index_[place] = uint64_t{hash} << 32 | static_cast<uint32_t>(records_.size());
  next_ = static_cast<uint32_t>(records_.size());
}

Variant VariableStore::ValueOf(const Record& r) const {
  switch (r.type) {
    case VarType::Null: return Variant::Null();
    case VarType::I2: return Variant::I2(static_cast<int16_t>(r.integer));
    case VarType::I4: return Variant::I4(r.integer);
    case VarType::Bool: return Variant::Bool(r.integer != 0);
    case VarType::UI1: return Variant::UI1(static_cast<uint8_t>(r.integer));
    case VarType::R4: return Variant::R4(static_cast<float>(reals_[r.real]));
    case VarType::R8: return Variant::R8(reals_[r.real]);
    case VarType::Date: return Variant::Date(reals_[r.real]);
    case VarType::String: return Variant::String(texts_[r.text]);
    default: return Variant();
  }
}

std::optional<Variant> VariableStore::Find(std::string_view name) const {
  const uint32_t n = Lookup(name, Hash(name));
  if (n == kNone) return std::nullopt;
  return ValueOf(records_[n]);
}

}  // namespace startscreen::host
