/*
 * Turns the arguments of run, check and preview into a filled Command, or into a UsageError that
 * says what is wrong with them. ParseCommandLine answers requests for help and the version itself
 * and hands the rest to Parse, which walks the arguments once and lets its helpers throw at the
 * first bad value. Rules that tie several options together, and defaults that depend on the
 * project folder, wait until the walk is over, because options may come in any order. The thrown
 * error is caught in ParseCommandLine and handed back as a value.
 */
#include "host/commands/CommandLine.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <sstream>

#include "host/embedded/EmbeddedHost.h"
#include "host/commands/HelpTexts.h"
#include "hosting/Split.h"
#include "hosting/Utf8Path.h"
#include "runtime/Calendar.h"
#include "runtime/Cp1252.h"
#include "runtime/WindowsPaths.h"

namespace startscreen::host {

namespace {

namespace fs = std::filesystem;

// Also keeps the later conversion of a side to int within range.
constexpr double kMaxPixels = 100000;       // a side of the screen
constexpr double kMaxTwipsPerPixel = 1440;  // one pixel an inch
constexpr double kMaxTwips = 1e9;           // a side of the control

// The whole text has to be the number: an empty text, "12x" and "+5" all fail. For "12x" the value
// is already 12 when false comes back, so use it only after true.
bool ParseInt(const std::string& text, int64_t& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && !text.empty();
}

// A decimal number from `low` to `high`. NaN, infinity and every text out of the range fail
// here, before any caller converts the value to a narrower type.
bool ParseNumber(const std::string& text, double low, double high, double& value) {
  const char* end = text.data() + text.size();
  double parsed = 0;
  auto [ptr, ec] = std::from_chars(text.data(), end, parsed, std::chars_format::general);
  // from_chars accepts "inf" and "nan" as numbers, hence the separate test for a finite value.
  // Unlike ParseInt, this leaves the caller's value alone on failure.
  if (ec != std::errc() || ptr != end || text.empty() || !std::isfinite(parsed)) return false;
  if (!(parsed >= low && parsed <= high)) return false;
  value = parsed;
  return true;
}

// WxH, each above 0 and at most `high`.
bool ParseSize(const std::string& text, double high, double& w, double& h) {
  // The first x splits the text, so "1024x768" gives 1024 and 768, while a second x stays in the
  // height and makes it fail. ParseNumber lets 0 through as its lower bound, which is why both
  // sides are tested once more.
  const size_t x = text.find_first_of("xX");
  return x != std::string::npos && ParseNumber(text.substr(0, x), 0, high, w) &&
         ParseNumber(text.substr(x + 1), 0, high, h) && w > 0 && h > 0;
}

// Only these spellings count, in lower case; "True" is refused and leaves the value as it was.
bool ParseBool(const std::string& text, bool& value) {
  if (text == "true" || text == "1" || text == "yes") { value = true; return true; }
  if (text == "false" || text == "0" || text == "no") { value = false; return true; }
  return false;
}

bool ParseDateTime(const std::string& text, LocalDateTime& t) {
  int y, mo, d, h, mi, s;
  char tail;
  // The extra %c catches text after the seconds: it would make the count 7 instead of 6. The
  // widths keep each field to a few digits, so none can overflow an int.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6)
    return false;
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59 || h < 0 || mi < 0 || s < 0)
    return false;
  // A day past the month's end runs into the next month, so it comes back as another date.
  int year = 0, month = 0, day = 0;
  // So 2023-02-30 comes back as 2023-03-02 and is refused, while 2024-02-29 comes back unchanged.
  CivilFromDays(DaysFromCivil(y, mo, d), year, month, day);
  if (year != y || month != mo || day != d || y < 100) return false;
  t = {y, mo, d, h, mi, s};
  return true;
}

// A character without a Windows-1252 code does not survive the way there and back, so the two
// texts differ.
bool IsCp1252(const std::string& utf8) { return Cp1252ToUtf8(Utf8ToCp1252(utf8)) == utf8; }

// The control names its files in Windows-1252. A folder whose path it cannot carry would reach
// it with "?" letters, which name other files (a sibling folder named with "?"), so such a
// path is refused before anything is read or written.
const std::string& Cp1252Path(const std::string& what, const std::string& path) {
  // The result refers to the caller's own string and is good only as long as that string lives;
  // HostPath copies it into its return value.
  if (!IsCp1252(path))
    throw UsageError{what + " '" + path + "' holds characters that Windows-1252 cannot carry, "
                     "so the control could not name its files"};
  return path;
}

// A folder or file of the command line as the host names it: absolute, normalized, its root
// kept (AbsolutePath), and one the control can name.
std::string HostPath(const std::string& what, const std::string& path) {
  const std::optional<std::string> absolute = AbsolutePath(path);
  if (!absolute)
    throw UsageError{what + " '" + path + "' names a device or a server without a share, not a folder of files"};
  // The absolute path is tested, not the one typed, so a plain relative name is refused too when
  // the current folder's path holds such characters.
  return Cp1252Path(what, *absolute);
}

// The events by their names in --events, and whether they take an argument.
struct EventName {
  const char* name;
  HostEvent::Kind kind;
  bool argument;
};
// ParseEvent compares these names exactly and takes from the last field whether an argument must
// follow. An event that takes one also needs its own branch there to read it.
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
  // Only the first colon separates name and argument; without a colon the whole text is the name.
  const std::string kind = text.substr(0, colon);
  const std::string arg = colon == std::string::npos ? "" : text.substr(colon + 1);
  const auto named = std::find_if(std::begin(kEventNames), std::end(kEventNames),
                                  [&](const EventName& n) { return kind == n.name; });
  if (named == std::end(kEventNames)) throw UsageError{"unknown event '" + text + "' in --events"};
  e.kind = named->kind;
  const bool needsArg = named->argument;
  // Refuses "click" for its missing argument and "show:1" for having one.
  if (needsArg == arg.empty() && (needsArg || colon != std::string::npos))
    throw UsageError{"event '" + text + "' " + (needsArg ? "needs an argument" : "takes no argument")};
  if (e.kind == HostEvent::Kind::Click) {
    if (!Listed(EmbeddedHost::ClickTargets(), arg)) throw UsageError{"unknown click target '" + arg + "'"};
    e.name = arg;
  } else if (e.kind == HostEvent::Kind::Tick) {
    // "NAME*3" stands for three ticks of timer NAME. Without a star the whole argument is the name
    // and the number keeps its default; a star with nothing after it is refused, because ParseInt
    // fails on an empty text.
    const size_t star = arg.find('*');
    e.name = arg.substr(0, star);
    if (!Listed(EmbeddedHost::TimerNames(), e.name)) throw UsageError{"unknown timer '" + e.name + "'"};
    if (star != std::string::npos &&
        (!ParseInt(arg.substr(star + 1), e.number) || e.number < 0 || e.number > INT32_MAX))
      throw UsageError{"bad tick count in '" + text + "'"};
  } else if (e.kind == HostEvent::Kind::Wait) {
    // As long as --max-seconds allows at most, so that the end of the wait stays a number.
    if (!ParseInt(arg, e.number) || e.number < 0 || e.number > kMaxWaitMs) throw UsageError{"bad wait '" + text + "'"};
  } else if (e.kind == HostEvent::Kind::Resize) {
    double w, h;
    if (!ParseSize(arg, kMaxTwips, w, h)) throw UsageError{"bad resize '" + text + "' (want WxH in twips)"};
    // The limit of kMaxTwips keeps both sides well inside the range of float, though large ones
    // may be rounded.
    e.width = static_cast<float>(w);
    e.height = static_cast<float>(h);
  }
  return e;
}

