#include "host/Cli.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "host/EmbeddedHost.h"

namespace startscreen::host {

namespace {

namespace fs = std::filesystem;

constexpr const char* kVersion = "startscreen 2.0";

constexpr const char* kProgramHelp =
    "usage: startscreen COMMAND PROJECT [options]\n"
    "\n"
    "Runs the start screen control on a project folder (the folder that holds\n"
    "Parameter\\Program.ini) in an embedded runtime, and shows what the start did.\n"
    "\n"
    "commands:\n"
    "  run PROJECT     host one start of the control\n"
    "  check PROJECT   run the same start on a scratch copy and report its problems\n"
    "\n"
    "  startscreen COMMAND --help   options of a command\n"
    "  startscreen --version        the program's version\n"
    "\n"
    "example:\n"
    "  startscreen run examples/demo --drive C=examples/demo-drive-c --trace -\n";

constexpr const char* kRunHelp =
    "usage: startscreen run PROJECT [options]\n"
    "\n"
    "Creates the control, shows it, lets (virtual) time pass until the control asks for\n"
    "picture 2101 or --max-seconds have passed, then destroys it. Exit status 0 when\n"
    "picture 2101 was asked for, 3 when the time ran out, 2 for a usage error.\n"
    "\n"
    "options:\n"
    "  --drive X=DIR          drive letter X stands for folder DIR (repeatable;\n"
    "                         default C=PROJECT/drive-c)\n"
    "  --module PATH          the control module's file (default PROJECT/Bin/StartScreen.ocx)\n"
    "  --screen WxH           the physical screen in pixels (default 1280x1024)\n"
    "  --twips-per-pixel N    the screen's twips per pixel (default 15)\n"
    "  --window TITLE         a top-level window with this title exists (repeatable)\n"
    "  --text KEY=TEXT        a text of the language tables, such as standard.15001\n"
    "  --reject-write NAME    the variable service refuses writes of NAME (repeatable)\n"
    "  --events LIST          host events, comma-separated, instead of the default run:\n"
    "                         show, click:NAME, tick:TIMER[*N], wait:MS, resize:WxH,\n"
    "                         state, terminate\n"
    "  --max-seconds S        (virtual) time allowed for the wait (default 60)\n"
    "  --now \"YYYY-MM-DD HH:MM:SS\"  the local clock at creation (default: now)\n"
    "  --realtime             real clock, pauses and timer intervals\n"
    "  --user-mode BOOL       the ambient user-mode property (default true)\n"
    "  --trace FILE           the trace as JSON lines, - for standard output\n"
    "  --vars FILE            the final process variables as one JSON object\n"
    "  --show-secrets         do not mask password values\n"
    "\n"
    "example:\n"
    "  startscreen run examples/demo --events show,click:Logo,terminate --trace -\n";

struct UsageError {
  std::string message;
};

struct Event {
  std::string kind;  // show, click, tick, wait, resize, state, terminate
  std::string name;
  int64_t number = 1;
  float width = 0, height = 0;
};

struct Command {
  std::string name;  // run or check
  HostOptions options;
  std::vector<Event> events;
  bool defaultRun = true;
  double maxSeconds = 60;
  std::string traceFile;
  std::string varsFile;
};

bool ParseInt(const std::string& text, int64_t& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && !text.empty();
}

bool ParseNumber(const std::string& text, double& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && !text.empty();
}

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

bool ParseDateTime(const std::string& text, LocalDateTime& t) {
  int y, mo, d, h, mi, s;
  char tail;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6)
    return false;
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59 || h < 0 || mi < 0 || s < 0)
    return false;
  t = {y, mo, d, h, mi, s};
  return true;
}

std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, sep)) parts.push_back(part);
  return parts;
}

Event ParseEvent(const std::string& text) {
  Event e;
  const size_t colon = text.find(':');
  e.kind = text.substr(0, colon);
  const std::string arg = colon == std::string::npos ? "" : text.substr(colon + 1);
  const bool needsArg = e.kind == "click" || e.kind == "tick" || e.kind == "wait" || e.kind == "resize";
  if (e.kind != "show" && e.kind != "state" && e.kind != "terminate" && !needsArg)
    throw UsageError{"unknown event '" + text + "' in --events"};
  if (needsArg == arg.empty() && (needsArg || colon != std::string::npos))
    throw UsageError{"event '" + text + "' " + (needsArg ? "needs an argument" : "takes no argument")};
  if (e.kind == "click") {
    static const char* kTargets[] = {"CopyRightInd", "Kelmar", "Logo", "DesignImage", "DesignLabel", "UserControl"};
    bool known = false;
    for (const char* t : kTargets) known = known || arg == t;
    if (!known) throw UsageError{"unknown click target '" + arg + "'"};
    e.name = arg;
  } else if (e.kind == "tick") {
    const size_t star = arg.find('*');
    e.name = arg.substr(0, star);
    if (e.name != "TimerLogo" && e.name != "TimerN\xC3\xA4" "chstesBild")
      throw UsageError{"unknown timer '" + e.name + "'"};
    if (star != std::string::npos && (!ParseInt(arg.substr(star + 1), e.number) || e.number < 0))
      throw UsageError{"bad tick count in '" + text + "'"};
  } else if (e.kind == "wait") {
    if (!ParseInt(arg, e.number) || e.number < 0) throw UsageError{"bad wait '" + text + "'"};
  } else if (e.kind == "resize") {
    double w, h;
    if (!ParseSize(arg, w, h)) throw UsageError{"bad resize '" + text + "' (want WxH in twips)"};
    e.width = static_cast<float>(w);
    e.height = static_cast<float>(h);
  }
  return e;
}

