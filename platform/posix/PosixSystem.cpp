// The environment, the clock and the pause; the platform's System for the host.
#include "posix/PosixSystem.h"

#include <time.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "Platform.h"

namespace startscreen {

// Taken from the realtime clock because RemoveLeftovers compares it with file modification times:
// a temporary file changed at or after this moment is kept.
PosixSystem::PosixSystem() : calls_(std::make_unique<posix::SystemCalls>()) {
  ::clock_gettime(CLOCK_REALTIME, &started_);
}
// The last copies may still wait for their folder's flush; it runs in the body, while calls_ still
// exists.
PosixSystem::~PosixSystem() { FlushCopiedFolder(); }

uint32_t PosixSystem::GetEnvironmentVariable(const std::string& name, std::string& out,
                                             uint32_t size) {
  // The explicit length 2 keeps the zero byte in the set searched for; getenv would read a name
  // holding one only up to that byte.
  if (name.empty() || name.find_first_of(std::string("=\0", 2)) != std::string::npos) return 0;
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return 0;
  const std::size_t length = std::strlen(value);
  if (length == 0) return 0;  // as for a missing variable, `out` stays as it was
  // `size` counts the terminating zero: a value of 5 characters needs 6, so with a size of 5 this
  // returns 6 and leaves `out` alone.
  if (length >= size) return static_cast<uint32_t>(length + 1);
  out.assign(value, length);
  return static_cast<uint32_t>(length);
}

LocalDateTime PosixSystem::Now() { return LocalNow(); }

LocalDateTime LocalNow() {
  const time_t now = ::time(nullptr);
  struct tm local {};
  ::localtime_r(&now, &local);
  return LocalDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                       local.tm_hour,        local.tm_min,     local.tm_sec};
}

void PosixSystem::Sleep(uint32_t ms) {
  // The whole pause, also when a signal interrupts it.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  // A deadline on the steady clock does not move when the wall clock is set.
  std::this_thread::sleep_until(until);
}

std::unique_ptr<System> CreatePlatformSystem(const std::map<char, std::string>& drives,
                                             const std::vector<std::string>&) {
  auto system = std::make_unique<PosixSystem>();
  // Keys differing only in case share one drive: 'C' sorts before 'c', so the folder of 'c' wins.
  for (const auto& [letter, folder] : drives) system->MapDrive(letter, folder);
  return system;
}

std::unique_ptr<System> CreatePlatformSystemWith(const PlatformSetup& setup) {
  auto system = std::make_unique<PosixSystem>();
  for (const auto& [letter, folder] : setup.drives) system->MapDrive(letter, folder);
  if (!setup.changesOnlyBelow.empty()) system->ConfineChangesTo(setup.changesOnlyBelow);
  system->OnNotice(setup.notice);
  // Files nobody keeps need not wait for the disk.
  if (!setup.flush) system->Calls().table().fsync = [](int) { return 0; };
  return system;
}

std::string PlatformLocalPath(const std::map<char, std::string>& drives, const std::string& path,
                              const std::vector<std::string>&) {
  PosixSystem system;
  for (const auto& [letter, folder] : drives) system.MapDrive(letter, folder);
  // The answer depends on the files present now, as MapPath looks names up on disk.
  return system.MapPath(path);
}

bool CanStartProgram(const std::map<char, std::string>& drives, const std::string& commandLine,
                     const std::vector<std::string>&) {
  PosixSystem system;
  // Drives come first: a program on an unmapped drive maps to an empty path, which gives false.
  for (const auto& [letter, folder] : drives) system.MapDrive(letter, folder);
  return system.CanStartProcess(commandLine);
}

}  // namespace startscreen
