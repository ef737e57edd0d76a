#pragma once
// A project folder and a drive C folder in a fresh temporary folder, removed afterwards, with
// the host options that run the control on them.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "host/embedded/EmbeddedHost.h"
#include "host/scratch/Scratch.h"

namespace startscreen::testing {

class TempProject {
 public:
  TempProject() : folder_("startscreen-test-") {
    root = folder_.path();
    project = root / "project";
    driveC = root / "drive-c";
    std::filesystem::create_directories(project / "Parameter");
    std::filesystem::create_directories(driveC);
  }
  TempProject(const TempProject&) = delete;
  TempProject& operator=(const TempProject&) = delete;

  // Writes a file below the project folder; "/" separates folders.
  void Write(const std::string& relative, const std::string& content) const { WriteAt(project / relative, content); }
  void WriteC(const std::string& relative, const std::string& content) const { WriteAt(driveC / relative, content); }
  // Parameter/Program.ini from lines, each ended with CR LF.
  void ProgramIni(std::initializer_list<std::string> lines) const { Write("Parameter/Program.ini", CrLf(lines)); }

  static std::string CrLf(std::initializer_list<std::string> lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    return text;
  }
  static std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void WriteAt(const std::filesystem::path& path, const std::string& content) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << content;
  }

  host::HostOptions Options() const {
    host::HostOptions o;
    o.project = project.string();
    o.drives['C'] = driveC.string();
    o.now = LocalDateTime{2010, 3, 7, 9, 5, 3};
    return o;
  }

  std::filesystem::path root, project, driveC;

 private:
  host::ScratchFolder folder_;  // removed with everything in it
};

}  // namespace startscreen::testing
