/*
 * Holds the fixed texts a command-line program prints about itself: a version line, a general help
 * and one help per command. They are plain constants with no logic, and the two command helps
 * share a single option list that the preprocessor pastes into both, so an option is described in
 * one place. The texts repeat defaults and exit statuses that are decided in code, so a change of
 * behaviour has to be carried over here by hand.
 */
#include "host/HelpTexts.h"

namespace startscreen::host {

// Unlike the help texts this one ends without a newline, so whoever prints it as a line of its own
// has to add one.
const char* const kVersionText = "startscreen 2.0";

// Adjacent literals join into one string at compile time, so every printed line carries its own
// \n. The doubled backslash in the folder name prints as a single one.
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
    "\n"
    "  startscreen COMMAND --help   the options of a command\n"
    "  startscreen --version        the program's version\n"
    "\n"
    "example:\n"
    "  cp -r examples/demo build/demo && startscreen run build/demo\n";

// A macro and not a constant, because only literals can be joined with the literals around them.
// Each line except the last needs its trailing backslash, and a // comment inside would swallow
// the lines after it. The defaults 1280x1024 and 15 are also those of HostOptions, so keep the two
// in step.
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

// The statuses stay distinct so that a script can tell a start that ran out of time (3) from a
// mistyped command line (2).
const char* const kRunHelp =
    "usage: startscreen run PROJECT [options]\n"
    "\n"
    "Creates the control, shows it, lets (virtual) time pass until the control asks for\n"
    "picture 2101 or --max-seconds have passed, then destroys it, and tells in a few lines\n"
    "what the start did. Exit status 0 when picture 2101 was asked for, 3 when the time\n"
    "ran out without it, 2 for a usage error.\n"
    "\n"
    "options:\n"
    STARTSCREEN_COMMON_OPTIONS
    "\n"
    "examples:\n"
    "  startscreen run build/demo --now \"2010-03-07 09:05:03\"\n"
    "  startscreen run build/demo --events show,wait:2000,click:Logo --trace -\n";

// Shares the option list with run but not the meaning of the exit status: here 1 reports a message
// box or error report, where run uses 3 for a missing picture.
const char* const kCheckHelp =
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
    "example:\n"
    "  startscreen check examples/demo-problems\n";

}  // namespace startscreen::host
