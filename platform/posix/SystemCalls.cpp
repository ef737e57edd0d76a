// The one table of the POSIX System's system calls, and the fault a test arms on it.
#include "posix/SystemCalls.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace startscreen::posix {
namespace {

// The system's own functions, where their declarations do not fit the table's types.
int SystemOpen(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
pid_t SystemFork() { return ::fork(); }

// The rows expand in the same order as Call, so the text at a call's numeric value is its own
// name: Call::Open is 0 and finds "open".
constexpr std::array<std::string_view, kCallCount> kNames = {
#define STARTSCREEN_CALL_TEXT(Name, member, text, system, Result, Parameters) text,
    STARTSCREEN_POSIX_SYSTEM_CALLS(STARTSCREEN_CALL_TEXT)
#undef STARTSCREEN_CALL_TEXT
};

}  // namespace

// Throws std::out_of_range for kCount or a larger value, as at() checks the index.
std::string_view NameOf(Call call) { return kNames.at(static_cast<std::size_t>(call)); }

// The defaults fill the table by position. Table and this list expand the same rows, so each
// function lands in its own member.
SystemCalls::SystemCalls()
    : table_{
#define STARTSCREEN_CALL_DEFAULT(Name, member, text, system, Result, Parameters) &system,
          STARTSCREEN_POSIX_SYSTEM_CALLS(STARTSCREEN_CALL_DEFAULT)
#undef STARTSCREEN_CALL_DEFAULT
      } {}

// The set shares one countdown: with {Write, Fsync} and nth 2, a write followed by an fsync fails
// the fsync. Clearing armed_ first drops the calls of an earlier fault.
void SystemCalls::FailAt(std::initializer_list<Call> calls, int nth, int err, bool persistent) {
  armed_.fill(false);
  for (Call call : calls) armed_[Index(call)] = true;
  fault_.Arm(nth, persistent);
  err_ = err;
}

// Counts and failures stay as they are, so a test can still read them after healing.
void SystemCalls::Heal() {
  armed_.fill(false);
  fault_.Disarm();
}

bool SystemCalls::Fails(Call call) {
  ++counts_[Index(call)];
  // The order matters: a call that is not armed must not reach Strikes, or it would use up a step
  // of the countdown meant for the armed ones.
  if (!armed_[Index(call)] || !fault_.Strikes()) return false;
  ++failures_;
  errno = err_;
  return true;
}

// The wrappers share this shape: Fails counts the call and sets errno before the table is looked
// at, and the table is read at each call, so a function put in through table() takes effect at
// once.
int SystemCalls::Open(const char* path, int flags, mode_t mode) {
  return Fails(Call::Open) ? -1 : table_.open(path, flags, mode);
}
int SystemCalls::Close(int fd) {
  // A descriptor is released also when the call is made to fail, as a failing close
  // releases it.
  if (Fails(Call::Close)) {
    // The real close may change errno, so the injected error is kept aside and put back for the
    // caller.
    const int err = errno;
    table_.close(fd);
    errno = err;
    return -1;
  }
  return table_.close(fd);
}
// One attempt per call: a short read or an interrupted one goes back to the caller as it came.
ssize_t SystemCalls::Read(int fd, void* data, std::size_t size) {
  return Fails(Call::Read) ? -1 : table_.read(fd, data, size);
}
ssize_t SystemCalls::Pread(int fd, void* data, std::size_t size, off_t offset) {
  return Fails(Call::Pread) ? -1 : table_.pread(fd, data, size, offset);
}
ssize_t SystemCalls::Write(int fd, const void* data, std::size_t size) {
  return Fails(Call::Write) ? -1 : table_.write(fd, data, size);
}
int SystemCalls::Fsync(int fd) { return Fails(Call::Fsync) ? -1 : table_.fsync(fd); }
int SystemCalls::Fchmod(int fd, mode_t mode) {
  return Fails(Call::Fchmod) ? -1 : table_.fchmod(fd, mode);
}
int SystemCalls::Fstat(int fd, struct stat* st) {
  return Fails(Call::Fstat) ? -1 : table_.fstat(fd, st);
}
int SystemCalls::Stat(const char* path, struct stat* st) {
  return Fails(Call::Stat) ? -1 : table_.stat(path, st);
}
int SystemCalls::Lstat(const char* path, struct stat* st) {
  return Fails(Call::Lstat) ? -1 : table_.lstat(path, st);
}
int SystemCalls::Rename(const char* from, const char* to) {
  return Fails(Call::Rename) ? -1 : table_.rename(from, to);
}
int SystemCalls::Unlink(const char* path) { return Fails(Call::Unlink) ? -1 : table_.unlink(path); }
char* SystemCalls::Realpath(const char* path) {
  return Fails(Call::Realpath) ? nullptr : table_.realpath(path, nullptr);
}
DIR* SystemCalls::Opendir(const char* path) {
  return Fails(Call::Opendir) ? nullptr : table_.opendir(path);
}
dirent* SystemCalls::Readdir(DIR* dir) {
  if (Fails(Call::Readdir)) return nullptr;
  errno = 0;
  return table_.readdir(dir);
}
int SystemCalls::Closedir(DIR* dir) {
  // A listing is closed also when the call is made to fail, as a failing closedir still
  // frees its stream.
  if (Fails(Call::Closedir)) {
    const int err = errno;
    table_.closedir(dir);
    errno = err;
    return -1;
  }
  return table_.closedir(dir);
}
pid_t SystemCalls::Fork() { return Fails(Call::Fork) ? -1 : table_.fork(); }
int SystemCalls::Spawn(pid_t* pid, const char* path, const posix_spawn_file_actions_t* actions,
                       const posix_spawnattr_t* attributes, char* const argv[],
                       char* const envp[]) {
  // posix_spawn hands its error back as the result. Fails has set errno by the time it is read
  // here, and pid is left untouched.
  return Fails(Call::Spawn) ? errno : table_.spawn(pid, path, actions, attributes, argv, envp);
}
pid_t SystemCalls::Waitpid(pid_t pid, int* status, int options) {
  return Fails(Call::Waitpid) ? -1 : table_.waitpid(pid, status, options);
}
int SystemCalls::Kill(pid_t pid, int signal) {
  return Fails(Call::Kill) ? -1 : table_.kill(pid, signal);
}

}  // namespace startscreen::posix
