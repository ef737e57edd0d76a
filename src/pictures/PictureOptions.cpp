// The project's picture options: the supplier's design logo, the symbol set, the navigator,
// and the backgrounds of the production data, help and detail pictures. Each choice puts the
// matching variants under the generic names the runtime's pictures load, and tells the
// pictures through process variables. The symbol, help and detail choices are remembered in
// Program.ini under a key ending in "Alt", so their copies run only on the first start after
// a change; the navigator copies run on every start.
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "companions/Companions.h"
#include "config/IniDocument.h"
#include "config/ProjectOptions.h"
#include "control/StartRun.h"
#include "pictures/Pictures.h"
#include "runtime/NumberWriting.h"

namespace startscreen {

namespace {

int16_t ReadProjectInteger(Module& m, const KeyFacts* key) { return InputIniInteger(m, key->section, key->key, IfMissing::Pass); }

// 1 when the choice reads as 1, else 0: the selector and the value of its process variable.
int16_t OneOrZero(int16_t value) { return value == 1 ? 1 : 0; }

// A template row: the source template and the target template (empty: from the source).
using Row = std::pair<const char*, const char*>;

// The variants of one choice, each put in place from the project root; false when one of
// them could not be put in place. A failing step counts as such.
bool CopyRows(StartRun& run, int16_t selector, const std::string& root, std::initializer_list<Row> rows) {
  bool placed = true;
  for (const Row& row : rows) {
    bool rowPlaced = false;
    run.proc.Step([&] { rowPlaced = CBKkopieren(run.control, selector, root, row.first, row.second); });
    placed = placed && rowPlaced;
  }
  return placed;
}

// The line display folder is looked at only after the branch's other rows.
bool LineDisplayFolderListed(StartRun& run) {
  return run.proc.Test([&] { return run.module.system().DirectoryListed(run.module.ResolvePath("LineDisplay")); });
}

}  // namespace

void ShowDesignLogo(StartRun& run) {
  StartScreen& c = run.control;
  Procedure& proc = run.proc;

  if (!proc.Test([&] { return !c.SupplierName.empty(); })) return;
  // The supplier's name only ever forms this one project-relative name.
  proc.Step([&] {
    c.DesignImage->SetPicture(c.HoleBild(c.ModuleName + "\\" + c.ModuleName + "_" + c.SupplierName + "Logo.bmp"));
  });
  proc.Step([&] { c.DesignLabel->SetVisible(true); });
  proc.Step([&] { c.DesignImage->SetVisible(true); });
}

void ApplySymbolSet(StartRun& run) {
  Module& m = run.module;
  Procedure& proc = run.proc;
  int16_t& symbol = run.SymbolSelector;

  std::string root;
  proc.Step([&] { root = m.ResolvePath(""); });
  proc.Step([&] { symbol = ReadProjectInteger(m, kSymbolSet.choice); });
  proc.Step([&] { if (symbol < 0) symbol = 0; });
  if (!proc.Test([&] { return ReadProjectInteger(m, kSymbolSet.remembered) != symbol; })) return;

  // The choice is recorded only once every variant it has is in place, so that a start that
  // could not put one there tries again next time.
  bool placed = CopyRows(run, symbol, root, {
      {"Service\\Service_Help*CBK*_*AUFL*.gif", ""},
      {"Engineering\\Engineering_Help*CBK*_*AUFL*.gif", ""},
      {"CleaningScreen\\CleaningScreen*CBK*_*AUFL*.gif", ""},
  });
  for (int k = 0; k <= 5; ++k) {
    bool rowPlaced = false;
    proc.Step([&] {
      rowPlaced = CBKkopieren(run.control, symbol, root,
                              "Password\\Password_" + NumberText(static_cast<int64_t>(k)) + "*CBK*_*AUFL*.gif", "");
    });
    placed = placed && rowPlaced;
  }
  placed = CopyRows(run, symbol, root, {
      {"Password\\Password_Schloss*CBK*_*AUFL*.gif", ""},
      {"PresetsPassword\\PresetsPassword_Schloss*CBK*_*AUFL*.gif", ""},
      {"Help\\Help*CBK*_*AUFL*.gif", ""},
      {"FollowUpFault\\FollowUpFault*CBK*_*AUFL*.gif", ""},
      {"Standard\\F_FollowUpMalFunction*CBK*_*AUFL*.gif", ""},
  }) && placed;
  if (placed)
    proc.Step([&] { OutputIni(m, Variant::I2(symbol), kSymbolSet.remembered->section, kSymbolSet.remembered->key); });
}

void ApplyNavigator(StartRun& run) {
  Module& m = run.module;
  Procedure& proc = run.proc;
  const int16_t symbol = run.SymbolSelector;  // also when step 14 copied nothing

  std::string root;
  proc.Step([&] { root = m.ResolvePath(""); });
  if (proc.Test([&] { return m.system().DirectoryListed(m.ResolvePath("Navigator")); })) {
    proc.Step([&] { m.WriteVariable("parameter<.mit_navi>", Variant::Bool(true)); });
    CopyRows(run, symbol, root, {
        {"Standard\\F_Exit*CBK*_Navi_*AUFL*.gif", "Standard\\F_Exit_*AUFL*.gif"},
        {"Standard\\LineDisplay_Navi_*AUFL*.gif", "Standard\\LineDisplay_*AUFL*.gif"},
        {"Standard\\LineDisplayNotOk_Navi_*AUFL*.gif", "Standard\\LineDisplayNotOk_*AUFL*.gif"},
    });
    if (LineDisplayFolderListed(run))
      CopyRows(run, symbol, root, {{"LineDisplay\\LineDisplay_Navi_*AUFL*.gif", "LineDisplay\\LineDisplay_*AUFL*.gif"}});
  } else {
    CopyRows(run, symbol, root, {
        {"Standard\\F_Exit*CBK*_*AUFL*.gif", ""},
        {"Standard\\LineDisplay_Org_*AUFL*.gif", "Standard\\LineDisplay_*AUFL*.gif"},
        {"Standard\\LineDisplayNotOk_Org_*AUFL*.gif", "Standard\\LineDisplayNotOk_*AUFL*.gif"},
    });
    if (LineDisplayFolderListed(run))
      CopyRows(run, symbol, root, {{"LineDisplay\\LineDisplay_Org_*AUFL*.gif", "LineDisplay\\LineDisplay_*AUFL*.gif"}});
  }
}

void WriteBdeBackground(StartRun& run) {
  Module& m = run.module;
  run.proc.Step([&] {
    m.WriteVariable(kBdeBackground.variable, Variant::I2(OneOrZero(ReadProjectInteger(m, kBdeBackground.choice))));
  });
}

namespace {

// A background choice: its flag is 1 only for the value 1; when the choice differs from the
// one remembered, its variants are put in place, the new choice is recorded once they all
// are, and `afterRecord` runs.
void ApplyBackground(StartRun& run, const PictureOption& option, std::initializer_list<Row> rows,
                     const std::function<void()>& afterRecord = {}) {
  Module& m = run.module;
  Procedure& proc = run.proc;

  int16_t value = 0;
  int16_t selector = 0;
  proc.Step([&] { value = ReadProjectInteger(m, option.choice); });
  proc.Step([&] { selector = OneOrZero(value); });
  proc.Step([&] { m.WriteVariable(option.variable, Variant::I2(selector)); });
  if (!proc.Test([&] { return ReadProjectInteger(m, option.remembered) != value; })) return;

  std::string root;
  proc.Step([&] { root = m.ResolvePath(""); });
  if (CopyRows(run, selector, root, rows))
    proc.Step([&] { OutputIni(m, Variant::I2(value), option.remembered->section, option.remembered->key); });
  if (afterRecord) proc.Step(afterRecord);
}

}  // namespace

void ApplyHelpBackground(StartRun& run) {
  ApplyBackground(run, kHelpBackground,
                  {
                      {"Program\\Help\\Source_Alarms*CBK*.html", ""},
                      {"Program\\Help\\Source_MaterialChange*CBK*.html", ""},
                      {"Program\\Help\\Source_Warnings*CBK*.html", ""},
                  },
                  [&] { StartHelpTextEditor(run); });
}

void ApplyDetailBackground(StartRun& run) {
  ApplyBackground(run, kDetailBackground, {{"Standard\\warn_00*CBK*_*AUFL*.bmp", ""}});
}

}  // namespace startscreen
