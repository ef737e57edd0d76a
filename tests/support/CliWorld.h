#pragma once
// The program as a user runs it, on copies of the demo projects in a scratch folder that is
// removed afterwards: the program's runs and the texts they leave.
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/ExampleCopies.h"
#include "support/RunProgram.h"

namespace startscreen::testing {

namespace fs = std::filesystem;

using Result = ProgramResult;

inline std::string Slurp(const fs::path& path) { return startscreen::testing::SlurpFile(path); }

inline size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The last line of a text; empty for a text without lines, so that a check of it fails
// rather than reads past the end.
inline std::string LastLine(const std::string& text) {
  const std::vector<std::string> lines = Lines(text);
  return lines.empty() ? std::string() : lines.back();
}

// A scratch folder with copies of the demo projects; removed afterwards.
class CliTest : public ExampleCopies {
 protected:
  CliTest() : ExampleCopies("startscreen-cli-") {}

  Result Run(const std::vector<std::string>& args) {
    return RunProgram(STARTSCREEN_BINARY, args, root_);
  }

  // Every file below a folder with its content.
  static std::map<std::string, std::string> Contents(const fs::path& folder) {
    std::map<std::string, std::string> all;
    for (const auto& e : fs::recursive_directory_iterator(folder))
      if (e.is_regular_file()) all[fs::relative(e.path(), folder).string()] = Slurp(e.path());
    return all;
  }
};

inline const std::string kNow = "2010-03-07 09:05:03";

}  // namespace startscreen::testing
