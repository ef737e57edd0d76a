/*
 * Turns the argument list of the startscreen command into a hosted start of the control and a
 * report of it. RunStartscreen picks the command, Parse makes one Command of the arguments, and
 * Run, Preview or Check carries it out. Run and Check open their output files first, then attach
 * observers to the host's trace and drive the host through RunEvents, so the reports are built
 * from what the trace delivered. Run works on the project itself and compares its journal files
 * before and after; Check works on scratch copies and compares snapshots of them. Bad input
 * travels as a UsageError up to RunStartscreen, which prints it and returns 2.
 */
#include "host/Cli.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "control/StartScreen.h"
#include "host/EmbeddedHost.h"
#include "host/InitProject.h"
#include "host/Keys.h"
#include "host/Observers.h"
#include "host/Preview.h"
#include "host/Report.h"
#include "host/Scratch.h"
#include "runtime/Calendar.h"
#include "runtime/Cp1252.h"
#include "runtime/WindowsPaths.h"
#ifdef _WIN32
#include "host/win32/Container.h"
#endif

namespace startscreen::host {

namespace {

namespace fs = std::filesystem;

constexpr const char* kVersion = "startscreen 2.0";

// Shown for --help, -h and help when no command with its own text is named. The texts are written
// by hand, so a new command or option has to be added here as well as in RunStartscreen or Parse.
constexpr const char* kProgramHelp =
    "usage: startscreen COMMAND PROJECT [options]\n"
    "       startscreen --help | --version\n"
    "\n"
    "Hosts the start screen control on a project folder (the folder that holds\n"
    "Parameter\\Program.ini) in an embedded runtime, and shows what the start did.\n"
    "\n"
    "commands:\n"
    "  run PROJECT     host one start of the control and tell what it did\n"
    "  check PROJECT   run the same start on a scratch copy of the project and drive\n"
    "                  folders and report every dialog, error report, program start and\n"
    "                  file change\n"
    "  preview PROJECT -o FILE.svg\n"
    "                  draw the start screen as it stands after a start on a scratch copy\n"
    "  init DIR        make a new project folder that starts without a dialog\n"
    "  keys            list every file, section and key a start reads or writes\n"
    "\n"
    "  startscreen COMMAND --help   the options of a command\n"
    "  startscreen --version        the program's version\n"
    "\n"
    "example:\n"
    "  cp -r examples/demo build/demo && startscreen run build/demo\n";

// A macro and not a constant, because adjacent string literals are joined only when they stand as
// literals; this way the run and check texts share one option list. Preview lists its options
// itself, since Parse refuses several of these for it.
#define STARTSCREEN_COMMON_OPTIONS \
    "  --drive X=DIR          drive letter X stands for folder DIR (repeatable;\n" \
    "                         default C=PROJECT/drive-c)\n" \
    "  --module PATH          the control module's file (default PROJECT/Bin/StartScreen.ocx);\n" \
    "                         its folder's parent is the base of the companion programs\n" \
    "  --screen WxH           the physical screen in pixels (default 1280x1024)\n" \
    "  --twips-per-pixel N    the screen's twips per pixel (default 15)\n" \
    "  --window TITLE         a top-level window with this title exists (repeatable)\n" \
    "  --text KEY=TEXT        a text of the language tables, such as standard.15001\n" \
    "  --reject-write NAME    the variable service refuses writes of NAME (repeatable)\n" \
    "  --events LIST          host events, comma-separated, instead of the default run\n" \
    "                         (show, then wait for picture 2101):\n" \
    "                         show, click:NAME, tick:TIMER[*N], wait:MS, resize:WxH,\n" \
    "                         state, terminate\n" \
    "  --max-seconds S        (virtual) time allowed for the wait (default 60)\n" \
    "  --now \"YYYY-MM-DD HH:MM:SS\"  the local clock at creation (default: now)\n" \
    "  --realtime             real clock, pauses and timer intervals\n" \
    "  --user-mode BOOL       the ambient user-mode property, true or false (default true)\n" \
    "  --trace FILE           the trace as JSON lines, - for standard output (the summary\n" \
    "                         then goes to standard error)\n" \
    "  --vars FILE            the final process variables as one JSON object\n" \
    "  --show-secrets         do not mask password values as ***\n"

constexpr const char* kRunHelp =
    "usage: startscreen run PROJECT [options]\n"
    "\n"
    "Creates the control, shows it, lets (virtual) time pass until the control asks for\n"
    "picture 2101 or --max-seconds have passed, then destroys it, and tells in a few lines\n"
    "what the start did. Exit status 0 when picture 2101 was asked for, 3 when the time\n"
    "ran out without it, 2 for a usage error.\n"
    "\n"
    "options:\n"
    STARTSCREEN_COMMON_OPTIONS
    "  --container            (startscreen.exe on Windows) host the real StartScreen.ocx,\n"
    "                         the registered one or --module, in the system's ActiveX host\n"
    "                         window, in real time on this screen; the service classes must\n"
    "                         be configured (see the README); with --user-mode the\n"
    "                         container's own site, which has ambient properties, holds it\n"
    "  --screenshot FILE.bmp  with --container: the control's window after the events\n"
    "\n"
    "examples:\n"
    "  startscreen run build/demo --now \"2010-03-07 09:05:03\"\n"
    "  startscreen run build/demo --events show,wait:2000,click:Logo --trace -\n";

constexpr const char* kCheckHelp =
    "usage: startscreen check PROJECT [options]\n"
    "\n"
    "Runs the same start as `run` on a scratch copy of PROJECT and of the drive folders\n"
    "(the originals stay untouched), then reports every message box and error report with\n"
    "the routine that raised it and the entry it names, every companion program started,\n"
    "and every file created, changed or deleted. Exit status 0 when the start raised no\n"
    "message box and no error report, 1 otherwise, 2 for a usage error.\n"
    "\n"
    "options (as for run):\n"
    STARTSCREEN_COMMON_OPTIONS
    "\n"
    "  --report FILE.html     also write the findings as one self-contained HTML page,\n"
    "                         with pictures of the start screen at 1280, 1024 and 800\n"
    "\n"
    "examples:\n"
    "  startscreen check examples/demo-problems\n"
    "  startscreen check examples/demo --report demo-check.html\n";

// Names only the options that have a meaning for one drawn picture. The ones Parse turns away for
// preview, such as --events and --trace, are left out here, so the two places have to be changed
// together.
constexpr const char* kPreviewHelp =
    "usage: startscreen preview PROJECT -o FILE.svg [options]\n"
    "\n"
    "Runs the start as `run` does, on a scratch copy of PROJECT and of the drive folders\n"
    "(the originals stay untouched), and draws the control as it stands then: every visible\n"
    "object at its place, with its picture or its text, on a screen of the resolution's size.\n"
    "Exit status 0 when the picture was written, 2 for a usage error or an unwritable file.\n"
    "\n"
    "options:\n"
    "  -o, --output FILE      the SVG file to write (- for standard output)\n"
    "  --resolution R         1280, 1024, 800, or all for the three side by side (default:\n"
    "                         the resolution the project configures)\n"
    "  --at MS                draw the screen MS milliseconds after the start (default 0:\n"
    "                         the moment the start ends); the logo turns meanwhile\n"
    "  --drive X=DIR, --module PATH, --text KEY=TEXT, --now \"YYYY-MM-DD HH:MM:SS\",\n"
    "  --twips-per-pixel N, --window TITLE, --reject-write NAME, --user-mode BOOL: as for run\n"
    "  --screen WxH           the screen for every picture (default: a screen of the\n"
    "                         resolution's size, 1280x1024 for the configured one)\n"
    "\n"
    "examples:\n"
    "  startscreen preview examples/demo -o demo.svg --resolution all\n"
    "  startscreen preview examples/demo -o logo.svg --at 1150\n";

// Bounds the wait event, --max-seconds and --at alike. It is small enough that seconds times 1000
// still fits an int64_t with ample room for adding it to a clock value.
constexpr int64_t kMaxMs = 1'000'000'000'000;  // the longest wait, in milliseconds

// Thrown by the parsing helpers at the point where the bad text is known, so that none of them has
// to pass an error back. RunStartscreen catches it, puts "startscreen: " before the message and
// returns 2.
struct UsageError {
  std::string message;
};

// One step of --events. Which fields count depends on kind: click uses name, tick uses name and
// number, wait uses number as milliseconds, resize uses width and height in twips. The default of
// 1 for number makes "tick:TimerLogo" a single tick.
struct Event {
  std::string kind;  // show, click, tick, wait, resize, state, terminate
  std::string name;
  int64_t number = 1;
  float width = 0, height = 0;
};

// Everything Parse learned from the arguments. The "Given" flags record that an option was typed,
// which the value alone cannot tell once Parse has filled in the defaults.
struct Command {
  std::string name;  // run, check or preview
  HostOptions options;
  bool screenGiven = false;
  std::string outputFile;       // preview
  std::string resolution;       // preview: 1280, 1024, 800, all; empty: the configured one
  int64_t atMs = 0;             // preview
  std::string reportFile;       // check
  std::vector<Event> events;
  // Becomes false as soon as --events appears, even with an empty list; RunEvents then creates and
  // ends the control without showing it.
  bool defaultRun = true;
  double maxSeconds = 60;
  std::string traceFile;
  std::string varsFile;
  bool container = false;    // host the real module in the system's ActiveX host window
  // Parse puts a default into options.modulePath when --module is missing, so only this flag tells
  // a chosen module from the default one. The container needs the difference.
  bool moduleGiven = false;
  bool userModeGiven = false;
  std::string screenshot;
};

// Accepts the text only if the number reaches to its very end: "12" passes, while "12x", " 12" and
// "+12" are refused. On "12x" value has already been set to 12, so a caller may use it only after
// a true result.
bool ParseInt(const std::string& text, int64_t& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && !text.empty();
}

// The same whole-text rule as ParseInt, for numbers with a fraction. std::from_chars takes no
// notice of the locale, so the decimal sign is a point on every machine.
bool ParseNumber(const std::string& text, double& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && !text.empty();
}

// Splits at the first x or X: "1280x1024" gives 1280 and 1024. A second x stays in the height part
// and makes it fail, and zero or negative sizes are refused. Fractions pass, because resize allows
// them; --screen checks for whole pixels itself.
bool ParseSize(const std::string& text, double& w, double& h) {
  const size_t x = text.find_first_of("xX");
  return x != std::string::npos && ParseNumber(text.substr(0, x), w) &&
         ParseNumber(text.substr(x + 1), h) && w > 0 && h > 0;
}

bool ParseBool(const std::string& text, bool& value) {
  if (text == "true" || text == "1" || text == "yes") { value = true; return true; }
  if (text == "false" || text == "0" || text == "no") { value = false; return true; }
  return false;
}

// Fills t only when the whole text is a real date and time, so a false result leaves the caller's
// value as it was.
bool ParseDateTime(const std::string& text, LocalDateTime& t) {
  int y, mo, d, h, mi, s;
  char tail;
  // The extra %c catches trailing text: a clean value converts exactly six fields, while
  // "2010-03-07 09:05:03Z" converts seven and is refused. The widths are upper limits, so
  // "2010-3-7 9:5:3" is accepted too.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6)
    return false;
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59 || h < 0 || mi < 0 || s < 0)
    return false;
  // A day past the month's end runs into the next month, so it comes back as another date.
  int year = 0, month = 0, day = 0;
  // For example 2010-02-30 becomes a day number that reads back as 2010-03-02. The month differs,
  // so the text is refused without a table of month lengths.
  CivilFromDays(DaysFromCivil(y, mo, d), year, month, day);
  if (year != y || month != mo || day != d || y < 100) return false;
  t = {y, mo, d, h, mi, s};
  return true;
}

// Tests by a round trip: a character that Windows-1252 lacks is replaced on the way there and so
// comes back different from the text given.
bool IsCp1252(const std::string& utf8) { return Cp1252ToUtf8(Utf8ToCp1252(utf8)) == utf8; }

// The control names its files in Windows-1252. A folder whose path it cannot carry would reach
// it with "?" letters, which name other files (a sibling folder named with "?"), so such a
// path is refused before anything is read or written.
const std::string& Cp1252Path(const std::string& what, const std::string& path) {
  // Returns its argument unchanged when it passes, so that a call can wrap the value being
  // assigned. The text in what names the option or folder in the message.
  if (!IsCp1252(path))
    throw UsageError{what + " '" + path + "' holds characters that Windows-1252 cannot carry, "
                     "so the control could not name its files"};
  return path;
}

// Follows std::getline: an empty text gives no parts and a separator at the end adds no empty
// part, but "a,,b" gives an empty middle part. In --events such an empty part reaches ParseEvent
// and is refused as an unknown event.
std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, sep)) parts.push_back(part);
  return parts;
}

