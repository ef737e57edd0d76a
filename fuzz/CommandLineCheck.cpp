// The startscreen program's command line, in process, on a small project in a scratch
// folder: any arguments end in one of the documented exit statuses with no escaping
// exception. Arguments that could reach files outside the scratch folder (a path with a
// separator, "..") or take real or very long time (--realtime, a number of five digits or
// more, --max-seconds over two minutes) are left out: they are the user's to give.

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "host/commands/Cli.h"
#include "host/scratch/Scratch.h"

namespace startscreen::fuzz {
namespace {

namespace fs = std::filesystem;

bool Harmless(const std::vector<std::string>& args) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.find_first_of("/\\") != std::string::npos || a.find("..") != std::string::npos ||
        a == "--realtime" || a.find('\0') != std::string::npos)
      return false;
    std::size_t digits = 0;
    for (const char c : a) {
      digits = c >= '0' && c <= '9' ? digits + 1 : 0;
      if (digits >= 5) return false;
    }
    // The value follows the option as its next argument or after "=".
    const bool joined = a.rfind("--max-seconds=", 0) == 0;
    if ((a == "--max-seconds" && i + 1 < args.size()) || joined) {
      const std::string value = joined ? a.substr(a.find('=') + 1) : args[i + 1];
      if (std::strtod(value.c_str(), nullptr) > 120) return false;
    }
  }
  return true;
}

// Points an environment variable at a value for as long as it lives, and back.
class EnvironmentValue final {
 public:
  EnvironmentValue(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~EnvironmentValue() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }
  EnvironmentValue(const EnvironmentValue&) = delete;
  EnvironmentValue& operator=(const EnvironmentValue&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Goes into a folder for as long as it lives, and back.
class InFolder final {
 public:
  explicit InFolder(const fs::path& folder) : before_(fs::current_path()) { fs::current_path(folder); }
  ~InFolder() {
    std::error_code ec;
    fs::current_path(before_, ec);
  }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  fs::path before_;
};

constexpr const char* kProgramIni =
    "[Project]\r\nResolution=1280\r\nLanguage=1\r\nNumberOfMachines=1\r\nMachineName1=Press\r\n"
    "WithLineDisplay=true\r\nRTFLD=true\r\n[Machine1]\r\nNumberOfCams=2\r\n";

}  // namespace

void CheckCommandLine(std::string_view input) {
  std::vector<std::string> args = Parts(input, 64);
  if (input.empty() || !Harmless(args)) return;
  const host::ScratchFolder scratch("startscreen-fuzz-");
  WriteFile(fs::path(scratch.path()) / "P" / "Parameter" / "Program.ini", kProgramIni);
  fs::create_directories(fs::path(scratch.path()) / "P" / "drive-c");
  const InFolder inside(scratch.path());
  // The start's temporary and service-pack folders lie in the scratch folder too.
  const EnvironmentValue temp("TEMPVISU", scratch.path() + "/temp");
  const EnvironmentValue servicePacks("SERVICEPACKDIR", scratch.path() + "/sp");
  std::ostringstream out, err;
  const int status = host::RunStartscreen(args, out, err);
  Expect(status >= 0 && status <= 3, "exit status " + std::to_string(status));
  if (status == 2) {
    const std::string message = err.str();
    Expect(message.rfind("startscreen: ", 0) == 0 && !message.empty() && message.back() == '\n',
           "a usage error is not said as one: " + message);
  }
}

}  // namespace startscreen::fuzz
