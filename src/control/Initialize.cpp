// Creation of the control: the configured resolution and language go to the runtime, the
// control is scaled and checked against the screen, and, when the screen is wide enough, the
// copyright, version and service-pack lines are completed and everything is placed.
#include <cmath>

#include "config/Environment.h"
#include "config/ProfileFile.h"
#include "control/StartScreen.h"
#include "errors/ErrorReporting.h"
#include "geometry/Geometry.h"
#include "module/ResolutionClasses.h"
#include "runtime/NumberReading.h"
#include "runtime/NumberWriting.h"
#include "runtime/TextLines.h"
#include "runtime/ValueRules.h"

namespace startscreen {

namespace {

// Relative to the project, so it is read with IniPath::InProject; the two paths below are absolute
// and used as written.
constexpr const char* kProgramIni = "Parameter\\Program.ini";
constexpr const char* kPresetsFile = "C:\\KelmarPresets.ini";
constexpr const char* kSoftwareList = "c:\\Software.txt";

// The labels are adapted with the program's one set of arguments.
void PlaceLabel(Module& module, LangLabel& label) {
  PosObjekt(module, label, 0, 0, 0, 0, true, 8, kDesignResolution.width, kDesignTwipsPerPixel, kDesignTwipsPerPixel,
            false);
}

// The service-pack version of one line of the software list: the text after "Version: " up
// to the last ")" of the line. Throws "Invalid procedure call or argument" when no ")"
// follows the start of the version.
std::string VersionOfLine(const std::string& line) {
  const size_t marker = line.find("Version: ");
  // Without the marker the version is taken from position 8. In "Service Pack (Version: 3.1 (4))"
  // the marker is at 14, so the version starts at 23 and runs to the last ")" at 30: "3.1 (4)".
  const size_t start = marker == std::string::npos ? 8 : marker + 9;  // 0-based
  const size_t close = line.rfind(')');
  if (close == std::string::npos || close < start) Raise(ErrorCode::InvalidProcedureCall);
  if (start >= line.size()) return "";
  return line.substr(start, close - start);
}

// Both searches are case-sensitive, and a line with "Service Pack XP" anywhere in it is left out
// even if it names another service pack too.
bool DescribesServicePack(const std::string& line) {
  return line.find("Service Pack") != std::string::npos &&
         line.find("Service Pack XP") == std::string::npos;
}

}  // namespace

// Each action is a step of its own, so a failing one leaves its variable at the value set before
// it and the following steps still run. The order matters: the language is set before texts are
// looked up, and the geometry is worked out before its scale factors are used.
void StartScreen::UserControl_Initialize() {
  Procedure proc(module_, "UserControl_Initialize");
  Module& m = module_;
  Runtime& rt = m.runtime();

  int16_t resolution = 0;
  proc.Step([&] {
    resolution = LoadIniInteger(m, "Project", "Resolution", kProgramIni, IniPath::InProject, IfMissing::Report);
  });
  proc.Step([&] { m.WriteVariable("parameter<.aufloesung>", Variant::I2(resolution), true); });
  proc.Step([&] { m.WriteVariable("tr1<.immeran>", Variant::I2(1)); });

  int16_t code = 0;
  std::string language;
  proc.Step([&] { code = LoadIniInteger(m, "Project", "Language", kPresetsFile, IniPath::AsWritten, IfMissing::Report); });
  proc.Step([&] { language = NumberText(code); });
  // Covers a stored 0 and a failed read. A missing entry gives -1 instead, which is kept as the
  // text "-1".
  proc.Step([&] { if (code == 0) language = "1033"; });
  proc.Step([&] { m.WriteVariable("Ch-1.param_client<.sprache>", Variant::String(language), true); });
  proc.Step([&] { UiLanguage->SetLanguage(ToInt32(LeadingNumber(language))); });
  proc.Step([&] {
    const bool arabic = ToInt32(LeadingNumber(language)) == 1025;
    m.WriteVariable("Ch-1.param_client<.arabisch>", Variant::I2(arabic ? 1 : 0));
  });

  HoleAufloesung(m, kDesignResolution.width);
  // A reference to the module's geometry, not a copy, so the placements below use its current
  // scale factors.
  const DisplayGeometry& g = m.geometry;
  proc.Step([&] { site_.SetWidth(kDesignResolution.widthTwips() * g.ScaleX); });
  proc.Step([&] { site_.SetHeight(kDesignResolution.heightTwips() * g.ScaleY); });

  const bool tooSmall = proc.Test([&] {
    // Compared in twips: a resolution of 1280 at 15 twips per pixel needs 19200, too much for a
    // screen 15360 wide. An equal width passes, and so does the -1 of a missing entry, because its
    // product is negative.
    const float needed = static_cast<float>(resolution) * rt.ScreenTwipsPerPixelX();
    return needed > rt.ScreenWidthTwips();
  });
  if (tooSmall) {
    proc.Step([&] {
      // The message gives the control's scaled size in pixels, not the configured resolution.
      const float width = site_.Width() / rt.ScreenTwipsPerPixelX();
      const float height = site_.Height() / rt.ScreenTwipsPerPixelY();
      rt.MessageBox(UiLanguage->LookupText("standard.15001") + " " + NumberText(width, true) + " x " +
                    NumberText(height, true) + " " + UiLanguage->LookupText("standard.15002"));
    });
    proc.Step([&] { CheckResult(m.Host().ReportDisplayTooSmall(), "ReportDisplayTooSmall", "IHostService"); });
  } else {
    // TimerLogo_Timer tests this flag on every tick and returns at once while it is false, so the
    // logo does not turn on a screen that is too small.
    ResolutionOk = true;
  }

  if (ResolutionOk) {
    proc.Step([&] {
      // The year is appended to the text the label already has, so running this twice on the same
      // label would add it twice.
      const std::string year = FormatDigits(m.system().Now().year, 4);
      CopyRightInd->SetProperty("Text", Variant::String(CopyRightInd->GetProperty("Text").text() + " " + year + " by"));
    });

    std::string version;
    proc.Step([&] { version = LoadIniString(m, "Project", "Version", kProgramIni, IniPath::InProject, IfMissing::Pass); });
    // Without a configured version the label keeps its present text, and no message is shown.
    proc.Step([&] { if (!version.empty()) VersionInd->SetProperty("Text", Variant::String("Version " + version)); });

    std::string servicePack = "0.0";
    if (proc.Test([&] { return m.system().FileExists(kSoftwareList); })) {
      std::string content;
      proc.Step([&] { content = m.system().ReadFile(kSoftwareList); });
      for (std::string_view view : SplitLines(content, kSoftwareListLineEnds)) {
        const std::string line(view);
        // The loop does not stop at a match, so the last matching line decides. A line without a
        // usable version raises an error inside its step and leaves the earlier value.
        if (DescribesServicePack(line)) proc.Step([&] { servicePack = VersionOfLine(line); });
      }
    }
    // A version that already has its index in brackets, such as "3.1 (4)", is kept. Otherwise
    // "3.1" with an SPIndex of 4 becomes "3.1 (4)".
    if (servicePack.find('(') == std::string::npos) {
      std::string folder;
      proc.Step([&] { folder = GetDOSEnvironmentVariable(m, "SERVICEPACKDIR"); });
      proc.Step([&] { if (folder.empty()) folder = "C:\\ServicePacks"; });
      std::string index;
      proc.Step([&] {
        index = LoadIniString(m, "ServicePack", "SPIndex", folder + "\\InstallSP.ini", IniPath::AsWritten,
                              IfMissing::Pass);
      });
      proc.Step([&] { if (!index.empty()) servicePack += " (" + index + ")"; });
    }
    proc.Step([&] { ServicePackInd->SetProperty("Text", Variant::String("Service Pack " + servicePack)); });

    // The logo timer builds the folder and the file names of its pictures from this name.
    proc.Step([&] { ModuleName = HoleOCXNamen(m); });
    proc.Step([&] { m.WriteVariable("Ch-1.intern<.ocxname>", Variant::String(ModuleName), true); });

    PlaceLabel(m, *CopyRightInd);
    PlaceLabel(m, *VersionInd);
    PlaceLabel(m, *ServicePackInd);

    proc.Step([&] { Kelmar->SetLeft(675.0f * g.ScaleX); });
    proc.Step([&] { Kelmar->SetWidth(17745.0f * g.ScaleX); });
    proc.Step([&] { Kelmar->SetTop(5490.0f * g.ScaleY); });
    proc.Step([&] { Kelmar->SetHeight(1620.0f * g.ScaleY); });

    proc.Step([&] { LogoWidth = ToInt16(2700.0f * g.ScaleX); });
    // The centre of the logo's design place: left 10935 plus half of the width 2700. The timer
    // keeps it fixed while the width changes.
    proc.Step([&] { LogoCenterX = ToInt16(12285.0f * g.ScaleX); });
    // The logo starts at full width, so the first tick must make it narrower.
    proc.Step([&] { LogoDirection = -1; });
    for (auto& member : Logo) {
      ImageControl& logo = *member;
      // Half the width is rounded half up, as in the timer, so the first tick does not shift the
      // centre. At scale 1 this gives 12285 - 1350 = 10935.
      proc.Step([&] { logo.SetLeft(LogoCenterX - std::floor(LogoWidth / 2.0f + 0.5f)); });
      proc.Step([&] { logo.SetWidth(LogoWidth); });
      proc.Step([&] { logo.SetHeight(2700.0f * g.ScaleY); });
      proc.Step([&] { logo.SetTop(2400.0f * g.ScaleY); });
    }
    // The first edge-on change raises this to 2 and so loads the second picture; it then falls
    // back to 0, and the two pictures alternate.
    proc.Step([&] { LogoPictureStep = 1; });
    proc.Step([&] { Logo[1]->SetVisible(false); });

    PlaceLabel(m, *DesignLabel);
    proc.Step([&] { DesignImage->SetLeft(690.0f * g.ScaleX); });
    proc.Step([&] { DesignImage->SetWidth(17500.0f * g.ScaleX); });
    proc.Step([&] { DesignImage->SetTop(8880.0f * g.ScaleY); });
    proc.Step([&] { DesignImage->SetHeight(4755.0f * g.ScaleY); });
  }

  // Set outside the resolution check, so the folder is known on a small screen too. The subfolder
  // is added to the variable's value and to the fallback alike.
  proc.Step([&] { TempFolder = GetDOSEnvironmentVariable(m, "TEMPVISU"); });
  proc.Step([&] { if (TempFolder.empty()) TempFolder = "C:\\Temp"; });
  proc.Step([&] { TempFolder += "\\Halden"; });
}

}  // namespace startscreen
