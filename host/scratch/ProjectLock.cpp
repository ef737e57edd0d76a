#include "host/scratch/ProjectLock.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <thread>

#include "hosting/Utf8Path.h"
#include "runtime/Cp1252.h"

namespace startscreen::host {

namespace {

constexpr auto kSlice = std::chrono::milliseconds(50);

#ifdef _WIN32
// One mutex per project folder, named by a hash of its full path as Windows compares names:
// without regard to letter case.
std::wstring MutexName(const std::string& project) {
  const std::filesystem::path full = PathOf(AbsolutePath(project).value_or(project));
  const std::string folded = Cp1252ToUtf8(UpperCase(Utf8ToCp1252(Utf8Of(full))));
  uint64_t hash = 1469598103934665603ull;  // FNV-1a
  for (const char c : folded) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  wchar_t digits[17] = {};
  for (int i = 15; i >= 0; --i, hash >>= 4) digits[i] = L"0123456789abcdef"[hash & 15];
  return std::wstring(L"Local\\startscreen-project-") + digits;
}
#endif

}  // namespace

ProjectLock::ProjectLock(const std::string& project, int64_t patienceMs, bool (*stopRequested)(), std::ostream& err) {
#ifdef _WIN32
  const HANDLE mutex = ::CreateMutexW(nullptr, FALSE, MutexName(project).c_str());
  if (mutex == nullptr) return;  // no lock to be had: the start runs as before
  const auto tryTake = [&] {
    const DWORD got = ::WaitForSingleObject(mutex, 0);
    // A start that was killed let it go (abandoned); a mutex that cannot be waited on holds
    // no other start back.
    return got != WAIT_TIMEOUT;
  };
  const auto release = [&] { ::CloseHandle(mutex); };
  handle_ = reinterpret_cast<intptr_t>(mutex);
#else
  // The folder itself is locked: nothing is written into the project for it, and a project
  // that can only be read is locked as well as any.
  const int fd = ::open(project.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  const auto tryTake = [&] {
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EINTR) continue;
      // A file system without locks holds no other start back either.
      return errno != EWOULDBLOCK;
    }
    return true;
  };
  const auto release = [&] { ::close(fd); };
  handle_ = fd;
#endif
  if (tryTake()) return;
  err << "startscreen: another start of " << project << " is running; waiting for it to end\n";
  err.flush();
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(patienceMs);
  for (;;) {
    if (stopRequested && stopRequested()) {
      outcome_ = Outcome::Stopped;
      break;
    }
    if (tryTake()) return;
    if (std::chrono::steady_clock::now() >= until) {
      outcome_ = Outcome::Busy;
      err << "startscreen: the project " << project << " is still in use by another start; try again when it has ended\n";
      break;
    }
    std::this_thread::sleep_for(kSlice);
  }
  release();
  handle_ = -1;
}

ProjectLock::~ProjectLock() {
  if (handle_ == -1) return;
#ifdef _WIN32
  const HANDLE mutex = reinterpret_cast<HANDLE>(handle_);
  ::ReleaseMutex(mutex);
  ::CloseHandle(mutex);
#else
  ::close(static_cast<int>(handle_));  // the lock goes with the descriptor
#endif
}

}  // namespace startscreen::host
