#pragma once
// What the fuzz targets share. Each target is one check of a property over any input; the
// fuzzer runs it under libFuzzer, and the suite replays every input that ever failed through
// the same check. A check that finds the property broken throws Finding.
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace startscreen::fuzz {

struct Finding : std::runtime_error {
  using std::runtime_error::runtime_error;
};

inline void Expect(bool holds, const std::string& what) {
  if (!holds) throw Finding(what);
}

// The input cut into parts at each byte 0x1E (the record separator), so that one input can
// stand for several files or arguments; at most `count` parts, the last one takes the rest.
inline std::vector<std::string> Parts(std::string_view input, std::size_t count) {
  std::vector<std::string> parts;
  while (parts.size() + 1 < count) {
    const std::size_t cut = input.find('\x1E');
    if (cut == std::string_view::npos) break;
    parts.emplace_back(input.substr(0, cut));
    input.remove_prefix(cut + 1);
  }
  parts.emplace_back(input);
  return parts;
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  Expect(static_cast<bool>(out), "cannot write the scratch file " + path.string());
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The checks, one per target.
void CheckIniDocument(std::string_view input);
void CheckProfile(std::string_view input);
void CheckJournal(std::string_view input);
void CheckStart(std::string_view input);
void CheckPictureHeader(std::string_view input);
void CheckCommandLine(std::string_view input);
void CheckJson(std::string_view input);

struct Target {
  const char* name;  // as the folder of its regression inputs and its fuzzer are named
  void (*check)(std::string_view input);
};

inline const std::vector<Target>& Targets() {
  static const std::vector<Target> targets = {
      {"ini_document", CheckIniDocument}, {"profile", CheckProfile},
      {"journal", CheckJournal},          {"start", CheckStart},
      {"picture_header", CheckPictureHeader}, {"command_line", CheckCommandLine},
      {"json", CheckJson}};
  return targets;
}

}  // namespace startscreen::fuzz
