// The picture change journal on any PicChange.Log and Pics.Log: the totals it writes read
// back as the same totals at the next start, and a shortened Pics.Log holds only lines of the
// old one's end, in their order.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "control/StartScreen.h"
#include "host/embedded/EmbeddedHost.h"
#include "host/scratch/Scratch.h"
#include "pictures/Pictures.h"

namespace startscreen::fuzz {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kShortenAbove = 180000;
constexpr std::size_t kKept = 100001;

// Folds the journal once, with the clock at `now`.
void Fold(const fs::path& project, LocalDateTime now) {
  host::HostOptions options;
  options.project = project.string();
  options.drives['C'] = (project / "drive-c").string();
  options.now = now;
  options.environment["TEMPVISU"] = std::nullopt;  // no folder of this machine is touched
  options.environment["SERVICEPACKDIR"] = std::nullopt;
  host::EmbeddedHost host(options);
  host.Create();
  BilderLogKontrolle(host.control());
}

// The lines after the first, each with its line end: the totals without the last-entry time.
std::string Totals(const std::string& text) {
  const std::size_t end = text.find('\n');
  return end == std::string::npos ? std::string() : text.substr(end + 1);
}

std::vector<std::string> CrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// A count as the totals write it: decimal digits, a period and an exponent at most; never an
// infinity or a NaN.
bool CountText(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && text[i] == '-') ++i;
  const auto digits = [&] {
    const std::size_t from = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i > from;
  };
  if (!digits()) return false;
  if (i < text.size() && text[i] == '.' && (++i, !digits())) return false;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (!digits()) return false;
  }
  return i == text.size();
}

}  // namespace

void CheckJournal(std::string_view input) {
  const std::vector<std::string> parts = Parts(input, 3);
  const host::ScratchFolder scratch("startscreen-fuzz-");
  const fs::path project = fs::path(scratch.path()) / "project";
  fs::create_directories(project / "Parameter");
  const fs::path totals = project / "PicChange.Log";
  const fs::path journalFile = project / "Pics.Log";

  std::string journal = parts.size() == 1 ? parts[0] : parts[1];
  if (parts.size() == 3 && !parts[2].empty() && !journal.empty()) {
    // A long journal from a short input: its lines over and over, past the length at which
    // it is shortened.
    const std::size_t length = kShortenAbove + static_cast<unsigned char>(parts[2][0]) * 700u;
    const std::string piece = journal;
    while (journal.size() <= length) journal += piece;
  }
  if (parts.size() > 1) WriteFile(totals, parts[0]);
  WriteFile(journalFile, journal);

  Fold(project, LocalDateTime{2010, 3, 7, 9, 5, 3});
  const std::string first = ReadFile(totals);
  // Each total is a count, or a line of the old totals kept as it was because its count could
  // not be read.
  for (const std::string& line : CrLfLines(Totals(first))) {
    const std::size_t equals = line.rfind('=');  // a name may hold "=", a count never
    if (equals != std::string::npos && CountText(std::string_view(line).substr(equals + 1))) continue;
    Expect(parts.size() > 1 && parts[0].find(line) != std::string::npos,
           "the totals hold the line '" + line + "', which is no count");
  }
  const std::string shortened = ReadFile(journalFile);
  if (journal.size() <= kShortenAbove) {
    Expect(shortened == journal, "a journal that is not too long changed");
  } else {
    Expect(shortened.size() < journal.size(), "a long journal was not shortened");
    std::size_t at = journal.size() - kKept;
    for (const std::string& line : CrLfLines(shortened)) {
      Expect(!line.empty(), "the shortened journal holds an empty line");
      const std::size_t found = journal.find(line, at);
      Expect(found != std::string::npos, "the shortened journal holds a line that is not of the old one's end");
      at = found + line.size();
    }
  }

  // The next start with nothing new in the journal reads the totals back as they were.
  WriteFile(journalFile, "");
  Fold(project, LocalDateTime{2010, 3, 8, 9, 5, 3});
  Expect(Totals(ReadFile(totals)) == Totals(first), "the totals changed when they were read back");
}

}  // namespace startscreen::fuzz
