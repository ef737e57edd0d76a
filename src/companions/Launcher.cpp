// The companion programs of a project and their feature flags. Each program is started only
// when the project enables it and its window is not already open; a started program is never
// waited for. Every command line quotes the program's path, so that base folders with blanks
// start the right program; a path with a double quote is refused.
#include <string>

#include "companions/Companions.h"
#include "config/IniDocument.h"
#include "control/StartRun.h"
#include "errors/ErrorReporting.h"
#include "runtime/Failure.h"

namespace startscreen {

namespace {

// A boolean switch counts as set when its text is "TRUE" in any letter case.
bool BooleanKeySet(Module& m, const KeyFacts& key) {
  return InputIniBoolean(m, key.section, key.key, IfMissing::Pass);
}

// A number switch counts as set only when it reads exactly 1.
bool IntegerKeySet(Module& m, const KeyFacts& key) {
  return InputIniInteger(m, key.section, key.key, IfMissing::Pass) == 1;
}

Variant Flag(bool set) { return Variant::I2(set ? 1 : 0); }

// The folder that holds the module's own folder. The module folder is a path of this machine,
// so it is cut before its last "\" or "/", whichever comes last.
std::string ProgramBaseFolder(Module& m) {
  const std::string folder = m.runtime().ModuleFolder();
  const size_t cut = folder.find_last_of("\\/");
  if (cut == std::string::npos) Raise(ErrorCode::InvalidProcedureCall);
  return folder.substr(0, cut);
}

// A program's path in quotes, as the start of a command line. A Windows file name cannot
// hold a double quote, and no quoting can carry one: the command line would end the program's
// name at it and start another program, so such a path names no program that can be started.
std::string QuotedProgram(const std::string& path) {
  if (path.find('"') != std::string::npos) Raise(ErrorCode::FileNotFound);
  return "\"" + path + "\"";
}

// The command line of a program below the program base folder.
std::string CompanionCommand(Module& m, const char* relativePath) {
  return QuotedProgram(ProgramBaseFolder(m) + relativePath);
}

void StartCompanion(Module& m, const CompanionProgram& program) {
  m.system().StartProcess(CompanionCommand(m, program.command), program.showState);
}

bool WindowOpen(Module& m, const char* title) { return m.system().FindWindow(title) != 0; }

// Show states of the table's programs: 0 SW_HIDE, 1 SW_SHOWNORMAL, 2 SW_SHOWMINIMIZED, 6 SW_MINIMIZE.
constexpr int kShowMinNoActive = 7;    // SW_SHOWMINNOACTIVE

}  // namespace

std::string EnabledBy(const CompanionProgram& program) {
  if (const PictureOption* option = program.startedByChangeOf)
    return std::string(option->choice->key) + " other than " + option->remembered->key;
  // The line display's two switches go together; a program's own switch comes after them.
  std::string text;
  int count = 0;
  for (const KeyFacts* key : program.enabledBy) {
    if (!key) continue;
    text += count == 0 ? "" : count == 1 ? " and " : ", and ";
    text += key->key;
    ++count;
  }
  return text;
}

void StartDocumentationProgram(StartRun& run) {
  Module& m = run.module;
  run.proc.Step([&] {
    // Both keys are always read.
    const bool withDocumentation = BooleanKeySet(m, kWithDocumentation);
    const bool rtfd = BooleanKeySet(m, kRtfd);
    if (withDocumentation && rtfd) Quietly([&] { StartCompanion(m, kDocumentationProgram); });
  });
}

void WriteFphFlag(StartRun& run) {
  Module& m = run.module;
  run.proc.Step([&] {
    m.WriteVariable("parameter<.fph_vor>", Flag(m.system().FileExists("C:\\Brandchange\\fph.log")));
  });
}

void StartDataInterface(StartRun& run) {
  Module& m = run.module;
  Procedure& proc = run.proc;
  if (!proc.Test([&] { return BooleanKeySet(m, kWithDataInterface); })) return;  // the flag is left as the runtime holds it
  proc.Step([&] { m.WriteVariable("parameter<.mitdatainterface>", Variant::I2(1)); });
  proc.Step([&] {
    if (!WindowOpen(m, kDataInterface.windowTitle)) Quietly([&] { StartCompanion(m, kDataInterface); });
  });
}

void WriteSafetyInstructionFlag(StartRun& run) {
  Module& m = run.module;
  run.proc.Step([&] {
    m.WriteVariable("parameter<.mitsicherheishinweisen>", Flag(BooleanKeySet(m, kWithSafetyInstruction)));
  });
}

void StartLineDisplay(StartRun& run) {
  Module& m = run.module;
  Procedure& proc = run.proc;

  // Without both keys nothing of the line display is started or written.
  const bool enabled = proc.Test([&] {
    const bool withLineDisplay = BooleanKeySet(m, kWithLineDisplay);
    const bool rtfld = BooleanKeySet(m, kRtfld);
    return withLineDisplay && rtfld;
  });
  if (!enabled) return;

  proc.Step([&] { m.WriteVariable("parameter<.liniendisplay>", Variant::I2(1)); });

  // A remote control host that cannot be started is reported.
  proc.Step([&] {
    if (BooleanKeySet(m, kRtfw) && !WindowOpen(m, kRemoteControlHost.windowTitle))
      StartCompanion(m, kRemoteControlHost);
  });

  // An open line display window means that the line display and its client both run. A window
  // lookup that fails starts neither: the program it looked for may well be running.
  if (proc.TestOrSkip([&] { return !WindowOpen(m, kLineDisplay.windowTitle); })) {
    if (proc.TestOrSkip([&] {
          return BooleanKeySet(m, kWithLineDisplayClient) && !WindowOpen(m, kLineDisplayClient.windowTitle);
        })) {
      proc.Step([&] { StartCompanion(m, kLineDisplayClient); });
      // Looked up at once: a client that has not opened its window yet is not found.
      proc.Step([&] { m.system().ShowWindow(m.system().FindWindow(kLineDisplayClient.windowTitle), kShowMinNoActive); });
    }
    Quietly([&] { StartCompanion(m, kLineDisplay); });
  }

  proc.Step([&] { m.WriteVariable("parameter<.liniendis_grou>", Flag(IntegerKeySet(m, kWithLineDisplayGroup))); });
  proc.Step([&] {
    int16_t jumpCode = 0;
    if (IntegerKeySet(m, kAutoJumpAlarms)) jumpCode += 1;
    if (IntegerKeySet(m, kAutoJumpWarnings)) jumpCode += 2;
    m.WriteVariable("Ch-1.int_linie<.li_b_sprung>", Variant::I2(jumpCode));
  });
  // The picture jump reset lives in channel "Ch1", without the hyphen.
  proc.Step([&] { m.WriteVariable("Ch1.T_zyk_linie<.li_bildsprung>", Variant::I2(0)); });
}

void WriteOnlineHelpFlag(StartRun& run) {
  Module& m = run.module;
  run.proc.Step([&] {
    m.WriteVariable("Ch-1.param_client<.mitonlinehilfe>", Flag(IntegerKeySet(m, kWithOnlineHelp)));
  });
}

void StartHelpTextEditor(StartRun& run) {
  Module& m = run.module;
  Procedure& proc = run.proc;
  System& os = m.system();

  // The host window is found before the editor opens, to be made active again afterwards.
  WindowHandle hostWindow = 0;
  proc.Step([&] { hostWindow = os.FindWindow(run.control.StudioMode ? "DCWindow" : "Rtwebbrowser"); });
  proc.Step([&] {
    os.StartProcess(QuotedProgram(m.ResolvePath("") + kHelpTextEditor.command) + kHelpTextEditor.arguments,
                    kHelpTextEditor.showState);
  });
  proc.Step([&] { os.ShowWindow(os.FindWindow("Helptexteditor"), kShowMinNoActive); });
  proc.Step([&] { m.runtime().DoEvents(); });
  proc.Step([&] { os.SetActiveWindow(hostWindow); });
  proc.Step([&] { m.runtime().DoEvents(); });
}

}  // namespace startscreen
