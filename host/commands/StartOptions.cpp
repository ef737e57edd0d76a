/*
 * Turns the texts of a start's options into checked values. The Set functions each take one
 * option's text and store the result in StartArguments or RecordedStart, throwing UsageError for a
 * text they reject. FinishMachine and FinishRecording come after them, since they fill in defaults
 * and compare options that may have been given in any order. ReadyToStart is the last step before
 * a run and reports to a stream instead of throwing. The project, drive and module paths given by
 * the user pass through HostPath before they are stored.
 */
#include "host/commands/StartOptions.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iterator>

#include "host/commands/StopRequests.h"
#include "host/embedded/EmbeddedHost.h"
#include "hosting/Split.h"
#include "hosting/Utf8Path.h"
#include "module/ResolutionClasses.h"
#include "runtime/Calendar.h"
#include "runtime/Cp1252.h"
#include "runtime/WindowsPaths.h"

namespace startscreen::host {

namespace {

namespace fs = std::filesystem;

constexpr double kMaxPixels = 100000;       // a side of the screen
constexpr double kMaxTwipsPerPixel = 1440;  // one pixel an inch
constexpr double kMaxTwips = 1e9;           // a side of the control

// A decimal number from `low` to `high`. NaN, infinity and every text out of the range fail
// here, before any caller converts the value to a narrower type.
bool ParseNumber(const std::string& text, double low, double high, double& value) {
  const char* end = text.data() + text.size();
  double parsed = 0;
  // from_chars takes neither leading spaces nor a plus sign, but the general format reads 1e3 as
  // 1000. The number must use up the whole text, so 12px fails. parsed stays local until all tests
  // have passed, and on failure value keeps what it had.
  auto [ptr, ec] = std::from_chars(text.data(), end, parsed, std::chars_format::general);
  if (ec != std::errc() || ptr != end || text.empty() || !std::isfinite(parsed)) return false;
  if (!(parsed >= low && parsed <= high)) return false;
  value = parsed;
  return true;
}

// WxH, each above 0 and at most `high`.
bool ParseSize(const std::string& text, double high, double& w, double& h) {
  // Splits at the first x of either case: 800x600 gives 800 and 600, while 800x600x2 fails because
  // 600x2 is no number. ParseNumber's range includes 0, hence the separate tests above 0. w may
  // already be changed when h turns out bad, so callers must not use either after false.
  const size_t x = text.find_first_of("xX");
  return x != std::string::npos && ParseNumber(text.substr(0, x), 0, high, w) &&
         ParseNumber(text.substr(x + 1), 0, high, h) && w > 0 && h > 0;
}

bool ParseDateTime(const std::string& text, LocalDateTime& t) {
  int y, mo, d, h, mi, s;
  char tail;
  // The final %c catches text after the seconds: a complete match converts six fields, one with a
  // tail seven, and a shorter text fewer.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6)
    return false;
  // %2d also reads a minus sign, so the hour, minute and second need a lower bound too.
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59 || h < 0 || mi < 0 || s < 0)
    return false;
  // A day past the month's end runs into the next month, so it comes back as another date.
  int year = 0, month = 0, day = 0;
  CivilFromDays(DaysFromCivil(y, mo, d), year, month, day);
  // For example, 2010-02-30 comes back as 2010-03-02 and is refused. Years below 100 are refused
  // as well.
  if (year != y || month != mo || day != d || y < 100) return false;
  t = {y, mo, d, h, mi, s};
  return true;
}

// Compares the text with itself after a round trip: a character that the code page lacks does not
// survive it, so the two differ.
bool IsCp1252(const std::string& utf8) { return Cp1252ToUtf8(Utf8ToCp1252(utf8)) == utf8; }

// The control names its files in Windows-1252. A folder whose path it cannot carry would reach
// it with "?" letters, which name other files (a sibling folder named with "?"), so such a
// path is refused before anything is read or written.
const std::string& Cp1252Path(const std::string& what, const std::string& path) {
  if (!IsCp1252(path))
    throw UsageError{what + " '" + path + "' holds characters that Windows-1252 cannot carry, "
                     "so the control could not name its files"};
  // This is the caller's own string, so the reference is good only as long as the argument;
  // HostPath copies it into its return value.
  return path;
}

// A folder or file of the command line as the host names it: absolute, normalized, its root
// kept (AbsolutePath), and one the control can name.
std::string HostPath(const std::string& what, const std::string& path) {
  const std::optional<std::string> absolute = AbsolutePath(path);
  if (!absolute)
    throw UsageError{what + " '" + path + "' names a device or a server without a share, not a folder of files"};
  return Cp1252Path(what, *absolute);
}

// The events by their names in --events, and whether they take an argument.
struct EventName {
  const char* name;
  HostEvent::Kind kind;
  bool argument;
};
// ParseEvent takes both the kind and the argument rule from this table. A new kind with an
// argument also needs a branch there, or its argument is checked for presence and then dropped.
constexpr EventName kEventNames[] = {
    {"show", HostEvent::Kind::Show, false},   {"click", HostEvent::Kind::Click, true},
    {"tick", HostEvent::Kind::Tick, true},    {"wait", HostEvent::Kind::Wait, true},
    {"resize", HostEvent::Kind::Resize, true}, {"state", HostEvent::Kind::State, false},
    {"terminate", HostEvent::Kind::Terminate, false},
};

bool Listed(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

HostEvent ParseEvent(const std::string& text) {
  HostEvent e;
  const size_t colon = text.find(':');
  // Without a colon the position is npos, and substr takes the whole text as the kind.
  const std::string kind = text.substr(0, colon);
  const std::string arg = colon == std::string::npos ? "" : text.substr(colon + 1);
  const auto named = std::find_if(std::begin(kEventNames), std::end(kEventNames),
                                  [&](const EventName& n) { return kind == n.name; });
  if (named == std::end(kEventNames)) throw UsageError{"unknown event '" + text + "' in --events"};
  e.kind = named->kind;
  const bool needsArg = named->argument;
  // The two flags are equal in just the bad cases: an argument is needed and missing, as in
  // "click", or present and not wanted, as in "show:1".
  if (needsArg == arg.empty() && (needsArg || colon != std::string::npos))
    throw UsageError{"event '" + text + "' " + (needsArg ? "needs an argument" : "takes no argument")};
  if (e.kind == HostEvent::Kind::Click) {
    if (!Listed(EmbeddedHost::ClickTargets(), arg))
      throw UsageError{"unknown click target '" + arg + "'" + DidYouMean(arg, EmbeddedHost::ClickTargets())};
    e.name = arg;
  } else if (e.kind == HostEvent::Kind::Tick) {
    // The count after the star is optional. Without it the whole argument is the timer's name, and
    // e.number keeps the default of HostEvent.
    const size_t star = arg.find('*');
    e.name = arg.substr(0, star);
    if (!Listed(EmbeddedHost::TimerNames(), e.name))
      throw UsageError{"unknown timer '" + e.name + "'" + DidYouMean(e.name, EmbeddedHost::TimerNames())};
    if (star != std::string::npos &&
        (!ReadWholeNumber(arg.substr(star + 1), e.number) || e.number < 0 || e.number > kMaxTicks))
      throw UsageError{"bad tick count in '" + text + "' (want 0 to " + std::to_string(kMaxTicks) + ")"};
  } else if (e.kind == HostEvent::Kind::Wait) {
    if (!ReadDuration(arg, false, e.number))
      throw UsageError{"bad wait '" + text + "' (want milliseconds from 0 to " + std::to_string(kMaxDurationMs) + ")"};
  } else if (e.kind == HostEvent::Kind::Resize) {
    double w, h;
    // Fractions of a twip pass here, whereas SetScreen insists on whole pixels.
    if (!ParseSize(arg, kMaxTwips, w, h)) throw UsageError{"bad resize '" + text + "' (want WxH in twips)"};
    e.width = static_cast<float>(w);
    e.height = static_cast<float>(h);
  }
  return e;
}

// The path with every link and ".." resolved as far as it exists.
fs::path Resolved(const std::string& path) {
  std::error_code ec;
  // Each step has a fallback: a path that AbsolutePath refuses is used as written, and one that
  // cannot be resolved stays absolute. RefuseOutputInside thus has a path to compare in either
  // case.
  const std::string absolute = AbsolutePath(path).value_or(path);
  fs::path resolved = WeaklyCanonicalPath(PathOf(absolute), ec);
  return ec ? PathOf(absolute) : resolved;
}

bool Inside(const fs::path& path, const fs::path& folder) {
  // The comparison is purely textual, so both paths must be resolved first. Against /a, the path
  // /a/b gives "b" and is inside, /ab gives "../ab" and is not. The folder itself gives "." and
  // counts as inside; an empty result means that no relative path exists, as between two Windows
  // drives.
  const fs::path relative = path.lexically_relative(folder);
  return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

std::string DesignScreen() {
  return std::to_string(kDesignResolution.width) + "x" + std::to_string(kDesignResolution.height);
}

bool ReadDuration(const std::string& text, bool seconds, int64_t& ms) {
  if (seconds) {
    double s = 0;
    // The limit is divided by 1000 so that both units share the same longest duration.
    if (!ParseNumber(text, 0, static_cast<double>(kMaxDurationMs) / 1000.0, s)) return false;
    // The cast cuts off what is below a millisecond: 1.2345 seconds become 1234.
    ms = static_cast<int64_t>(s * 1000);
    return true;
  }
  int64_t value = 0;
  if (!ReadWholeNumber(text, value) || value < 0 || value > kMaxDurationMs) return false;
  ms = value;
  return true;
}

void SetDrive(StartArguments& s, const std::string& v) {
  // The length test must come first, as it guards v[0] and v[1]; it also refuses an empty folder,
  // as in "C=". The cast is needed because isalpha is undefined for negative char values.
  if (v.size() < 3 || v[1] != '=' || !std::isalpha(static_cast<unsigned char>(v[0])))
    throw UsageError{"--drive wants X=DIR, got '" + v + "'"};
  // The letter is stored in upper case, so c=DIR and C=DIR set the same entry, the later one wins,
  // and FinishMachine finds it under 'C'.
  s.host.drives[UpperDriveLetter(v[0])] = HostPath("the folder of drive " + v.substr(0, 1), v.substr(2));
}

void SetModule(StartArguments& s, const std::string& v) {
  // FinishMachine reads an empty modulePath as no choice made, so an empty value is turned down
  // here.
  if (v.empty()) throw UsageError{"--module wants the path of the module file"};
  s.host.modulePath = HostPath("--module", v);
  s.moduleGiven = true;
}

void SetScreen(StartArguments& s, const std::string& v) {
  double w, h;
  // The sides are read as decimal numbers and then tested for being whole, so 8e2x600 passes and
  // 800.5x600 does not. The limit keeps both casts to int within range.
  if (!ParseSize(v, kMaxPixels, w, h) || w != std::floor(w) || h != std::floor(h))
    throw UsageError{"--screen wants WxH in whole pixels, at most 100000 each, got '" + v + "'"};
  s.host.screenWidth = static_cast<int>(w);
  s.host.screenHeight = static_cast<int>(h);
  s.screenGiven = true;
}

void SetTwipsPerPixel(StartArguments& s, const std::string& v) {
  double n;
  if (!ParseNumber(v, 0, kMaxTwipsPerPixel, n) || n <= 0)
    throw UsageError{"--twips-per-pixel wants a number above 0 and at most 1440, got '" + v + "'"};
  s.host.twipsPerPixel = static_cast<float>(n);
}

void SetText(StartArguments& s, const std::string& v) {
  // Only the first "=" separates: a=b=c sets the text of a to "b=c". The text may be empty, the
  // key may not.
  const size_t eq = v.find('=');
  if (eq == std::string::npos || eq == 0) throw UsageError{"--text wants KEY=TEXT, got '" + v + "'"};
  if (!IsCp1252(v)) throw UsageError{"--text '" + v + "' holds characters that Windows-1252 cannot carry"};
  s.host.texts[v.substr(0, eq)] = v.substr(eq + 1);
}

void SetNow(StartArguments& s, const std::string& v) {
  LocalDateTime t;
  if (!ParseDateTime(v, t)) throw UsageError{"--now wants \"YYYY-MM-DD HH:MM:SS\", got '" + v + "'"};
  s.host.now = t;
}

void SetUserMode(StartArguments& s, const std::string& v) {
  if (v == "true" || v == "1" || v == "yes") s.host.userMode = true;
  else if (v == "false" || v == "0" || v == "no") s.host.userMode = false;
  else throw UsageError{"--user-mode wants true or false, got '" + v + "'"};
  // Set for true and false alike, to tell an explicit choice from the default; RunContainerEvents
  // asks for it.
  s.userModeGiven = true;
}

void SetEvents(RecordedStart& r, const std::string& value) {
  std::vector<HostEvent> events;
  for (const std::string& e : Split(value, ',')) events.push_back(ParseEvent(e));
  bool terminated = false;
  for (const HostEvent& e : events) {
    // Two terminate events in a row are refused too. The flag needs to remember only the event
    // just before, since the first one after terminate already throws.
    if (terminated) throw UsageError{"--events: no event may follow terminate"};
    terminated = e.kind == HostEvent::Kind::Terminate;
  }
  // Stored only once the whole list has passed, and a second --events replaces the first instead
  // of adding to it.
  r.events = std::move(events);
}

void SetMaxSeconds(RecordedStart& r, const std::string& v) {
  if (!ReadDuration(v, true, r.maxMs))
    throw UsageError{"--max-seconds wants a number of seconds from 0 to " + std::to_string(kMaxDurationMs / 1000) +
                     ", got '" + v + "'"};
}

void FinishMachine(StartArguments& s, const std::string& command, const std::vector<std::string>& operands) {
  if (operands.empty() || operands[0].empty())
    throw UsageError{command + " needs a PROJECT folder (try startscreen " + command + " --help)"};
  if (operands.size() > 1)
    throw UsageError{"more than one PROJECT given ('" + operands[0] + "' and '" + operands[1] + "')"};
  HostOptions& o = s.host;
  // Both defaults below are built from the absolute project path, so it has to be set first. They
  // fill only what --drive and --module left open.
  o.project = HostPath("PROJECT", operands[0]);
  if (o.drives.count('C') == 0) o.drives['C'] = Utf8Of(PathOf(o.project) / "drive-c");
  if (o.modulePath.empty()) o.modulePath = Utf8Of(PathOf(o.project) / "Bin" / "StartScreen.ocx");
}

void FinishRecording(const StartArguments& s, const RecordedStart& r) {
  if (s.host.realtime && s.host.now)
    throw UsageError{"--now and --realtime exclude each other: real time runs on the system's clock"};
  RefuseSameFiles({{"--trace", &r.traceFile}, {"--vars", &r.varsFile}});
}

// Looks at each pair once. An empty path stands for an output not asked for and never clashes. The
// texts are compared as they stand, so two options that are both "-" are refused as well.
void RefuseSameFiles(std::initializer_list<std::pair<const char*, const std::string*>> outputs) {
  for (auto first = outputs.begin(); first != outputs.end(); ++first)
    for (auto other = first + 1; other != outputs.end(); ++other)
      if (!first->second->empty() && *first->second == *other->second)
        throw UsageError{std::string(first->first) + " and " + other->first + " name the same file '" +
                         *first->second + "'"};
}

void RefuseOutputInside(const StartArguments& s, const char* option, const std::string& path) {
  if (path.empty() || path == "-") return;
  // Output and folder are both resolved, so an output that leads into the folder through a link or
  // ".." is recognized. The project and the drives must be final by now, which is the work of
  // FinishMachine.
  const fs::path output = Resolved(path);
  const auto refuse = [&](const std::string& folder, const std::string& what) {
    if (Inside(output, Resolved(folder)))
      throw UsageError{std::string(option) + " '" + path + "' lies inside " + what + " '" + folder +
                       "', whose files it would replace: write it elsewhere"};
  };
  refuse(s.host.project, "the project");
  // A drive's folder may lie outside the project, so each one is tested by itself.
  for (const auto& [letter, folder] : s.host.drives) refuse(folder, std::string("the folder of drive ") + letter + ":");
}

bool ReadyToStart(StartArguments& s, std::ostream& err) {
  std::error_code ec;
  // With the error code, a path that cannot be examined counts as no folder instead of throwing.
  if (!fs::is_directory(PathOf(s.host.project), ec)) {
    err << "startscreen: PROJECT '" << s.host.project << "' is not a folder\n";
    return false;
  }
  // Must be set before the EmbeddedHost is built from these options, as it is how a stop signal
  // becomes visible to the host.
  s.host.stopRequested = [] { return StopSignal() != 0; };
  return true;
}

}  // namespace startscreen::host
