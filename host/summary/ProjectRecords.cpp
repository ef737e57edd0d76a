#include "host/summary/ProjectRecords.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string_view>

#include "config/IniLines.h"
#include "hosting/Split.h"
#include "hosting/Utf8Path.h"
#include "pictures/PictureTotals.h"
#include "runtime/Cp1252.h"

namespace startscreen::host {

namespace {

namespace fs = std::filesystem;

// A file or folder found by its name, with whether it is a file that can be read.
struct Found {
  fs::path path;
  bool regular = false;
};

// The bytes of a file found; empty for anything that is not a file that can be read (a
// folder of the name, say).
std::string Slurp(const Found& found) {
  if (!found.regular) return "";
  std::ifstream in(found.path, std::ios::binary);
  std::string bytes;
  size_t size = 0;
  while (in) {
    if (size == bytes.size()) bytes.resize(size + 4096);
    in.read(bytes.data() + size, static_cast<std::streamsize>(bytes.size() - size));
    size += static_cast<size_t>(in.gcount());
  }
  bytes.resize(size);
  return bytes;
}

// Finds each of the names in `folder` as the control finds its files, without regard to
// letter case. The name as it is spelt is tried first; the folder is listed only when a name
// is not there, and then once for all of them. The listing knows most entries' kinds already,
// so only a link costs a look at what it leads to.
void FindNames(const fs::path& folder, std::initializer_list<std::pair<const char*, std::optional<Found>*>> names) {
  std::error_code ec;
  bool missing = false;
  for (const auto& [name, found] : names) {
    fs::path exact = folder / PathOf(name);
    const fs::file_status status = fs::status(exact, ec);
    if (fs::exists(status))
      *found = Found{std::move(exact), fs::is_regular_file(status)};
    else
      missing = true;
  }
  if (!missing) return;
  // The first entry of a name in any case; the name as spelt is not there, or it would have
  // been found above.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = Utf8Of(it->path().filename());
    for (const auto& [name, found] : names) {
      std::error_code unreadable;
      if (!*found && SameNameIgnoringCase(entry, name)) *found = Found{it->path(), it->is_regular_file(unreadable)};
    }
  }
}

std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::string FindCaseless(const std::string& root, const std::string& relative) {
  fs::path at = PathOf(root);
  for (const std::string& part : Split(relative, '/')) {
    std::error_code ec;
    if (fs::exists(at / PathOf(part), ec)) { at /= PathOf(part); continue; }
    bool found = false;
    for (const auto& entry : fs::directory_iterator(at, ec)) {
      const std::string name = Utf8Of(entry.path().filename());
      if (SameNameIgnoringCase(name, part)) {
        at /= entry.path().filename();
        found = true;
        break;
      }
    }
    if (!found) return "";
  }
  return Utf8Of(at);
}

ProjectRecords ReadProjectRecords(const std::string& project) {
  ProjectRecords f;
  std::optional<Found> totals, journal, parameters, info;
  FindNames(PathOf(project), {{"PicChange.Log", &totals}, {"Pics.Log", &journal}, {"Parameter", &parameters}});
  // The totals by the journal's own line rule: the date line, then one line a picture.
  if (totals) {
    f.journal = true;
    const std::string content = Slurp(*totals);
    const PictureTotals read = ReadPictureTotals(content);
    if (read.firstLine.size() > 10) f.lastEntry = std::string(read.firstLine.substr(10));
    for (const PictureTotal& total : read.totals) {
      // A line without "=" names no picture; a count the fold keeps unread (beyond the
      // range) adds nothing.
      if (!total.named) continue;
      ++f.pictures;
      if (total.count && std::isfinite(f.changes + *total.count))
        f.changes += *total.count;
      else
        ++f.unreadCounts;
    }
  }
  std::error_code ec;
  if (journal) {
    f.picsLog = true;
    f.picsLogBytes = fs::file_size(journal->path, ec);
  }
  // The start record by the INI line rule the start reads its files with; names are matched
  // as the profile functions match them, without regard to letter case or blanks around them.
  if (parameters) FindNames(parameters->path, {{"Info.ini", &info}});
  bool general = false;
  if (info) {
    ReadIniLines(Slurp(*info), [&](const IniLine& line) {
      if (line.kind == IniLineKind::Section) general = EqualIgnoringCase(Trimmed(line.name), "General");
      if (line.kind != IniLineKind::Entry || !general) return true;
      const std::string_view key = Trimmed(line.name);
      if (EqualIgnoringCase(key, "StartTime")) f.startTime = Trimmed(line.value);
      if (EqualIgnoringCase(key, "StartDate")) f.startDate = Trimmed(line.value);
      return true;
    });
  }
  return f;
}

}  // namespace startscreen::host
