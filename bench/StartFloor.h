#pragma once
// The least a start of a project must do, as a yardstick for the whole start: read the three
// files a start of the largest configuration reads (Parameter\Program.ini, the presets file on
// drive C and Parameter\Info.ini), replace Parameter\Info.ini with its three start entries the
// safe way a start replaces a file (a temporary file beside it, written, flushed, closed and
// renamed over it, then the folder flushed), and print a summary line. With the variable
// writes, it also makes the 20470 alarm writes of the largest configuration into a plain hash
// table of names, given room for all of them at once: each name built in one reused room,
// then set, twice over, as the start's two passes set them.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>

namespace startscreen::bench {

// The whole file, or nothing when it cannot be read.
inline std::string ReadAll(const std::string& path) {
  std::string content;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return content;
  struct stat st {};
  if (::fstat(fd, &st) == 0) content.resize(static_cast<std::size_t>(st.st_size));
  std::size_t size = 0;
  for (ssize_t n; size < content.size() && (n = ::read(fd, content.data() + size, content.size() - size)) > 0;)
    size += static_cast<std::size_t>(n);
  content.resize(size);
  ::close(fd);
  return content;
}

// Replaces folder/name with `content` the safe way, in raw system calls: a temporary file
// beside it, written, flushed when `flush`, closed and renamed over it, then the folder
// flushed when `flush`.
inline bool ReplaceSafely(const std::string& folder, const std::string& name, const std::string& content,
                          bool flush = true) {
  const std::string target = folder + "/" + name;
  const std::string temporary = folder + "/." + name + ".tmp" + std::to_string(::getpid());
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  const bool written = ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size()) &&
                       (!flush || ::fsync(fd) == 0);
  if (::close(fd) != 0 || !written || ::rename(temporary.c_str(), target.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  if (!flush) return true;
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

// The alarm writes of the largest configuration: five machines FM1 to FM5, each its first
// value and its words 1 to 2047 but 16, in two passes; the number of writes.
inline std::size_t WriteAlarmVariables(std::unordered_map<std::string, int16_t>& variables) {
  std::size_t writes = 0;
  variables.reserve(5 * 2047);
  std::string name;
  for (const int16_t value : {int16_t{-1}, int16_t{0}}) {
    for (int n = 1; n <= 5; ++n) {
      const std::string machine = "FM" + std::to_string(n);
      name = "Ch1." + machine + "_T_zyk_fehler<.m" + machine + "_";
      const std::size_t stem = name.size();
      name += "erstwert>";
      variables[name] = value;
      ++writes;
      for (int w = 1; w <= 2047; ++w) {
        if (w == 16) continue;
        name.resize(stem);
        name += "fehler_";
        if (w < 10) name += '0';
        name += std::to_string(w);
        name += '>';
        variables[name] = value;
        ++writes;
      }
    }
  }
  return writes;
}

// The start's floor on the project folder `project` with drive C at `driveC`, with the alarm
// writes when `variableWrites`; false when Info.ini could not be written.
inline bool RunStartFloor(const std::string& project, const std::string& driveC, std::FILE* out,
                          bool variableWrites = false) {
  const std::size_t read = ReadAll(project + "/Parameter/Program.ini").size() +
                           ReadAll(driveC + "/KelmarPresets.ini").size() +
                           ReadAll(project + "/Parameter/Info.ini").size();
  std::unordered_map<std::string, int16_t> variables;
  const std::size_t writes = variableWrites ? WriteAlarmVariables(variables) : 0;
  const bool written = ReplaceSafely(project + "/Parameter", "Info.ini",
                                     "[General]\r\nStartTime=08:00:01\r\nStartDate=01.01.2026\r\nVisuFault=false\r\n");
  if (out != nullptr)
    std::fprintf(out, "read %zu bytes of 3 files, %zu variable writes, %s Parameter/Info.ini\n", read, writes,
                 written ? "wrote" : "could not write");
  return written;
}

}  // namespace startscreen::bench
