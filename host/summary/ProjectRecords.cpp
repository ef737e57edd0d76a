#include "host/summary/ProjectRecords.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>
#include <vector>

#include "config/IniLines.h"
#include "hosting/Split.h"
#include "hosting/Utf8Path.h"
#include "pictures/PictureTotals.h"
#include "runtime/Cp1252.h"

namespace startscreen::host {

namespace {

namespace fs = std::filesystem;

// The bytes of a file found in a folder's listing or by its name; empty for anything that is
// not a file that can be read (a folder of the name, say). The listing knows most entries'
// kinds already, so only a link costs a look at what it leads to.
std::string Slurp(const fs::directory_entry& entry) {
  std::error_code ec;
  if (!entry.is_regular_file(ec)) return "";
  std::ifstream in(entry.path(), std::ios::binary);
  std::string bytes;
  char chunk[16 * 1024];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) bytes.append(chunk, static_cast<size_t>(in.gcount()));
  return bytes;
}

// A folder's entries by name as the control finds them, without regard to letter case. The
// name as it is spelt is tried first; the folder is listed only when that name is not there,
// and at most once, however many names are looked for.
class CaselessFolder {
 public:
  explicit CaselessFolder(fs::path at) : at_(std::move(at)) {}

  std::optional<fs::directory_entry> Find(const std::string& name) {
    std::error_code ec;
    if (!listed_) {
      fs::directory_entry exact(at_ / PathOf(name), ec);
      if (!ec && exact.exists(ec)) return exact;
      listed_ = true;
      for (fs::directory_iterator it(at_, ec), end; !ec && it != end; it.increment(ec)) entries_.push_back(*it);
    }
    // The name as spelt, if it leads somewhere, else the first entry of the name in any case.
    for (const fs::directory_entry& entry : entries_)
      if (entry.path().filename() == PathOf(name) && entry.exists(ec)) return entry;
    for (const fs::directory_entry& entry : entries_)
      if (SameNameIgnoringCase(Utf8Of(entry.path().filename()), name)) return entry;
    return std::nullopt;
  }

 private:
  fs::path at_;
  bool listed_ = false;
  std::vector<fs::directory_entry> entries_;
};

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
  CaselessFolder folder(PathOf(project));
  // The totals by the journal's own line rule: the date line, then one line a picture.
  if (const std::optional<fs::directory_entry> totals = folder.Find("PicChange.Log")) {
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
  if (const std::optional<fs::directory_entry> journal = folder.Find("Pics.Log")) {
    f.picsLog = true;
    f.picsLogBytes = fs::file_size(journal->path(), ec);
  }
  // The start record by the INI line rule the start reads its files with; names are matched
  // as the profile functions match them, without regard to letter case or blanks around them.
  std::optional<fs::directory_entry> info;
  if (const std::optional<fs::directory_entry> parameters = folder.Find("Parameter"))
    info = CaselessFolder(parameters->path()).Find("Info.ini");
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