// Reads one "kind" or "kind:argument" and checks it completely, so RunEvents can pass the fields
// on without testing them again.
Event ParseEvent(const std::string& text) {
  Event e;
  const size_t colon = text.find(':');
  // Without a colon, colon is npos and substr takes the whole text, so "show" becomes the kind
  // itself.
  e.kind = text.substr(0, colon);
  const std::string arg = colon == std::string::npos ? "" : text.substr(colon + 1);
  const bool needsArg = e.kind == "click" || e.kind == "tick" || e.kind == "wait" || e.kind == "resize";
  if (e.kind != "show" && e.kind != "state" && e.kind != "terminate" && !needsArg)
    throw UsageError{"unknown event '" + text + "' in --events"};
  // The first comparison is true in the two wrong cases: an argument is needed and empty ("wait"),
  // or none is wanted and one is there ("show:x"). needsArg then picks the matching message.
  if (needsArg == arg.empty() && (needsArg || colon != std::string::npos))
    throw UsageError{"event '" + text + "' " + (needsArg ? "needs an argument" : "takes no argument")};
  if (e.kind == "click") {
    // The objects that can be clicked, spelled exactly; the comparison regards letter case. A
    // wrong name is refused here, before the control is created.
    static const char* kTargets[] = {"CopyRightInd", "Kelmar", "Logo", "DesignImage", "DesignLabel", "UserControl"};
    bool known = false;
    for (const char* t : kTargets) known = known || arg == t;
    if (!known) throw UsageError{"unknown click target '" + arg + "'"};
    e.name = arg;
  } else if (e.kind == "tick") {
    // "TimerLogo*5" splits into the name TimerLogo and the count 5. Without a star the whole
    // argument is the name and number keeps its 1.
    const size_t star = arg.find('*');
    e.name = arg.substr(0, star);
    // Arguments are UTF-8 while the timer's constant is Windows-1252, and its name holds an
    // umlaut, so the constant is converted before the two are compared.
    if (e.name != "TimerLogo" && e.name != Cp1252ToUtf8(kTimerNächstesBild))
      throw UsageError{"unknown timer '" + e.name + "'"};
    // The upper bound is that of a 32-bit integer because RunEvents narrows the count to int for
    // Tick.
    if (star != std::string::npos &&
        (!ParseInt(arg.substr(star + 1), e.number) || e.number < 0 || e.number > INT32_MAX))
      throw UsageError{"bad tick count in '" + text + "'"};
  } else if (e.kind == "wait") {
    // As long as --max-seconds allows at most, so that the end of the wait stays a number.
    if (!ParseInt(arg, e.number) || e.number < 0 || e.number > kMaxMs) throw UsageError{"bad wait '" + text + "'"};
  } else if (e.kind == "resize") {
    double w, h;
    if (!ParseSize(arg, w, h)) throw UsageError{"bad resize '" + text + "' (want WxH in twips)"};
    e.width = static_cast<float>(w);
    e.height = static_cast<float>(h);
  }
  return e;
}

