/*
 * Builds a synthetic project folder for the start and check benchmarks and the command-line tool.
 * The settings are gathered in one string and written out in a single go, and a small presets file
 * goes into a drive-c folder inside the project, which the benchmarks then pass as drive C. The
 * content is fixed, so repeated calls give identical files.
 */
#pragma once
// The largest configuration the start handles: five machines, 32767 alarms (2047 alarm words
// per machine), every key of Program.ini present.
#include <filesystem>
#include <fstream>
#include <string>

namespace startscreen::bench {

inline void WriteLargestProject(const std::filesystem::path& project) {
  // Creates the project folder too if it is missing; the file streams below create no folders
  // themselves.
  std::filesystem::create_directories(project / "Parameter");
  std::filesystem::create_directories(project / "drive-c");
  std::string ini = "[Project]\r\nResolution=1280\r\nNumberOfMachines=5\r\nRTStudio=false\r\nNumberOfAlarms=32767\r\n"
                    "ManualDowntimeTimer=30\r\nTimeChanging=true\r\nManualDowntimeReasons=true\r\n"
                    "FaultWithMachineNumber=true\r\nSupplier=\r\nHeaderInFile=true\r\nWithDocumentation=false\r\n"
                    "RTFD=false\r\nWithDataInterface=false\r\nWithSafetyInstruction=true\r\nWithLineDisplay=false\r\n"
                    "RTFLD=false\r\nRTFW=false\r\nWithLineDisplayClient=false\r\nWithLineDisplayGroup=0\r\n"
                    "AutoJumpAlarms=0\r\nAutoJumpWarnings=0\r\nWithOnlineHelp=1\r\nBrekkaSym=1\r\nBrekkaSymAlt=1\r\n"
                    "HinterBDEGr=1\r\nHinterHilfeGr=1\r\nHinterHilfeGrAlt=1\r\nHinterDetailGr=1\r\nHinterDetailGrAlt=1\r\n"
                    "Version=2.0\r\n";
  // Must stay ahead of the next section header: a key belongs to the last header before it, so
  // these still fall under [Project].
  for (int i = 1; i <= 4; ++i) ini += "Language" + std::to_string(i) + "=1031\r\n";
  for (int n = 1; n <= 5; ++n) ini += "OrderOfServiceCounter" + std::to_string(n) + "=" + std::to_string(n) + "\r\n";
  ini += "[Palletizer]\r\nNumberOfInfeeds=2\r\nNumberOfPalletes=4\r\n";
  for (int n = 1; n <= 5; ++n) {
    ini += "[Machine" + std::to_string(n) + "]\r\nMachineName=FM" + std::to_string(n) +
           "\r\nNumberOfCams=12\r\nNumberOfServos=8\r\nSpeedFactor=100\r\nSpeed2ndMachineNr=0\r\n"
           "MaterialChangeCountdown=250\r\n";
    // Sits inside the machine loop, so each machine section gets its own 16 keys, 80 in all.
    for (int j = 1; j <= 16; ++j) ini += "ManometerVakuum" + std::to_string(j) + "=true\r\n";
  }
  for (int k = 1; k <= 5; ++k)
    ini += "[Password" + std::to_string(k) + "]\r\nWord=pw" + std::to_string(k) +
           "\r\nKeyboard=true\r\nKey1=false\r\nKey2=false\r\nKey3=false\r\n";
  // The unnamed stream closes at the end of the statement, so the file is complete before a caller
  // starts timing.
  std::ofstream(project / "Parameter" / "Program.ini", std::ios::binary) << ini;
  std::ofstream(project / "drive-c" / "KelmarPresets.ini", std::ios::binary)
      << "[Project]\r\nLanguage=1031\r\nActualMachine=1\r\nRepititionRateOfVoiceMessage=3\r\n"
         "VoiceMessageOnOff=true\r\nBackgroundOnOff=true\r\nFormatOfDate=1\r\nHeaderLanguage=1031\r\n";
}

}  // namespace startscreen::bench
