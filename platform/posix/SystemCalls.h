#pragma once
// The system calls under the POSIX System, in one table. Every call of the platform's files,
// folders and process starts goes through it, so that a test can make the n-th next call of
// a chosen set fail with a chosen errno, once or from then on, and so prove what a caller
// does when the disk or the kernel lets it down; a test may also put a function of its own in
// place of one of the system's. Each call behaves as its POSIX namesake: it returns what the
// namesake returns and sets errno as it does. A call made to fail is not made at all, except
// that close and closedir made to fail still release what they were given, as they do when
// they fail of themselves.
#include <dirent.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string_view>

#include "common/FaultPlan.h"

namespace startscreen::posix {

// The system calls, one row each: the name of the call in this table, the member of Table
// that holds its function, its POSIX name, the function the system gives, its result and its
// parameters. The calls, their names, the table and its defaults are all made from these rows,
// so a call cannot be one list short of the others.
#define STARTSCREEN_POSIX_SYSTEM_CALLS(ROW)                                                    \
  ROW(Open, open, "open", SystemOpen, int, (const char* path, int flags, mode_t mode))         \
  ROW(Close, close, "close", ::close, int, (int fd))                                           \
  ROW(Read, read, "read", ::read, ssize_t, (int fd, void* data, std::size_t size))             \
  ROW(Pread, pread, "pread", ::pread, ssize_t,                                                 \
      (int fd, void* data, std::size_t size, off_t offset))                                    \
  ROW(Write, write, "write", ::write, ssize_t, (int fd, const void* data, std::size_t size))    \
  ROW(Fsync, fsync, "fsync", ::fsync, int, (int fd))                                           \
  ROW(Fchmod, fchmod, "fchmod", ::fchmod, int, (int fd, mode_t mode))                          \
  ROW(Fstat, fstat, "fstat", ::fstat, int, (int fd, struct stat* st))                          \
  ROW(Stat, stat, "stat", ::stat, int, (const char* path, struct stat* st))                    \
  ROW(Lstat, lstat, "lstat", ::lstat, int, (const char* path, struct stat* st))                \
  ROW(Rename, rename, "rename", ::rename, int, (const char* from, const char* to))             \
  ROW(Unlink, unlink, "unlink", ::unlink, int, (const char* path))                             \
  ROW(Realpath, realpath, "realpath", ::realpath, char*, (const char* path, char* resolved))   \
  ROW(Opendir, opendir, "opendir", ::opendir, DIR*, (const char* path))                        \
  ROW(Readdir, readdir, "readdir", ::readdir, dirent*, (DIR * dir))                            \
  ROW(Closedir, closedir, "closedir", ::closedir, int, (DIR * dir))                            \
  ROW(Fork, fork, "fork", SystemFork, pid_t, ())                                               \
  ROW(Spawn, spawn, "posix_spawn", ::posix_spawn, int,                                         \
      (pid_t * pid, const char* path, const posix_spawn_file_actions_t* actions,               \
       const posix_spawnattr_t* attributes, char* const argv[], char* const envp[]))           \
  ROW(Waitpid, waitpid, "waitpid", ::waitpid, pid_t, (pid_t pid, int* status, int options))    \
  ROW(Kill, kill, "kill", ::kill, int, (pid_t pid, int signal))

enum class Call : std::size_t {
#define STARTSCREEN_CALL_NAME(Name, member, text, system, Result, Parameters) Name,
  STARTSCREEN_POSIX_SYSTEM_CALLS(STARTSCREEN_CALL_NAME)
#undef STARTSCREEN_CALL_NAME
  kCount
};
inline constexpr std::size_t kCallCount = static_cast<std::size_t>(Call::kCount);

// The POSIX name of the call ("open", "fsync", ...).
std::string_view NameOf(Call call);

class SystemCalls final {
 public:
  // The functions behind the calls: the system's own unless a test put another in place.
  struct Table {
#define STARTSCREEN_CALL_FIELD(Name, member, text, system, Result, Parameters) Result(*member) Parameters;
    STARTSCREEN_POSIX_SYSTEM_CALLS(STARTSCREEN_CALL_FIELD)
#undef STARTSCREEN_CALL_FIELD
  };

  SystemCalls();
  SystemCalls(const SystemCalls&) = delete;
  SystemCalls& operator=(const SystemCalls&) = delete;

  // The `nth` next call (1 is the very next one) of any of `calls` fails with `err`; with
  // `persistent` every call of them after it fails as well, until Heal. Arming a fault
  // replaces the one armed before.
  void FailAt(std::initializer_list<Call> calls, int nth, int err, bool persistent = false);
  // The very next call of any of `calls` and every one after it fail with `err`.
  void FailFromNow(std::initializer_list<Call> calls, int err) { FailAt(calls, 1, err, true); }
  // No call fails any more.
  void Heal();
  // The calls of `call` made so far, failed ones included.
  int Count(Call call) const { return counts_[Index(call)]; }
  // The calls made to fail so far.
  int Failures() const { return failures_; }
  // The functions behind the calls, for a test to replace one.
  Table& table() { return table_; }

  int Open(const char* path, int flags, mode_t mode = 0);
  int Close(int fd);
  ssize_t Read(int fd, void* data, std::size_t size);
  ssize_t Pread(int fd, void* data, std::size_t size, off_t offset);
  ssize_t Write(int fd, const void* data, std::size_t size);
  int Fsync(int fd);
  int Fchmod(int fd, mode_t mode);
  int Fstat(int fd, struct stat* st);
  int Stat(const char* path, struct stat* st);
  int Lstat(const char* path, struct stat* st);
  int Rename(const char* from, const char* to);
  int Unlink(const char* path);
  // As realpath with a null buffer: the result is the caller's to free.
  char* Realpath(const char* path);
  DIR* Opendir(const char* path);
  // Sets errno to 0 before it reads, so that an end of the listing (null, errno 0) is told
  // apart from a failure (null, errno set).
  dirent* Readdir(DIR* dir);
  int Closedir(DIR* dir);
  pid_t Fork();
  // As posix_spawn: 0, or the number of the error (a spawn made to fail returns its errno).
  int Spawn(pid_t* pid, const char* path, const posix_spawn_file_actions_t* actions,
            const posix_spawnattr_t* attributes, char* const argv[], char* const envp[]);
  pid_t Waitpid(pid_t pid, int* status, int options);
  int Kill(pid_t pid, int signal);

 private:
  static constexpr std::size_t Index(Call call) { return static_cast<std::size_t>(call); }
  // Counts the call and tells whether it is to fail; sets errno when it is.
  bool Fails(Call call);

  Table table_;
  std::array<int, kCallCount> counts_{};
  std::array<bool, kCallCount> armed_{};  // the calls the fault watches
  FaultPlan fault_;
  int err_ = 0;
  int failures_ = 0;
};

}  // namespace startscreen::posix
