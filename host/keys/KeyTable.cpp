#include "host/keys/KeyTable.h"

#include "config/KeyFacts.h"
#include "host/keys/KeyRows.h"
#include "runtime/Cp1252.h"

namespace startscreen::host {

namespace {

bool Describes(const KeyFacts& facts, const EntryRow& row) {
  return EqualIgnoringCase(facts.file, row.file) && EqualIgnoringCase(facts.section, row.section) &&
         EqualIgnoringCase(facts.key, row.key);
}

}  // namespace

const KeyFacts* ReferenceAt(size_t place) {
  const auto reference = KeyReference();
  return place < reference.size() ? reference[place] : nullptr;
}

const ProjectKeys& ProjectKeyTable() {
  // Made once and kept to the process's end, which need not take it apart again.
  static const ProjectKeys& table = *[] {
    auto* keys = new ProjectKeys(WrittenProjectKeys());
    // An entry whose reference moved in the core since the rows were written finds it again.
    for (EntryRow& row : keys->entries)
      if (!row.facts || !Describes(*row.facts, row)) row.facts = FindKeyFacts(row.file, row.section, row.key);
    return keys;
  }();
  return table;
}

bool NameMatches(const std::string& pattern, std::string_view name) { return NameMatchesPattern(pattern, name); }

const EntryRow* FindEntryRow(const ProjectKeys& files, const std::string& file, const std::string& section,
                             const std::string& key) {
  for (const EntryRow& row : files.entries) {
    if (!row.write && EqualIgnoringCase(row.file, file) && NameMatches(row.section, section) && NameMatches(row.key, key)) return &row;
  }
  return nullptr;
}

}  // namespace startscreen::host
