/*
 * Holds the version line and the finished help pages of the program and of run, check and preview
 * as string constants. Nothing is computed at run time: the compiler joins the adjacent literals
 * of a page into one string, so line breaks and column spacing are written out by hand. The run
 * and check pages take their shared options from one macro, while preview spells out a shorter
 * list of its own. A change to a shared option therefore belongs in the macro and, where preview
 * names the option too, also there.
 */
#include "host/commands/HelpTexts.h"

namespace startscreen::host {

// Has no line break at its end, unlike the help pages below.
const char* const kVersionText = "startscreen 2.0";

// The command list is plain text, so a new or renamed command has to be entered here by hand.
// Summaries start after 18 characters; the operands of preview run past that, so its summary moves
// to the next line. The doubled backslash prints as one.
const char* const kProgramHelp =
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

// This has to be a macro: only literals can be joined with their neighbours, which a const char*
// variable could not be. Every line but the last needs its backslash as the very last character,
// and a // comment inside would swallow the lines after it. The last literal must keep its \n,
// because both pages continue with further options. Help starts after 25 characters, or two spaces
// after an option that is longer, as with --now. The 60 seconds of --max-seconds repeat the 60'000
// of Command::maxMs, so the two have to change together.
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

// The options only run has follow the shared ones. Status 3 is particular to this page; check
// counts a hand-over that did not come under its status 1. In the second example the list replaces
// the default events: the control is shown, 2000 ms pass, then Logo is clicked. Its "--trace -"
// puts the trace on standard output, which moves the summary to standard error.
const char* const kRunHelp =
    "usage: startscreen run PROJECT [options]\n"
    "\n"
    "Creates the control, shows it, lets (virtual) time pass until the control asks for\n"
    "picture 2101 or --max-seconds have passed, then destroys it, and tells in a few lines\n"
    "what the start did. Exit status 0 when picture 2101 was asked for, 3 when the time\n"
    "ran out without it, 2 for a usage error, 75 when another start of PROJECT did not end\n"
    "within 5 s.\n"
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

// Status 1 covers every kind of finding, while 2 means that the check itself could not be relied
// on, be it for the arguments, the copy or originals that changed meanwhile. With "--json -" the
// readable report goes to standard error, so the jq example receives nothing but JSON. The shared
// options are the same text as on the run page, so wording added to the macro has to hold for both
// commands.
const char* const kCheckHelp =
    "usage: startscreen check PROJECT [options]\n"
    "\n"
    "Runs the same start as `run` on a scratch copy of PROJECT and of the drive folders\n"
    "(the originals stay untouched) and starts no companion program: each start is answered\n"
    "as the system would answer it. Then it reports each missing entry once (file, section,\n"
    "key, the routine that asked, the message boxes it caused), every other message box and\n"
    "error report, each companion program with its command line, keys and windows, every\n"
    "file created, changed or deleted, and the project's diagnostics.\n"
    "Exit status 0 when the start raised no message box and no error report, every program\n"
    "it would start can be run, the hand-over to picture 2101 came and no diagnostic is an\n"
    "error; 1 otherwise; 2 for a usage error, a copy that cannot be made or originals that\n"
    "changed meanwhile; 75 when another start of PROJECT did not end within 5 s.\n"
    "\n"
    "options (as for run):\n"
    STARTSCREEN_COMMON_OPTIONS
    "  --run-programs         start the companion programs for real\n"
    "  --json FILE            also write the whole report as JSON, - for standard output (the\n"
    "                         report for a person then goes to standard error)\n"
    "  --report FILE.html     also write the findings as one self-contained HTML page,\n"
    "                         with pictures of the start screen at 1280, 1024 and 800\n"
    "\n"
    "examples:\n"
    "  startscreen check examples/demo-problems\n"
    "  startscreen check examples/demo --json - | jq .exit_status\n"
    "  startscreen check examples/demo --report demo-check.html\n";

// The shared macro is not used here, because this list leaves out --events, --max-seconds,
// --realtime, --trace, --vars and --show-secrets, and gives --screen another default: the size of
// the resolution drawn instead of a fixed 1280x1024. The options marked "as for run" are explained
// only on that page. In the second example --at 1150 draws the screen 1150 ms after the start
// ended, with the logo part of the way through its turning; without --at the moment is 0, as in
// Command::atMs.
const char* const kPreviewHelp =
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

}  // namespace startscreen::host