// The container's options go together, and only where the system's ActiveX host window is.
void CheckContainerOptions(const Command& c) {
  // Tested before the early return below, which would otherwise let a screenshot without a
  // container pass.
  if (!c.screenshot.empty() && !c.container) throw UsageError{"--screenshot needs --container"};
  if (!c.container) return;
  if (c.action != Command::Action::Run) throw UsageError{"--container is an option of run"};
#ifndef _WIN32
  throw UsageError{"--container hosts StartScreen.ocx in the ActiveX host window of Windows (startscreen.exe)"};
#else
  if (c.options.now) throw UsageError{"--now and --container exclude each other: the container runs on the system's clock"};
#endif
}

Command Parse(const std::vector<std::string>& args) {
  Command c;
  c.name = args.at(0);
  // Anything but run and check becomes preview here, so the caller must have checked the name
  // first, and at(0) needs at least one argument.
  c.action = c.name == "run" ? Command::Action::Run : c.name == "check" ? Command::Action::Check : Command::Action::Preview;
  double maxSeconds = 60;
  size_t i = 1;
  // Moves the loop's own index on to the value, so that the loop's step then passes over it. The
  // next argument is taken whatever it looks like: "--vars --trace" names a file called --trace.
  auto value = [&](const std::string& option) -> std::string {
    if (i + 1 >= args.size()) throw UsageError{option + " needs a value"};
    return args[++i];
  };
  std::string project;
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Has to stand ahead of the branches below, since those for these options do not look at the
    // action themselves.
    if (c.action == Command::Action::Preview && (a == "--events" || a == "--realtime" || a == "--max-seconds" ||
                                                 a == "--trace" || a == "--vars" || a == "--show-secrets"))
      throw UsageError{a + " does not apply to preview"};
    if (a == "--drive") {
      const std::string v = value(a);
      // Three characters are the least that can hold a letter, the equals sign and a folder, so
      // "C=" is refused.
      if (v.size() < 3 || v[1] != '=' || !std::isalpha(static_cast<unsigned char>(v[0])))
        throw UsageError{"--drive wants X=DIR, got '" + v + "'"};
      // The letter is stored in upper case, so c=DIR and C=DIR mean the same drive and the later
      // one wins.
      c.options.drives[UpperDriveLetter(v[0])] = HostPath("the folder of drive " + v.substr(0, 1), v.substr(2));
    } else if (a == "--module") {
      const std::string v = value(a);
      if (v.empty()) throw UsageError{"--module wants the path of the module file"};
      c.options.modulePath = HostPath("--module", v);
      // The path gets a default at the end if it is still empty, so afterwards only this flag
      // tells whether the user named the module.
      c.moduleGiven = true;
    } else if (a == "--container") {
      c.container = true;
    } else if (a == "--screenshot") {
      c.screenshot = value(a);
    } else if (a == "--screen") {
      double w, h;
      const std::string v = value(a);
      // ParseSize also takes fractions, so "1024.5x768" gets that far and is stopped by the
      // comparison with floor.
      if (!ParseSize(v, kMaxPixels, w, h) || w != std::floor(w) || h != std::floor(h))
        throw UsageError{"--screen wants WxH in whole pixels, at most 100000 each, got '" + v + "'"};
      c.options.screenWidth = static_cast<int>(w);
      c.options.screenHeight = static_cast<int>(h);
      c.screenGiven = true;
    } else if (a == "--twips-per-pixel") {
      double n;
      const std::string v = value(a);
      if (!ParseNumber(v, 0, kMaxTwipsPerPixel, n) || n <= 0) throw UsageError{"--twips-per-pixel wants a number above 0 and at most 1440, got '" + v + "'"};
      c.options.twipsPerPixel = static_cast<float>(n);
    } else if (a == "--window") {
      c.options.windows.push_back(value(a));
    } else if (a == "--text") {
      const std::string v = value(a);
      const size_t eq = v.find('=');
      // The first equals sign ends the key, so "A=b=c" sets A to "b=c". An empty text is allowed,
      // an empty key is not.
      if (eq == std::string::npos || eq == 0) throw UsageError{"--text wants KEY=TEXT, got '" + v + "'"};
      if (!IsCp1252(v)) throw UsageError{"--text '" + v + "' holds characters that Windows-1252 cannot carry"};
      c.options.texts[v.substr(0, eq)] = v.substr(eq + 1);
    } else if (a == "--reject-write") {
      c.options.rejectWrites.insert(value(a));
    } else if (a == "--events") {
      // Starts a fresh list, so a second --events replaces the first instead of adding to it. The
      // optional stays unset when the option is not given.
      c.events.emplace();
      for (const std::string& e : Split(value(a), ',')) c.events->push_back(ParseEvent(e));
      bool terminated = false;
      for (const HostEvent& e : *c.events) {
        // Looks at the event before this one, so terminate itself may stand last.
        if (terminated) throw UsageError{"--events: no event may follow terminate"};
        terminated = e.kind == HostEvent::Kind::Terminate;
      }
    } else if (a == "--max-seconds") {
      const std::string v = value(a);
      // The limit is kept in milliseconds and divided here, so the product taken at the end of
      // Parse stays within kMaxWaitMs.
      if (!ParseNumber(v, 0, kMaxWaitMs / 1000.0, maxSeconds)) throw UsageError{"--max-seconds wants a number of seconds from 0 to 1000000000, got '" + v + "'"};
    } else if (a == "--now") {
      LocalDateTime t;
      const std::string v = value(a);
      if (!ParseDateTime(v, t)) throw UsageError{"--now wants \"YYYY-MM-DD HH:MM:SS\", got '" + v + "'"};
      c.options.now = t;
    } else if (a == "--realtime") {
      c.options.realtime = true;
    } else if (a == "--user-mode") {
      const std::string v = value(a);
      if (!ParseBool(v, c.options.userMode)) throw UsageError{"--user-mode wants true or false, got '" + v + "'"};
      c.userModeGiven = true;
    } else if (a == "--trace") {
      c.traceFile = value(a);
    } else if (a == "--vars") {
      c.varsFile = value(a);
    } else if (a == "--json" && c.action == Command::Action::Check) {
      c.jsonFile = value(a);
      if (c.jsonFile.empty()) throw UsageError{"--json wants a file, or - for standard output"};
    } else if (a == "--run-programs" && c.action == Command::Action::Check) {
      c.runPrograms = true;
    } else if (a == "--report" && c.action == Command::Action::Check) {
      c.reportFile = value(a);
      if (c.reportFile.empty()) throw UsageError{"--report wants the path of the HTML file"};
    } else if (a == "--json" || a == "--run-programs" || a == "--report") {
      // Reached only outside check, whose own branches above have already taken these three; it
      // names the right command instead of calling the option unknown.
      throw UsageError{a + " is an option of check"};
    } else if ((a == "-o" || a == "--output") && c.action == Command::Action::Preview) {
      c.outputFile = value(a);
    } else if (a == "--resolution" && c.action == Command::Action::Preview) {
      c.resolution = value(a);
      if (c.resolution != "1280" && c.resolution != "1024" && c.resolution != "800" && c.resolution != "all")
        throw UsageError{"--resolution wants 1280, 1024, 800 or all, got '" + c.resolution + "'"};
    } else if (a == "--at" && c.action == Command::Action::Preview) {
      const std::string v = value(a);
      if (!ParseInt(v, c.atMs) || c.atMs < 0 || c.atMs > kMaxWaitMs) throw UsageError{"--at wants milliseconds, got '" + v + "'"};
    } else if (a == "--show-secrets") {
      c.options.showSecrets = true;
    } else if (a.size() > 1 && a[0] == '-') {
      // A lone "-" is too short to count as an option and falls through to the project folder.
      throw UsageError{"unknown option '" + a + "'"};
    } else if (project.empty()) {
      project = a;
    } else {
      throw UsageError{"more than one PROJECT given ('" + project + "' and '" + a + "')"};
    }
  }
  if (project.empty()) throw UsageError{c.name + " needs a PROJECT folder (try startscreen " + c.name + " --help)"};
  if (c.action == Command::Action::Preview && c.outputFile.empty()) throw UsageError{"preview needs -o FILE.svg"};
  // Tested after the loop so that the order of the two options does not matter.
  if (c.options.realtime && c.options.now)
    throw UsageError{"--now and --realtime exclude each other: real time runs on the system's clock"};
  CheckContainerOptions(c);
  // An empty path means the option was not given, so two unset outputs do not clash. The names are
  // compared as typed. The output of preview is not in the list because preview accepts none of
  // these four.
  const std::pair<const char*, const std::string*> outputs[] = {
      {"--trace", &c.traceFile}, {"--vars", &c.varsFile}, {"--json", &c.jsonFile}, {"--report", &c.reportFile}};
  for (size_t first = 0; first < std::size(outputs); ++first)
    for (size_t j = first + 1; j < std::size(outputs); ++j)
      if (!outputs[first].second->empty() && *outputs[first].second == *outputs[j].second)
        throw UsageError{std::string(outputs[first].first) + " and " + outputs[j].first + " name the same file '" +
                         *outputs[first].second + "'"};
  // Whole milliseconds, the rest cut off: 2.5 seconds become 2500, and the default of 60 becomes
  // 60000.
  c.maxMs = static_cast<int64_t>(maxSeconds * 1000);
  // Must come before the two defaults below, which are built on the absolute project path: for /p
  // they are /p/drive-c and /p/Bin/StartScreen.ocx. What they append is plain ASCII, so they need
  // no Windows-1252 check of their own.
  c.options.project = HostPath("PROJECT", project);
  if (c.options.drives.count('C') == 0) c.options.drives['C'] = Utf8Of(PathOf(c.options.project) / "drive-c");
  if (c.options.modulePath.empty())
    c.options.modulePath = Utf8Of(PathOf(c.options.project) / "Bin" / "StartScreen.ocx");
  return c;
}


