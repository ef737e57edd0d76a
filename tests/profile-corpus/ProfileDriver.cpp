// Runs the reads and writes of the profile-file corpus through the platform's System and
// prints what came back, one case after another, so that the POSIX service and the Windows
// one can be compared line by line:
//   profile_driver CORPUS_FOLDER WORK_FOLDER [CASE ...]
// Each case is NAME.ops (and NAME.ini, its starting file, unless the case starts without
// one). An .ops line is "read SECTION|KEY" or "write SECTION|KEY|VALUE"; "\xHH", "\t", "\r",
// "\n", "\|" and "\\" stand for those bytes; lines starting with "#" are comments. A read
// asks for the entry as the control does (integer with default -1; text with a default of
// 255 blanks and size 255); after the last line the file's bytes are printed.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Platform.h"
#include "runtime/Failure.h"

namespace fs = std::filesystem;

namespace {

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The bytes as a quoted text: printable ASCII as it is, everything else as \xHH.
std::string Show(const std::string& bytes) {
  std::string shown = "\"";
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
      shown += static_cast<char>(c);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof(escaped), "\\x%02X", c);
      shown += escaped;
    }
  }
  return shown + "\"";
}

// Splits an .ops line at unescaped "|" and turns the escapes into bytes.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields(1);
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '|') {
      fields.emplace_back();
    } else if (c == '\\' && i + 1 < line.size()) {
      const char next = line[++i];
      if (next == 'x' && i + 2 < line.size()) {
        fields.back() += static_cast<char>(std::stoi(line.substr(i + 1, 2), nullptr, 16));
        i += 2;
      } else if (next == 't') {
        fields.back() += '\t';
      } else if (next == 'r') {
        fields.back() += '\r';
      } else if (next == 'n') {
        fields.back() += '\n';
      } else {
        fields.back() += next;
      }
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

int RunCase(startscreen::System& system, const fs::path& corpus, const fs::path& work,
            const std::string& profilePath, const std::string& name) {
  std::printf("== %s\n", name.c_str());
  const fs::path file = work / (name + ".ini");
  fs::remove(file);
  if (fs::exists(corpus / (name + ".ini"))) {
    const std::string start = ReadBytes(corpus / (name + ".ini"));
    std::ofstream(file, std::ios::binary).write(start.data(),
                                                 static_cast<std::streamsize>(start.size()));
  }
  std::ifstream ops(corpus / (name + ".ops"), std::ios::binary);
  std::string line;
  int bad = 0;
  while (std::getline(ops, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const auto space = line.find(' ');
    const std::string verb = line.substr(0, space);
    const auto fields = Fields(space == std::string::npos ? "" : line.substr(space + 1));
    try {
      if (verb == "read" && fields.size() == 2) {
        const int32_t number =
            system.GetPrivateProfileInt(fields[0], fields[1], -1, profilePath);
        std::string text;
        const uint32_t count = system.GetPrivateProfileString(
            fields[0], fields[1], std::string(255, ' '), text, 255, profilePath);
        std::printf("int [%s] %s -> %d\n", Show(fields[0]).c_str(), Show(fields[1]).c_str(),
                    number);
        std::printf("str [%s] %s -> %u %s\n", Show(fields[0]).c_str(), Show(fields[1]).c_str(),
                    count, Show(text).c_str());
      } else if (verb == "write" && fields.size() == 3) {
        const bool written =
            system.WritePrivateProfileString(fields[0], fields[1], fields[2], profilePath);
        std::printf("write [%s] %s = %s -> %d\n", Show(fields[0]).c_str(),
                    Show(fields[1]).c_str(), Show(fields[2]).c_str(), written ? 1 : 0);
      } else {
        std::printf("bad line: %s\n", line.c_str());
        ++bad;
      }
    } catch (const startscreen::RuntimeError& error) {
      std::printf("%s failed: %d %s\n", verb.c_str(), error.number(), error.what());
    }
  }
  std::printf("bytes %s\n", fs::exists(file) ? Show(ReadBytes(file)).c_str() : "<no file>");
  return bad;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: profile_driver CORPUS_FOLDER WORK_FOLDER [CASE ...]\n");
    return 2;
  }
  const fs::path corpus = argv[1];
  const fs::path work = fs::absolute(argv[2]);
  fs::create_directories(work);

  std::vector<std::string> cases;
  for (int i = 3; i < argc; ++i) cases.emplace_back(argv[i]);
  if (cases.empty()) {
    for (const auto& entry : fs::directory_iterator(corpus)) {
      if (entry.path().extension() == ".ops") cases.push_back(entry.path().stem().string());
    }
    std::sort(cases.begin(), cases.end());
  }

#ifdef _WIN32
  // The system's own paths.
  auto system = startscreen::CreatePlatformSystem({});
  const std::string folder = fs::path(work).make_preferred().string() + "\\";
#else
  // Drive C stands for the work folder.
  auto system = startscreen::CreatePlatformSystem({{'C', work.string()}});
  const std::string folder = "C:\\";
#endif
  int bad = 0;
  for (const auto& name : cases) bad += RunCase(*system, corpus, work, folder + name + ".ini", name);
  return bad == 0 ? 0 : 1;
}
