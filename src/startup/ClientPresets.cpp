// Six client presets from the presets file on drive C. The first two reads spell the drive
// letter in lower case; drive letters are not case-sensitive, so all six reach one file.
#include "config/ProfileFile.h"
#include "control/StartRun.h"
#include "startup/StartSteps.h"

namespace startscreen {

void TransferClientPresets(StartRun& run) {
  Module& m = run.module;
  Procedure& proc = run.proc;
  const std::string lower = "c:\\KelmarPresets.ini";
  const std::string upper = "C:\\KelmarPresets.ini";

  proc.Step([&] {
    m.WriteVariable("Ch-1.intern<.aktuelle_maschine>",
                    Variant::I2(LoadIniInteger(m, "Project", "ActualMachine", lower, IniPath::AsWritten,
                                               IfMissing::Report)));
  });
  proc.Step([&] {
    m.WriteVariable("Ch-1.param_client<.sprachwiederholung>",
                    Variant::I2(LoadIniInteger(m, "Project", "RepititionRateOfVoiceMessage", lower,
                                               IniPath::AsWritten, IfMissing::Report)));
  });
  proc.Step([&] {
    m.WriteVariable("Ch-1.param_client<.sprachausgabe>",
                    Variant::Bool(LoadIniBoolean(m, "Project", "VoiceMessageOnOff", upper, IniPath::AsWritten,
                                                 IfMissing::Report)));
  });
  proc.Step([&] {
    m.WriteVariable("Ch-1.param_client<.hintergrundgrafik>",
                    Variant::Bool(LoadIniBoolean(m, "Project", "BackgroundOnOff", upper, IniPath::AsWritten,
                                                 IfMissing::Report)));
  });
  proc.Step([&] {
    m.WriteVariable("Ch-1.param_client<.formatdatum>",
                    Variant::I2(LoadIniInteger(m, "Project", "FormatOfDate", upper, IniPath::AsWritten,
                                               IfMissing::Report)));
  });

  // The header language falls back to German (1031) when it is missing or negative.
  int16_t header = 0;
  proc.Step([&] {
    header = LoadIniInteger(m, "Project", "HeaderLanguage", upper, IniPath::AsWritten, IfMissing::Pass);
  });
  proc.Step([&] { if (header < 0) header = 1031; });
  proc.Step([&] { m.WriteVariable("Ch-1.param_client<.hsprache>", Variant::I2(header)); });
}

}  // namespace startscreen