Command Parse(const std::vector<std::string>& args) {
  Command c;
  c.name = args.at(0);
  size_t i = 1;
  auto value = [&](const std::string& option) -> std::string {
    if (i + 1 >= args.size()) throw UsageError{option + " needs a value"};
    return args[++i];
  };
  std::string project;
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--drive") {
      const std::string v = value(a);
      if (v.size() < 3 || v[1] != '=' || !std::isalpha(static_cast<unsigned char>(v[0])))
        throw UsageError{"--drive wants X=DIR, got '" + v + "'"};
      c.options.drives[static_cast<char>(std::toupper(static_cast<unsigned char>(v[0])))] = v.substr(2);
    } else if (a == "--module") {
      c.options.modulePath = value(a);
    } else if (a == "--screen") {
      double w, h;
      const std::string v = value(a);
      if (!ParseSize(v, w, h)) throw UsageError{"--screen wants WxH in pixels, got '" + v + "'"};
      c.options.screenWidth = static_cast<int>(w);
      c.options.screenHeight = static_cast<int>(h);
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
      if (eq == std::string::npos || eq == 0) throw UsageError{"--text wants KEY=TEXT, got '" + v + "'"};
      c.options.texts[v.substr(0, eq)] = v.substr(eq + 1);
    } else if (a == "--reject-write") {
      c.options.rejectWrites.insert(value(a));
    } else if (a == "--events") {
      c.defaultRun = false;
      c.events.clear();
      for (const std::string& e : Split(value(a), ',')) c.events.push_back(ParseEvent(e));
      bool terminated = false;
      for (const Event& e : c.events) {
        if (terminated) throw UsageError{"--events: no event may follow terminate"};
        terminated = e.kind == "terminate";
      }
    } else if (a == "--max-seconds") {
      const std::string v = value(a);
      if (!ParseNumber(v, c.maxSeconds) || c.maxSeconds < 0) throw UsageError{"--max-seconds wants a number of seconds, got '" + v + "'"};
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
    } else if (a == "--trace") {
      c.traceFile = value(a);
    } else if (a == "--vars") {
      c.varsFile = value(a);
    } else if (a == "--show-secrets") {
      c.options.showSecrets = true;
    } else if (a.size() > 1 && a[0] == '-') {
      throw UsageError{"unknown option '" + a + "'"};
    } else if (project.empty()) {
      project = a;
    } else {
      throw UsageError{"more than one PROJECT given ('" + project + "' and '" + a + "')"};
    }
  }
  if (project.empty()) throw UsageError{c.name + " needs a PROJECT folder"};
  std::error_code ec;
  if (!fs::is_directory(project, ec)) throw UsageError{"PROJECT '" + project + "' is not a folder"};
  c.options.project = fs::absolute(project).lexically_normal().string();
  if (c.options.drives.count('C') == 0) c.options.drives['C'] = (fs::path(c.options.project) / "drive-c").string();
  return c;
}

void RunEvents(EmbeddedHost& host, const Command& c) {
  host.Create();
  if (c.defaultRun) {
    host.Show();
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
  host.Terminate();
}

int Run(const Command& c, std::ostream& out, std::ostream& err) {
  std::unique_ptr<std::ofstream> traceFile;
  EmbeddedHost host(c.options);
  if (c.traceFile == "-") {
    host.trace().SetSink(&out);
  } else if (!c.traceFile.empty()) {
    traceFile = std::make_unique<std::ofstream>(c.traceFile, std::ios::binary);
    if (!*traceFile) {
      err << "startscreen: cannot write the trace file '" << c.traceFile << "'\n";
      return 2;
    }
    host.trace().SetSink(traceFile.get());
  }
  RunEvents(host, c);
  if (!c.varsFile.empty()) {
    std::ofstream vars(c.varsFile, std::ios::binary);
    vars << host.VariablesJson().Dump() << '\n';
    if (!vars) {
      err << "startscreen: cannot write the variables file '" << c.varsFile << "'\n";
      return 2;
    }
  }
  std::ostream& summary = c.traceFile == "-" ? err : out;
  summary << (host.mainPictureRequested() ? "hand-over to picture 2101\n"
                                          : "no hand-over to picture 2101 within the time allowed\n");
  return host.mainPictureRequested() ? 0 : 3;
}

}  // namespace

int RunStartscreen(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    err << "startscreen: no command given (try startscreen --help)\n";
    return 2;
  }
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    out << kProgramHelp;
    return 0;
  }
  if (args[0] == "--version") {
    out << kVersion << '\n';
    return 0;
  }
  if (args[0] != "run" && args[0] != "check") {
    err << "startscreen: unknown command '" << args[0] << "' (try startscreen --help)\n";
    return 2;
  }
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--help" || args[i] == "-h") {
      out << kRunHelp;
      return 0;
    }
  }
  try {
    const Command c = Parse(args);
    return Run(c, out, err);
  } catch (const UsageError& e) {
    err << "startscreen: " << e.message << '\n';
    return 2;
  }
}

}  // namespace startscreen::host