// The container's options go together, and only where the system's ActiveX host window is.
void CheckContainerOptions(const Command& c) {
  // Tested before the early return below, because --screenshot without --container would otherwise
  // pass unnoticed.
  if (!c.screenshot.empty() && !c.container) throw UsageError{"--screenshot needs --container"};
  if (!c.container) return;
  // Stands before the platform test, so check and preview get this message on every system.
  if (c.name != "run") throw UsageError{"--container is an option of run"};
#ifndef _WIN32
  throw UsageError{"--container hosts StartScreen.ocx in the ActiveX host window of Windows (startscreen.exe)"};
#else
  // In the container the control takes the time from the system, so a start time given with --now
  // could have no effect.
  if (c.options.now) throw UsageError{"--now and --container exclude each other: the container runs on the system's clock"};
#endif
}

// Takes options and the project in any order. Single values are checked as they are read; rules
// between options, and defaults that depend on the project, come after the loop, when everything
// has been seen.
Command Parse(const std::vector<std::string>& args) {
  Command c;
  c.name = args.at(0);
  size_t i = 1;
  // Steps i on to the option's value, so the loop does not see that argument again. This lets a
  // value begin with a dash, as in "--trace -". Call it once per option, or it would swallow the
  // next argument.
  auto value = [&](const std::string& option) -> std::string {
    if (i + 1 >= args.size()) throw UsageError{option + " needs a value"};
    return args[++i];
  };
  std::string project;
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Refused by name here, because the shared branches below would otherwise accept these options
    // for preview and do nothing with them.
    if (c.name == "preview" && (a == "--events" || a == "--realtime" || a == "--max-seconds" || a == "--trace" ||
                                a == "--vars" || a == "--show-secrets"))
      throw UsageError{a + " does not apply to preview"};
    if (a == "--drive") {
      const std::string v = value(a);
      // "D=/data" files the folder /data under drive D. At least one character must follow the
      // equals sign. The folder is made absolute against the current directory, and giving the
      // same letter again replaces the earlier folder.
      if (v.size() < 3 || v[1] != '=' || !std::isalpha(static_cast<unsigned char>(v[0])))
        throw UsageError{"--drive wants X=DIR, got '" + v + "'"};
      c.options.drives[UpperDriveLetter(v[0])] =
          Cp1252Path("the folder of drive " + v.substr(0, 1),
                     fs::absolute(v.substr(2)).lexically_normal().string());
    } else if (a == "--module") {
      const std::string v = value(a);
      if (v.empty()) throw UsageError{"--module wants the path of the module file"};
      c.options.modulePath = Cp1252Path("--module", fs::absolute(v).lexically_normal().string());
      c.moduleGiven = true;
    } else if (a == "--container") {
      c.container = true;
    } else if (a == "--screenshot") {
      c.screenshot = value(a);
    } else if (a == "--screen") {
      double w, h;
      const std::string v = value(a);
      // ParseSize lets fractions through, so comparing each number with its whole part is what
      // refuses "800.5x600".
      if (!ParseSize(v, w, h) || w != static_cast<int>(w) || h != static_cast<int>(h) || w > 100000 || h > 100000)
        throw UsageError{"--screen wants WxH in whole pixels, got '" + v + "'"};
      c.options.screenWidth = static_cast<int>(w);
      c.options.screenHeight = static_cast<int>(h);
      c.screenGiven = true;
    } else if (a == "--twips-per-pixel") {
      double n;
      const std::string v = value(a);
      if (!ParseNumber(v, n) || n <= 0) throw UsageError{"--twips-per-pixel wants a positive number, got '" + v + "'"};
      c.options.twipsPerPixel = static_cast<float>(n);
    } else if (a == "--window") {
      c.options.windows.push_back(value(a));
    } else if (a == "--text") {
      const std::string v = value(a);
      const size_t eq = v.find('=');
      // Splits at the first equals sign, so the text may itself hold more of them:
      // "standard.15001=a=b" sets the text "a=b". An empty text is allowed, an empty key is not.
      if (eq == std::string::npos || eq == 0) throw UsageError{"--text wants KEY=TEXT, got '" + v + "'"};
      if (!IsCp1252(v)) throw UsageError{"--text '" + v + "' holds characters that Windows-1252 cannot carry"};
      c.options.texts[v.substr(0, eq)] = v.substr(eq + 1);
    } else if (a == "--reject-write") {
      c.options.rejectWrites.insert(value(a));
    } else if (a == "--events") {
      // A second --events replaces the first list instead of adding to it.
      c.defaultRun = false;
      c.events.clear();
      for (const std::string& e : Split(value(a), ',')) c.events.push_back(ParseEvent(e));
      // The flag holds whether the event before was terminate, so terminate is accepted only in
      // last place; any later event would address a control that is already gone.
      bool terminated = false;
      for (const Event& e : c.events) {
        if (terminated) throw UsageError{"--events: no event may follow terminate"};
        terminated = e.kind == "terminate";
      }
    } else if (a == "--max-seconds") {
      const std::string v = value(a);
      // The limit is compared in milliseconds, because RunEvents multiplies by 1000 and converts
      // the result to int64_t.
      if (!ParseNumber(v, c.maxSeconds) || c.maxSeconds < 0 || c.maxSeconds * 1000 > kMaxMs) throw UsageError{"--max-seconds wants a number of seconds, got '" + v + "'"};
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
      // Remembered apart from the value, since in the container the mere presence of --user-mode
      // selects the container's own site.
      c.userModeGiven = true;
    } else if (a == "--trace") {
      c.traceFile = value(a);
    } else if (a == "--vars") {
      c.varsFile = value(a);
    } else if (a == "--show-secrets") {
      c.options.showSecrets = true;
    } else if ((a == "-o" || a == "--output") && c.name == "preview") {
      c.outputFile = value(a);
    } else if (a == "--resolution" && c.name == "preview") {
      c.resolution = value(a);
      if (c.resolution != "1280" && c.resolution != "1024" && c.resolution != "800" && c.resolution != "all")
        throw UsageError{"--resolution wants 1280, 1024, 800 or all, got '" + c.resolution + "'"};
    } else if (a == "--at" && c.name == "preview") {
      const std::string v = value(a);
      if (!ParseInt(v, c.atMs) || c.atMs < 0 || c.atMs > kMaxMs) throw UsageError{"--at wants milliseconds, got '" + v + "'"};
    } else if (a == "--report" && c.name == "check") {
      c.reportFile = value(a);
      if (c.reportFile.empty()) throw UsageError{"--report wants the path of the HTML file"};
    } else if (a.size() > 1 && a[0] == '-') {
      throw UsageError{"unknown option '" + a + "'"};
    } else if (project.empty()) {
      project = a;
    } else {
      throw UsageError{"more than one PROJECT given ('" + project + "' and '" + a + "')"};
    }
  }
  if (project.empty()) throw UsageError{c.name + " needs a PROJECT folder (try startscreen " + c.name + " --help)"};
  if (c.name == "preview" && c.outputFile.empty()) throw UsageError{"preview needs -o FILE.svg"};
  // Has to wait until the loop is done, as either option may come first.
  if (c.options.realtime && c.options.now)
    throw UsageError{"--now and --realtime exclude each other: real time runs on the system's clock"};
  CheckContainerOptions(c);
  // Both files are opened for writing from the start, so one name for both would let them
  // overwrite each other. The test compares the names as typed, and skips the case where neither
  // is given.
  if (!c.traceFile.empty() && c.traceFile == c.varsFile)
    throw UsageError{"--trace and --vars name the same file '" + c.traceFile + "'"};
  // Comes before the test for the folder, so a path the control could not name is refused before
  // the disk is touched.
  Cp1252Path("PROJECT", fs::absolute(project).lexically_normal().string());
  std::error_code ec;
  if (!fs::is_directory(project, ec)) throw UsageError{"PROJECT '" + project + "' is not a folder"};
  // Normalizing "build/demo/" keeps its final slash, which the loop then removes; a bare "/"
  // stays. Later code depends on this form: it appends "/" to the project path and cuts relative
  // names off at the folder's length plus one.
  c.options.project = fs::absolute(project).lexically_normal().string();
  while (c.options.project.size() > 1 && c.options.project.back() == '/') c.options.project.pop_back();
  // Set only after the project path has its final form, since the default lies inside it. A C
  // drive given with --drive is kept.
  if (c.options.drives.count('C') == 0) c.options.drives['C'] = (fs::path(c.options.project) / "drive-c").string();
  for (auto& [letter, folder] : c.options.drives)
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (c.options.modulePath.empty())
    c.options.modulePath = (fs::path(c.options.project) / "Bin" / "StartScreen.ocx").string();
  return c;
}


