// The machine and project parameters of Program.ini go to the runtime's process variables:
// the machine count, each machine's entries, the five password slots, the four language
// slots and the project-wide entries.
#include "config/IniDocument.h"
#include "control/StartRun.h"
#include "runtime/NumberReading.h"
#include "runtime/NumberWriting.h"
#include "runtime/ValueRules.h"
#include "startup/StartSteps.h"

namespace startscreen {

namespace {

std::string Num(int n) { return NumberText(static_cast<int64_t>(n)); }

}  // namespace

// Reads from the Program.ini that UserControl_Show has opened, so it has to run between OpenIni
// and CloseIni and after MachineCount is set. Each entry is transferred in steps of its own, so
// one that fails does not stop the others.
void TransferMachineParameters(StartRun& run) {
  Module& m = run.module;
  Procedure& proc = run.proc;
  StartScreen& c = run.control;

  proc.Step([&] { m.WriteVariable("parameter<.maschinenanzahl>", Variant::I2(c.MachineCount), true); });

  // A count of zero or less skips the loop, yet the password, language and project entries below
  // are still transferred.
  const int machines = c.MachineCount;  // the limit is taken once
  for (int n = 1; n <= machines; ++n) {
    const std::string section = "Machine" + Num(n);
    const std::string suffix = Num(n) + ">";
    // MachineName(n) throws for n above 5. That happens inside the step, so for a sixth machine
    // the two name steps fail and are reported, while its other entries are still written.
    proc.Step([&] {
      std::string& name = run.MachineName(n);
      name = InputIniString(m, section, "MachineName", IfMissing::Report);
    });
    // Separate from the read, so the write still runs when the read throws; it then passes on what
    // the slot held before, which is empty on a fresh run.
    proc.Step([&] {
      m.WriteVariable("parameter<.maschinenbez_" + suffix, Variant::String(run.MachineName(n)), true);
    });
    proc.Step([&] {
      m.WriteVariable("parameter<.kurven_anzahl_" + suffix,
                      Variant::I2(InputIniInteger(m, section, "NumberOfCams", IfMissing::Report)));
    });
    proc.Step([&] {
      m.WriteVariable("parameter<.servo_anzahl_" + suffix,
                      Variant::I2(InputIniInteger(m, section, "NumberOfServos", IfMissing::Report)));
    });
    // This entry lies in section "Project" with the machine number in its key, for example
    // OrderOfServiceCounter2; its neighbours come from the machine's own section.
    proc.Step([&] {
      m.WriteVariable("parameter<.auswurfma_" + suffix,
                      Variant::I2(InputIniInteger(m, "Project", "OrderOfServiceCounter" + Num(n), IfMissing::Report)));
    });
    proc.Step([&] {
      m.WriteVariable("parameter<.drehfak_" + suffix,
                      Variant::I2(InputIniInteger(m, section, "SpeedFactor", IfMissing::Report)));
    });
    proc.Step([&] {
      m.WriteVariable("parameter<.dreh2te_" + suffix,
                      Variant::I2(InputIniInteger(m, section, "Speed2ndMachineNr", IfMissing::Pass)));
    });
    // For machine 2 and j = 3 this reads ManometerVakuum3 from section "Machine2" and writes
    // parameter<.mano_2_3>.
    for (int j = 1; j <= 16; ++j) {
      proc.Step([&] {
        m.WriteVariable("parameter<.mano_" + Num(n) + "_" + Num(j) + ">",
                        Variant::Bool(InputIniBoolean(m, section, "ManometerVakuum" + Num(j), IfMissing::Pass)));
      });
    }
    // Read as text and converted from its leading number to 32 bits, so a countdown above 32767,
    // the top of an I2 value, still fits.
    proc.Step([&] {
      run.Countdown = ToInt32(LeadingNumber(InputIniString(m, section, "MaterialChangeCountdown", IfMissing::Pass)));
    });
    // The countdown counts only while the MaterialChange folder is listed; otherwise 0 is written,
    // whatever the entry says. The variant type differs as well: I4 with the folder, I2 without
    // it.
    const bool folder = proc.Test([&] { return m.system().DirectoryListed(m.ResolvePath("MaterialChange")); });
    proc.Step([&] {
      if (folder)
        m.WriteVariable("parameter<.markenwechcountdown_" + suffix, Variant::I4(run.Countdown), true);
      else
        m.WriteVariable("parameter<.markenwechcountdown_" + suffix, Variant::I2(0));
    });
  }

  for (int k = 1; k <= 5; ++k) {
    const std::string section = "Password" + Num(k);
    // Left without the closing ">" because each step adds its own ending: slot 2 gives
    // parameter<.pass_2>, parameter<.pass_2_tast> and parameter<.pass_2_schl_1>.
    const std::string name = "parameter<.pass_" + Num(k);
    proc.Step([&] {
      m.WriteVariable(name + ">",
                      Variant::String(InputIniString(m, section, "Word", IfMissing::Report)));
    });
    proc.Step([&] {
      m.WriteVariable(name + "_tast>",
                      Variant::Bool(InputIniBoolean(m, section, "Keyboard", IfMissing::Report)));
    });
    proc.Step([&] {
      m.WriteVariable(name + "_schl_1>",
                      Variant::Bool(InputIniBoolean(m, section, "Key1", IfMissing::Report)));
    });
    proc.Step([&] {
      m.WriteVariable(name + "_schl_2>",
                      Variant::Bool(InputIniBoolean(m, section, "Key2", IfMissing::Report)));
    });
    proc.Step([&] {
      m.WriteVariable(name + "_schl_3>",
                      Variant::Bool(InputIniBoolean(m, section, "Key3", IfMissing::Report)));
    });
  }

  for (int i = 1; i <= 4; ++i) {
    // The number is passed on as text: Language1=1031 becomes the string "1031".
    proc.Step([&] {
      m.WriteVariable("parameter<.sprache_" + Num(i) + ">",
                      Variant::String(NumberText(InputIniInteger(m, "Project", "Language" + Num(i), IfMissing::Report))));
    });
  }

  proc.Step([&] {
    m.WriteVariable("parameter<.uhrzeiteingabe>",
                    Variant::Bool(InputIniBoolean(m, "Project", "TimeChanging", IfMissing::Report)));
  });
  proc.Step([&] {
    m.WriteVariable("parameter<.bde_manueller_stillstand>",
                    Variant::Bool(InputIniBoolean(m, "Project", "ManualDowntimeReasons", IfMissing::Pass)));
  });
  proc.Step([&] {
    m.WriteVariable("parameter<.fehler_mit_maschine>",
                    Variant::Bool(InputIniBoolean(m, "Project", "FaultWithMachineNumber", IfMissing::Pass)));
  });
  // Kept on the control, which outlives this StartRun; the next step writes the variable from that
  // field.
  proc.Step([&] { c.SupplierName = InputIniString(m, "Project", "Supplier", IfMissing::Pass); });
  proc.Step([&] { m.WriteVariable("parameter<.lieferant>", Variant::String(c.SupplierName), true); });
  proc.Step([&] {
    m.WriteVariable("parameter<.rob_anz_einlauf>",
                    Variant::I2(InputIniInteger(m, "Palletizer", "NumberOfInfeeds", IfMissing::Pass)));
  });
  proc.Step([&] {
    m.WriteVariable("parameter<.rob_anz_palette>",
                    Variant::I2(InputIniInteger(m, "Palletizer", "NumberOfPalletes", IfMissing::Pass)));
  });
  proc.Step([&] {
    m.WriteVariable("Ch-1.intern<.header_in_datei>",
                    Variant::Bool(InputIniBoolean(m, "Project", "HeaderInFile", IfMissing::Pass)));
  });
}

}  // namespace startscreen