// Falls back to the help of preview, so call it only with one of the three names.
const char* CommandHelp(const std::string& command) {
  return command == "run" ? kRunHelp : command == "check" ? kCheckHelp : kPreviewHelp;
}

}  // namespace

std::variant<Command, UsageError> ParseCommandLine(const std::vector<std::string>& args) {
  Command help;
  if (args.empty()) return UsageError{"no command given (try startscreen --help)"};
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    help.text = kProgramHelp;
    // "help check" gives the help of check; help followed by another word stays with the program's
    // help.
    if (args.size() > 1 && args[0] == "help" && (args[1] == "run" || args[1] == "check" || args[1] == "preview"))
      help.text = CommandHelp(args[1]);
    return help;
  }
  if (args[0] == "--version") {
    help.action = Command::Action::Version;
    help.text = std::string(kVersionText) + "\n";
    return help;
  }
  // Parse relies on this test, since it takes a name it does not know for preview.
  if (args[0] != "run" && args[0] != "check" && args[0] != "preview")
    return UsageError{"unknown command '" + args[0] + "' (try startscreen --help)"};
  // Runs before the real parsing, so a request for help wins over mistakes elsewhere on the line.
  // It looks at each argument, even one that would be the value of an option.
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--help" || args[i] == "-h") {
      help.text = CommandHelp(args[0]);
      return help;
    }
  }
  // Only usage errors become a result; other exceptions pass on to the caller.
  try {
    return Parse(args);
  } catch (const UsageError& e) {
    return e;
  }
}

}  // namespace startscreen::host
