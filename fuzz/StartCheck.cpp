// A whole start from any configuration files: Program.ini, Info.ini, the presets file, the
// journal and its totals, the software list and the service-pack file. The start runs to
// the hand-over or to its time limit without a crash or an escaping exception, and creates no
// file outside the project and drive folders.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "host/embedded/EmbeddedHost.h"
#include "host/scratch/Scratch.h"

namespace startscreen::fuzz {

namespace fs = std::filesystem;

void CheckStart(std::string_view input) {
  static const char* const kFiles[] = {
      "project/Parameter/Program.ini", "project/Parameter/Info.ini", "drive-c/KelmarPresets.ini",
      "project/PicChange.Log",         "project/Pics.Log",           "drive-c/Software.txt",
      "drive-c/ServicePacks/InstallSP.ini"};
  const std::vector<std::string> parts = Parts(input, std::size(kFiles));
  const host::ScratchFolder scratch("startscreen-fuzz-");
  const fs::path root(scratch.path());
  fs::create_directories(root / "project" / "Parameter");
  fs::create_directories(root / "drive-c" / "Temp");
  for (std::size_t i = 0; i < parts.size(); ++i) WriteFile(root / kFiles[i], parts[i]);

  host::HostOptions options;
  options.project = (root / "project").string();
  options.drives['C'] = (root / "drive-c").string();
  options.now = LocalDateTime{2010, 3, 7, 9, 5, 3};
  options.retainRecords = false;
  options.environment["TEMPVISU"] = std::nullopt;
  options.environment["SERVICEPACKDIR"] = "C:\\ServicePacks";
  {
    host::EmbeddedHost host(options);
    host.Create();
    host.Show();
    host.WaitForMainPicture(12000);
    host.Terminate();
  }
  for (const auto& entry : fs::directory_iterator(root)) {
    const std::string name = entry.path().filename().string();
    Expect(name == "project" || name == "drive-c", "the start created '" + name + "' outside its folders");
  }
}

}  // namespace startscreen::fuzz