#ifdef _WIN32
// Hosts the real module in the container instead of the embedded runtime's control.
bool RunContainerEvents(EmbeddedHost& host, const Command& c, std::ostream& err) {
  ContainerRun run;
  // Parse has already checked the events, so they are handed over field by field in their order.
  for (const Event& e : c.events) run.events.push_back({e.kind, e.name, e.number, e.width, e.height});
  run.defaultRun = c.defaultRun;
  run.maxMs = static_cast<int64_t>(c.maxSeconds * 1000);
  // Left empty unless --module was typed, so that the container can turn to the registered module;
  // the default path from Parse must not get in here.
  if (c.moduleGiven) run.modulePath = c.options.modulePath;
  run.screenshot = c.screenshot;
  run.ownSite = c.userModeGiven;
  run.userMode = c.options.userMode;
  return RunInContainer(host, run, err);
}
#endif

// Drives the embedded control through one whole life, for Run and for Check. Observers and the
// trace sink have to be attached before the call, or they miss the creation.
void RunEvents(EmbeddedHost& host, const Command& c) {
  host.Create();
  if (c.defaultRun) {
    host.Show();
    // The limit turns from seconds into milliseconds: the default of 60 becomes 60000. The wait
    // may end earlier, when the control asks for the main picture.
    host.WaitForMainPicture(static_cast<int64_t>(c.maxSeconds * 1000));
  } else {
    for (const Event& e : c.events) {
      if (e.kind == "show") host.Show();
      else if (e.kind == "click") host.Click(e.name);
      else if (e.kind == "tick") host.Tick(e.name, static_cast<int>(e.number));
      else if (e.kind == "wait") host.Wait(e.number);
      else if (e.kind == "resize") host.Resize(e.width, e.height);
      else if (e.kind == "state") host.RecordState();
      else if (e.kind == "terminate") host.Terminate();
    }
  }
  // Ends the control in both branches. A list that closes with terminate comes here after it has
  // already been ended, so Terminate must accept a second call.
  host.Terminate();
}

// --- Files of the project, read by the host itself for the summary: the journal totals and
// the start record, before and after the start.

// The path below `root` whose components match `relative` ("/"-separated) without regard to
// letter case, as the control finds them; empty when there is none.
std::string FindCaseless(const std::string& root, const std::string& relative) {
  // Goes down one component at a time, so "Parameter/Info.ini" also finds "PARAMETER/info.INI"
  // where the file system regards case.
  fs::path at(root);
  for (const std::string& part : Split(relative, '/')) {
    std::error_code ec;
    // An exact spelling wins without a search, which settles the case of two names that differ
    // only in case.
    if (fs::exists(at / part, ec)) { at /= part; continue; }
    bool found = false;
    // With the error code, a folder that cannot be read yields an empty listing instead of an
    // exception, and the result is then "not found".
    for (const auto& entry : fs::directory_iterator(at, ec)) {
      std::string name = entry.path().filename().string();
      if (SameNameIgnoringCase(name, part)) {
        // Appends the name as the disk spells it, so the path returned can be opened.
        at /= name;
        found = true;
        break;
      }
    }
    if (!found) return "";
  }
  return at.string();
}

// An empty path gives no lines, which fits FindCaseless: a missing file can be passed straight
// through. A file that cannot be opened gives none either.
std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  if (path.empty()) return lines;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    // The file is read in binary, so the carriage return of a Windows line end is still there and
    // is taken off by hand.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// What the summary has to know of the project's own files at one moment. Run takes it twice,
