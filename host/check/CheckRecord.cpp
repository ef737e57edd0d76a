/*
 * Each function here appends to one list of the report and needs nothing from the others. Paths
 * come in as the start's copy knows them, and the PathMaps lead from there to the original file or
 * to a name for display. Files are read whole into memory when the function is called, so sizes,
 * hashes and contents describe that moment, not the moment the start read them. A path with no
 * regular file behind it adds no row.
 */
#include "host/check/CheckRecord.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "host/embedded/Trace.h"
#include "host/report/Sha256.h"
#include "hosting/Utf8Path.h"
#include "runtime/Cp1252.h"

namespace startscreen::host {

namespace {

namespace fs = std::filesystem;

// The bytes of a regular file; none for anything else, which is never opened.
std::optional<std::string> Bytes(const std::string& path) {
  // With an error_code the test does not throw; a path that cannot be examined counts as no
  // regular file.
  std::error_code ec;
  if (path.empty() || !fs::is_regular_file(PathOf(path), ec)) return std::nullopt;
  std::ifstream in(PathOf(path), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

// A name without its number at the end and the ">" after it: the run it belongs to.
std::string_view Stem(std::string_view name) {
  size_t end = name.size();
  if (end > 0 && name[end - 1] == '>') --end;
  size_t digits = end;
  while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1]))) --digits;
  // "Ab<12>" gives "Ab<" and "Ab7" gives "Ab". A name without digits at its end, or made of digits
  // alone, gives an empty stem and so belongs to no run.
  return digits < end ? name.substr(0, digits) : std::string_view();
}

}  // namespace

void AddFilesRead(CheckReport& report, const std::set<std::string>& read, const PathMap& original,
                  const PathMap& relative) {
  std::set<std::string> seen;
  for (const std::string& path : read) {
    const std::string file = original(path);
    const std::optional<std::string> bytes = Bytes(file);
    if (!bytes) continue;  // made by the start, or never there
    const std::string name = relative(path);
    // Two spellings of a path can lead to the same name; the first one makes the row.
    if (!seen.insert(name).second) continue;
    report.filesRead.push_back({name, bytes->size(), Sha256Hex(*bytes)});
  }
  std::sort(report.filesRead.begin(), report.filesRead.end(),
            [](const FileRead& a, const FileRead& b) { return a.file < b.file; });
}

void AddVariantsNotPresent(CheckReport& report, const std::vector<FileWrite>& writes,
                           const std::map<std::string, std::string>& failedCopies, const PathMap& relative) {
  for (const FileWrite& w : writes) {
    // A copy that failed for another reason than an absent source is no missing variant.
    if (w.kind != FileWrite::Kind::Copy || w.ok || !w.absent) continue;
    // The write is known by its target, and failedCopies leads from the target back to the source.
    const auto from = failedCopies.find(w.path);
    if (from == failedCopies.end()) continue;
    const std::string name = relative(from->second);
    if (std::find(report.variantsNotPresent.begin(), report.variantsNotPresent.end(), name) ==
        report.variantsNotPresent.end())
      report.variantsNotPresent.push_back(name);
  }
}

void AddChanges(CheckReport& report, const std::vector<FileChange>& changes, const PathMap& label,
                const PathMap& original) {
  for (const FileChange& change : changes) {
    if (change.kind != FileChange::Kind::Changed) continue;
    const std::optional<std::string> before = Bytes(original(change.path)), after = Bytes(change.path);
    if (!before || !after) continue;
    report.changes.push_back({label(change.path), *before, *after});
  }
}

void AddValues(CheckReport& report, const VariableStore& variables, bool showSecrets) {
  variables.ForEach([&](const std::string& name, const Variant& value) {
    Json shown = TraceValue(name, value, showSecrets);
    const std::string utf8 = Cp1252ToUtf8(name);
    if (!report.values.empty()) {
      TransferredValue& last = report.values.back();
      const std::string_view stem = Stem(utf8);
      // Only the last row is compared, so a different value ends the run. A<1>, A<2> and A<3> all
      // holding 0 make one row with count 3 and lastName A<3>; if A<2> holds 5, they make three
      // rows. Gaps in the numbering do not matter.
      if (!stem.empty() && stem == Stem(last.name) && last.value.Dump() == shown.Dump()) {
        last.lastName = utf8;
        ++last.count;
        return;
      }
    }
    report.values.push_back({utf8, "", 1, std::move(shown)});
  });
}

}  // namespace startscreen::host