// before and after the start, and WriteSummary reports the difference.
struct ProjectFiles {
  bool journal = false;       // PicChange.Log exists
  size_t pictures = 0;        // its picture lines
  double changes = 0;         // the sum of their counts
  std::string lastEntry;
  bool picsLog = false;
  uintmax_t picsLogBytes = 0;
  std::string startTime, startDate;
};

// Only reads. A missing file leaves its fields at their defaults, so a project without journals is
// no error.
ProjectFiles ReadProjectFiles(const std::string& project) {
  ProjectFiles f;
  const std::string totals = FindCaseless(project, "PicChange.Log");
  if (!totals.empty()) {
    f.journal = true;
    const std::vector<std::string> lines = ReadLines(totals);
    for (size_t i = 0; i < lines.size(); ++i) {
      // The first line is a heading and not a picture: what follows its first ten characters is
      // kept as the last entry. A heading of ten characters or fewer gives an empty one.
      if (i == 0) {
        f.lastEntry = lines[0].size() > 10 ? lines[0].substr(10) : "";
        continue;
      }
      const size_t eq = lines[i].find('=');
      if (eq == std::string::npos) continue;
      ++f.pictures;
      // Adds the number after the equals sign: lines ending in "=3" and "=4" make 2 pictures and 7
      // changes. strtod yields 0 for text that is no number, so such a line still counts as a
      // picture but adds nothing.
      f.changes += std::strtod(lines[i].c_str() + eq + 1, nullptr);
    }
  }
  const std::string journal = FindCaseless(project, "Pics.Log");
  std::error_code ec;
  if (!journal.empty()) {
    f.picsLog = true;
    f.picsLogBytes = fs::file_size(journal, ec);
  }
  // True while the lines read belong to the GENERAL section; keys of the same name in other
  // sections are passed over.
  bool general = false;
  for (const std::string& line : ReadLines(FindCaseless(project, "Parameter/Info.ini"))) {
    if (!line.empty() && line[0] == '[') {
      // In "[General]" the closing bracket is at 8, so 7 characters from position 1 give
      // "General". Upper case then makes the section's spelling irrelevant, while the keys below
      // must match exactly.
      std::string name = line.substr(1, line.find(']') - 1);
      for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      general = name == "GENERAL";
      continue;
    }
    const size_t eq = line.find('=');
    if (!general || eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    if (key == "StartTime") f.startTime = line.substr(eq + 1);
    if (key == "StartDate") f.startDate = line.substr(eq + 1);
  }
  return f;
}

// Whole seconds print without a fraction and others with one digit: 2000 gives "2 s" and 1500
// gives "1.5 s".
std::string Seconds(int64_t ms) {
  std::ostringstream s;
  s.setf(std::ios::fixed);
  s.precision(ms % 1000 == 0 ? 0 : 1);
  s << static_cast<double>(ms) / 1000.0 << " s";
  return s.str();
}

// Puts the window state of a started program into words for the reports. A code without a word
// keeps its number, so 3 reads "show state 3".
std::string ShowState(int show) {
  switch (show) {
    case 0: return "hidden";
    case 1: return "normal";
    case 2: return "minimized";
    case 6: return "minimized, not activated";
    default: return "show state " + std::to_string(show);
  }
}

// Uses the stream's default format, which drops needless zeros: 15.0 prints as "15" and 0.8 as
// "0.8".
std::string Number(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// The few lines per stage that tell a person what the start did.
void WriteSummary(std::ostream& o, const Command& c, const EmbeddedHost& host, const StartSummary& s,
                  const ProjectFiles& before, const ProjectFiles& after, const PathTranslator& translate) {
  const HostOptions& opt = host.options();
  o << "start of " << translate(opt.project) << " (screen " << opt.screenWidth << "x" << opt.screenHeight
    << " at " << Number(opt.twipsPerPixel) << " twips per pixel)\n";
  // Without a created control the remaining figures mean nothing, so the summary stops here.
  if (!s.initialized) {
    o << "  the control was not created\n";
    return;
  }
  o << "resolution: " << (s.resolutionText.empty() ? "?" : s.resolutionText) << " pixels wide, scale "
    << Number(s.scaleX) << " x " << Number(s.scaleY) << ", "
    << (s.resolutionOk ? "fits the screen" : "does not fit the screen") << "\n";
  if (s.resolutionOk) o << "  module " << s.moduleName << ", temporary folder " << s.tempFolder << "\n";
  // Three cases: never shown, shown on a screen that is too small, and a start that ran. Only the
  // last has figures for values, programs, pictures and journal.
  if (s.shows == 0) {
    o << "start: the control was not shown\n";
  } else if (!s.resolutionOk) {
    o << "start: skipped, the screen is too small\n";
  } else {
    o << "values: " << s.writes << " variable writes";
    if (s.refusedWrites) o << " (" << s.refusedWrites << " refused)";
    o << ", " << s.alarmWrites << " of them alarm words (set, then cleared a second later)\n";
    o << "  machines: " << s.machineCount;
    std::string names;
    for (const std::string& n : s.machineNames) names += (names.empty() ? "" : ", ") + n;
    if (!names.empty()) o << " (" << names << ")";
    if (!s.supplier.empty()) o << ", supplier " << s.supplier;
    if (!s.language.empty()) o << ", language " << s.language;
    o << "\n";
    o << "programs: " << s.programCount << " started";
    if (s.programFailures) o << ", " << s.programFailures << " of them could not be started";
    o << "\n";
    for (const auto& p : s.programs)
      o << "  " << (p.ok ? "started " : "FAILED  ") << translate(p.command) << " (" << ShowState(p.show) << ")\n";
    // The counters include the failed attempts, so these are subtracted: 5 copies with 2 failures
    // read "3 variants put in place, 2 variants not present".
    o << "pictures: " << (s.copies - s.copiesFailed) << " variants put in place";
    if (s.copiesFailed) o << ", " << s.copiesFailed << " variants not present";
    o << ", " << (s.deletes - s.deletesFailed) << " temporary copies removed\n";
    // The slash at the end keeps a sibling folder out: with the project /x/demo, a file in
    // /x/demo2 does not match and keeps its full path, while one inside is shown relative to the
    // project.
    const std::string root = opt.project + "/";
    for (const auto& t : s.copied) o << "  " << translate(t.compare(0, root.size(), root) == 0 ? t.substr(root.size()) : t) << "\n";
    if (s.pictureLoads) {
      o << "  " << s.pictureLoads << " picture loads";
      if (s.pictureFailures) o << ", " << s.pictureFailures << " failed";
      o << "\n";
    }
    if (!after.picsLog && !before.picsLog) {
      o << "journal: no Pics.Log, PicChange.Log left as it was\n";
    } else {
      // The journal's total only means something as a difference: 40 before and 47 after read as 7
      // changes folded in.
      o << "journal: " << Number(after.changes - before.changes) << " picture changes folded into PicChange.Log ("
        << after.pictures << " pictures, last entry " << after.lastEntry << ")";
      if (after.picsLogBytes < before.picsLogBytes)
        o << "; Pics.Log shortened from " << before.picsLogBytes << " to " << after.picsLogBytes << " bytes";
      o << "\n";
    }
    if (!after.startTime.empty() || !after.startDate.empty())
      o << "start recorded: StartTime " << after.startTime << ", StartDate " << after.startDate
        << " in Parameter\\Info.ini\n";
    if (s.errorWindowFileRemoved) o << "  the error window's file ErrorWin.dat of the last run was removed\n";
    if (s.pausedMs) o << "  paused " << Seconds(s.pausedMs) << " in all\n";
  }
  if (s.messageBoxes || s.errorReports) {
    o << "problems: " << s.messageBoxes << " message box" << (s.messageBoxes == 1 ? "" : "es") << ", "
      << s.errorReports << " error report" << (s.errorReports == 1 ? "" : "s")
      << " (startscreen check tells each one with its cause)\n";
    // At most three problems are written out. The "..." line goes by the two counters, so it
    // appears from the fourth problem on.
    size_t shown = 0;
    for (const auto& p : s.problems) {
      if (++shown > 3) break;
      if (p.messageBox) o << "  message box: " << translate(p.text) << "\n";
      else o << "  error report of " << p.procedure << ": " << p.number << " " << translate(p.text) << "\n";
    }
    if (s.messageBoxes + s.errorReports > 3) o << "  ...\n";
  } else {
    o << "problems: none\n";
  }
  if (s.handOverMs) {
    o << "hand-over to picture 2101 after " << Seconds(*s.handOverMs) << "\n";
  } else {
    o << "no hand-over to picture 2101: ";
    // The order matters, because the first reason that applies is the one told. Each later test
    // takes for granted that the earlier ones did not hold: a control never shown, for instance,
    // has no machine count worth blaming.
    if (s.shows == 0) o << "the control was never shown";
    else if (!s.resolutionOk) o << "the screen is too small for the configured resolution" << (s.displayTooSmall ? " (reported to the runtime)" : "");
    else if (s.machineCount < 1)
      o << "no machine is configured (NumberOfMachines gave " << s.machineCount << "), the start was retried "
        << s.showRetries << " time" << (s.showRetries == 1 ? "" : "s");
    else if (!s.startDone) o << "the start did not finish";
    else if (c.defaultRun) o << "the time ran out after " << Seconds(static_cast<int64_t>(c.maxSeconds * 1000));
    else o << "the events did not let it come";
    o << "\n";
  }
}

// The trace file and the variables file are opened before the start, so that a path that
// cannot be written is a usage error and not a lost start.
struct Outputs {
  // These own the files, while trace only points to one of them or to the caller's stream. The
  // host writes through that pointer, so an Outputs object is declared before the host and
  // outlives it.
  std::unique_ptr<std::ofstream> traceFile, varsFile;
  std::ostream* trace = nullptr;
};

// On false the message is already written and the caller returns 2. Existing files are emptied
// here.
bool OpenOutputs(const Command& c, std::ostream& out, std::ostream& err, Outputs& o) {
  // With "-" the trace takes standard output, and Run and Check therefore move their own text to
  // the error stream, which keeps the JSON lines unmixed.
  if (c.traceFile == "-") {
    o.trace = &out;
  } else if (!c.traceFile.empty()) {
    o.traceFile = std::make_unique<std::ofstream>(c.traceFile, std::ios::binary | std::ios::trunc);
    if (!*o.traceFile) {
      err << "startscreen: cannot write the trace file '" << c.traceFile << "'\n";
      return false;
    }
    o.trace = o.traceFile.get();
  }
  if (!c.varsFile.empty()) {
    o.varsFile = std::make_unique<std::ofstream>(c.varsFile, std::ios::binary | std::ios::trunc);
    if (!*o.varsFile) {
      err << "startscreen: cannot write the variables file '" << c.varsFile << "'\n";
      return false;
    }
  }
  return true;
}

// False, with the message, when the trace did not reach its file (a full disk, say): the
// start is not to look complete when its trace is cut short.
bool TraceWritten(Outputs& o, const Command& c, std::ostream& err) {
  // No trace was asked for, so nothing can have failed.
  if (!o.trace) return true;
  // A file stream holds data back, so a full disk may show only when it is flushed. Testing the
  // state without this would come too early.
  o.trace->flush();
  if (*o.trace) return true;
  err << "startscreen: cannot write the trace " << (c.traceFile == "-" ? std::string("to standard output") : "file '" + c.traceFile + "'") << '\n';
  return false;
}

// Writes the variables as they stand after the events, so it has to follow RunEvents. As with the
// trace, the flush comes before the test. Returns true when no file was asked for.
bool WriteVariables(const EmbeddedHost& host, Outputs& o, const Command& c, std::ostream& err) {
  if (!o.varsFile) return true;
  *o.varsFile << host.VariablesJson().Dump() << '\n';
  o.varsFile->flush();
  if (!*o.varsFile) {
    err << "startscreen: cannot write the variables file '" << c.varsFile << "'\n";
    return false;
  }
  return true;
}

// The text with which this start would report a screen that is too small: the one set with --text,
// or else the default. Check hands it to the problem writer and to the HTML report, so both work
// with the same wording.
std::string TooSmallText(const HostOptions& o) {
  const auto it = o.texts.find("standard.15001");
  return it != o.texts.end() ? it->second : kDefaultText15001;
}

// Hosts the start on the real project folder. Returns 0 when the main picture was asked for, 3
// when it was not, and 2 when an output could not be written or the container did not run.
int Run(Command c, std::ostream& out, std::ostream& err) {
  Outputs outputs;
  if (!OpenOutputs(c, out, err, outputs)) return 2;
  std::ostream& summary = c.traceFile == "-" ? err : out;
  // The summary is built from what the StartSummary observer collects during the run, so the host
  // need not keep the records as well.
  c.options.retainRecords = false;
#ifdef _WIN32
  // The container runs in real time on this machine's own screen.
  if (c.container) {
    c.options.realtime = true;
    UseRealScreen(c.options);
  }
#endif
  // Has to be read before the host runs, since the start itself changes these files and the
  // summary needs both states.
  const ProjectFiles before = ReadProjectFiles(c.options.project);
  EmbeddedHost host(c.options);
  StartSummary s;
  // Sink and observer are attached before the events run, so the trace and the summary cover the
  // creation of the control too.
  host.trace().SetSink(outputs.trace);
  host.trace().AddObserver(&s);
#ifdef _WIN32
  if (c.container) {
    if (!RunContainerEvents(host, c, err)) return 2;
  } else {
    RunEvents(host, c);
  }
#else
  RunEvents(host, c);
#endif
  // Checked before the summary is written, so that a failed output ends in status 2 without a
  // summary that looks like success.
  if (!TraceWritten(outputs, c, err)) return 2;
  if (!WriteVariables(host, outputs, c, err)) return 2;
  WriteSummary(summary, c, host, s, before, ReadProjectFiles(c.options.project), PathTranslator());
  return host.mainPictureRequested() ? 0 : 3;
}

// --- preview

PreviewRequest PreviewRequestOf(const Command& c) {
  // Used by preview and for the pictures in the check report. It takes the options from the
  // Command, which still names the original folders, and not the scratch paths that Check puts
  // into its own copy of the options.
  PreviewRequest r;
  r.start = c.options;
  r.screenGiven = c.screenGiven;
  r.atMs = c.atMs;
  r.shifts = PreviewShiftsFromEnvironment();
  return r;
}

int Preview(const Command& c, std::ostream& out, std::ostream& err) {
  std::vector<int> resolutions;
  if (c.resolution == "all") {
    for (const ResolutionClass& r : kResolutionClasses) resolutions.push_back(r.width);
  } else {
    // 0 stands for the resolution the project configures. std::stoi cannot fail here, because
    // Parse lets only 1280, 1024, 800 and "all" through and the last is handled above.
    resolutions.push_back(c.resolution.empty() ? 0 : std::stoi(c.resolution));
  }
  return WritePreview(PreviewRequestOf(c), resolutions, c.outputFile, out, err);
}

// --- check

std::string Normal(const std::string& path) { return fs::absolute(path).lexically_normal().string(); }

// A temporary folder of this machine (TEMPVISU) that lies in none of the copies still holds
// what a start deletes: the error window's file and the temporary picture copies below its
// Halden folder. Those two are copied to `target`, which then stands for the folder; the rest
// of it (it may be the system's own temporary folder) is left alone.
void CopyTemporaryFolder(const std::string& original, const fs::path& target) {
  // Failures here and in the copying below are thrown as exceptions, which Check turns into its
  // message and status 2.
  fs::create_directory(target);
  for (const char* name : {"ErrorWin.dat", "Halden"}) {
    // Either name may be missing and is then skipped. The copy keeps the spelling found on the
    // disk, and links are copied as links instead of being followed.
    const std::string found = FindCaseless(original, name);
    if (!found.empty())
      fs::copy(found, target / fs::path(found).filename(), fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  }
}

// Runs the start on copies and reports what it did. Two sets of paths are in play: c keeps the
// original folders for naming things, o holds the scratch folders for hosting. Returns 0 without a
// message box or error report, 1 with one, and 2 when the check itself could not be done; a
// program that failed to start does not by itself change the status.
int Check(Command c, std::ostream& out, std::ostream& err) {
  Outputs outputs;
  if (!OpenOutputs(c, out, err, outputs)) return 2;
  // Tries early whether the report can be written, before the work is spent. Append mode leaves
  // the content of an existing report alone until the new one is ready.
  if (!c.reportFile.empty() && !std::ofstream(c.reportFile, std::ios::binary | std::ios::app)) {
    err << "startscreen: cannot write the report '" << c.reportFile << "'\n";
    return 2;
  }
  std::ostream& report = c.traceFile == "-" ? err : out;

  // The originals: the project folder and every drive folder.
  std::vector<std::string> originals{c.options.project};
  // The default C drive lies inside the project folder, so this list can hold folders nested in
  // one another.
  for (const auto& [letter, folder] : c.options.drives) originals.push_back(folder);
  // Pointers, so that both can be made inside the try block and still live to the end of the
  // function, as long as the scratch paths are in use.
  std::unique_ptr<ScratchFolder> scratch;
  std::unique_ptr<ScratchCopies> copies;
  try {
    scratch = std::make_unique<ScratchFolder>();
    copies = std::make_unique<ScratchCopies>(scratch->path(), originals);
  } catch (const std::exception& e) {
    err << "startscreen: cannot make the scratch copy: " << e.what() << '\n';
    return 2;
  }

  // A second set of options that points to the copies. c.options stays as it is, because the
  // translator, the labels and the previews need the original paths.
  HostOptions o = c.options;
  o.retainRecords = false;
  o.project = copies->Map(c.options.project);
  for (auto& [letter, folder] : o.drives) folder = copies->Map(folder);
  o.modulePath = copies->Map(c.options.modulePath);
  // Folders of this machine named by the environment follow the copy too.
  for (const char* name : {"TEMPVISU", "SERVICEPACKDIR"}) {
    // Only a value that starts with "/" is looked at; an unset or relative one is left as it is.
    const char* value = std::getenv(name);
    if (value && value[0] == '/') {
      const std::string mapped = copies->Map(Normal(value));
      // A path that Map changes lies in one of the copies, and only then is the variable replaced.
      // Otherwise the host would still be pointed at the original folder. The value is converted
      // because the control works in Windows-1252.
      if (mapped != Normal(value)) o.environment[name] = Utf8ToCp1252(mapped);
    }
  }
  std::string tempOriginal, tempCopy;
  if (const char* value = std::getenv("TEMPVISU"); value && value[0] == '/' && !o.environment.count("TEMPVISU")) {
    std::error_code ec;
    if (fs::is_directory(value, ec)) {
      tempOriginal = Normal(value);
      tempCopy = (fs::path(scratch->path()) / "temp").string();
      try {
        CopyTemporaryFolder(tempOriginal, tempCopy);
      } catch (const std::exception& e) {
        err << "startscreen: cannot make the scratch copy: " << e.what() << '\n';
        return 2;
      }
      o.environment["TEMPVISU"] = Utf8ToCp1252(tempCopy);
    }
  }

  // Turns scratch paths in messages and commands back into the paths the user knows.
  PathTranslator translate;
  translate.Add(o.project, c.options.project);
  for (const auto& [letter, folder] : c.options.drives) translate.Add(copies->Map(folder), folder);
  for (const auto& [copy, original] : copies->roots()) translate.Add(copy, original);
  translate.Add(tempCopy, tempOriginal);

  std::vector<std::string> roots;
  for (const auto& [copy, original] : copies->roots()) roots.push_back(copy);
  if (!tempCopy.empty()) roots.push_back(tempCopy);
  // Must come after all copying and before the host is made; otherwise the copying itself would
  // show up as changes made by the start.
  const Snapshot before = TakeSnapshot(roots);

  report << "check of " << c.options.project << " (on a scratch copy; the originals stay as they are)\n\n";
  report << "Message boxes and error reports, in the order the start raised them:\n";
  // Writes to the report while the start runs, which is why the heading stands above it and the
  // problems appear in the order they were raised.
  ProblemWriter problems(report, TooSmallText(o), translate);
  StartSummary s;
  bool handedOver = false;
  {
    // The block ends the host before the second snapshot is taken. The observers are declared
    // outside it, because their results are read afterwards.
    EmbeddedHost host(o);
    host.trace().SetSink(outputs.trace);
    host.trace().AddObserver(&problems);
    host.trace().AddObserver(&s);
    RunEvents(host, c);
    if (!TraceWritten(outputs, c, err)) return 2;
    // Called when the events are over and before the counts are read.
    problems.Finish();
    handedOver = host.mainPictureRequested();
    if (!WriteVariables(host, outputs, c, err)) return 2;
  }
  if (problems.messageBoxes() + problems.errorReports() == 0) report << "  none\n";

  report << "\nCompanion programs started:\n";
  if (s.programCount == 0) report << "  none\n";
  for (const auto& p : s.programs)
    report << "  " << (p.ok ? "started " : "FAILED  ") << translate(p.command) << " (" << ShowState(p.show) << ")"
           << (p.ok ? "" : ": the program is missing or cannot be run") << "\n";
  // The list may hold fewer programs than were counted: with 12 counted and 10 listed the line
  // reads "... and 2 more".
  if (s.programCount > s.programs.size()) report << "  ... and " << s.programCount - s.programs.size() << " more\n";

  // Files, named as a person knows them: a drive's files as "C:\...", the project's relative
  // to the project folder.
  std::vector<std::pair<std::string, std::string>> places;  // scratch folder, label prefix
  for (const auto& [letter, folder] : o.drives) places.emplace_back(folder, std::string(1, letter) + ":\\");
  places.emplace_back(o.project, "");
  // Longest folder first, so the innermost one names a file. With the project /p and drive C at
  // /p/drive-c, the file /p/drive-c/a/b.txt becomes "C:\a\b.txt"; the project alone would have
  // made it "drive-c/a/b.txt".
  std::sort(places.begin(), places.end(), [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
  auto label = [&](const std::string& path) {
    for (const auto& [folder, prefix] : places) {
      // A path equal to the folder is passed over too, since nothing would be left for the name
      // behind the prefix.
      if (!IsInside(path, folder) || path.size() == folder.size()) continue;
      std::string rel = path.substr(folder.size() + 1);
      if (!prefix.empty()) std::replace(rel.begin(), rel.end(), '/', '\\');
      return prefix + rel;
    }
    // Reached by paths in neither the project nor a drive, such as the copied temporary folder;
    // they are shown with their original full path.
    return translate(path);
  };
  const std::vector<FileChange> changes = Compare(before, TakeSnapshot(roots));
  size_t created = 0, changed = 0, deleted = 0;
  report << "\nFiles created, changed or deleted (project files relative to " << c.options.project << "):\n";
  if (changes.empty()) report << "  none\n";
  for (const FileChange& ch : changes) {
    const char* kind = ch.kind == FileChange::Kind::Created ? "created" : ch.kind == FileChange::Kind::Changed ? "changed" : "deleted";
    (ch.kind == FileChange::Kind::Created ? created : ch.kind == FileChange::Kind::Changed ? changed : deleted)++;
    report << "  " << kind << "  " << label(ch.path) << "\n";
  }

  const uint64_t boxes = problems.messageBoxes(), reports = problems.errorReports();
  // Built once as a string because the same sentence closes the text and stands in the HTML
  // report.
  std::ostringstream line;
  line << "Summary: " << boxes << " message box" << (boxes == 1 ? "" : "es") << ", " << reports << " error report"
       << (reports == 1 ? "" : "s") << ", " << s.programCount << " companion program" << (s.programCount == 1 ? "" : "s")
       << " started";
  if (s.programFailures) line << " (" << s.programFailures << " failed)";
  line << ", " << changes.size() << " file" << (changes.size() == 1 ? "" : "s") << " touched (" << created
       << " created, " << changed << " changed, " << deleted << " deleted); "
       << (handedOver ? "hand-over to picture 2101" : "no hand-over to picture 2101") << ".";
  report << "\n" << line.str() << "\n";
  if (!c.reportFile.empty()) {
    CheckFindings findings;
    findings.project = c.options.project;
    findings.tooSmallText = TooSmallText(o);
    findings.translate = translate;
    // Only a pointer, so s has to live until WriteCheckReport has returned.
    findings.summary = &s;
    findings.handedOver = handedOver;
    findings.summaryLine = line.str();
    for (const auto& p : s.programs) findings.programs.push_back({translate(p.command), ShowState(p.show), p.ok});
    for (const FileChange& ch : changes)
      findings.files.push_back({ch.kind == FileChange::Kind::Created ? "created" : ch.kind == FileChange::Kind::Changed ? "changed" : "deleted", label(ch.path)});
    try {
      PreviewRequest request = PreviewRequestOf(c);
      // Drops a screen given with --screen, so that each of the three pictures gets a screen of
      // its own resolution's size.
      request.screenGiven = false;
      for (const ResolutionClass& r : kResolutionClasses) findings.previews.push_back(DrawPreviewScreen(request, r.width));
    } catch (const std::exception& e) {
      err << "startscreen: cannot draw the start screen for the report: " << e.what() << '\n';
      return 2;
    }
    if (!WriteCheckReport(findings, c.reportFile, err)) return 2;
  }
  return boxes + reports == 0 ? 0 : 1;
}

}  // namespace

// Chooses the command and returns the exit status. Output and errors go to the streams passed in.
int RunStartscreen(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    err << "startscreen: no command given (try startscreen --help)\n";
    return 2;
  }
  // init and keys keep their help texts themselves, so "help init" is passed on as "init --help".
  if (args[0] == "help" && args.size() > 1 && (args[1] == "init" || args[1] == "keys"))
    return args[1] == "init" ? RunInit({"init", "--help"}, out, err) : RunKeys({"keys", "--help"}, out, err);
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    // Only the word help looks at a following command; "--help run" and "help" with an unknown
    // name print the general text.
    if (args.size() > 1 && args[0] == "help" && (args[1] == "run" || args[1] == "check" || args[1] == "preview")) {
      out << (args[1] == "run" ? kRunHelp : args[1] == "check" ? kCheckHelp : kPreviewHelp);
      return 0;
    }
    out << kProgramHelp;
    return 0;
  }
  if (args[0] == "--version") {
    out << kVersion << '\n';
    return 0;
  }
  // These two get the whole argument list and read it themselves; Parse handles only run, check
  // and preview.
  if (args[0] == "init") return RunInit(args, out, err);
  if (args[0] == "keys") return RunKeys(args, out, err);
  if (args[0] != "run" && args[0] != "check" && args[0] != "preview") {
    err << "startscreen: unknown command '" << args[0] << "' (try startscreen --help)\n";
    return 2;
  }
  // Looked for before Parse, so asking for help works even when the other arguments are incomplete
  // or wrong. It applies at each position, also where an option's value would stand.
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--help" || args[i] == "-h") {
      out << (args[0] == "run" ? kRunHelp : args[0] == "check" ? kCheckHelp : kPreviewHelp);
      return 0;
    }
  }
  // Covers the command as well as the parsing, so a UsageError thrown while it runs ends in the
  // same message and status.
  try {
    Command c = Parse(args);
    if (c.name == "preview") return Preview(c, out, err);
    return c.name == "run" ? Run(std::move(c), out, err) : Check(std::move(c), out, err);
  } catch (const UsageError& e) {
    err << "startscreen: " << e.message << '\n';
    return 2;
  }
}

}  // namespace startscreen::host
