#pragma once
// The one way the tests start a program: as its own process, as a user starts it, with its
// standard streams where the case wants them, and its end told as one status: the exit status
// (0 to 255), or KilledBy(signal) for a death by a signal, which no exit status can be, so
// that a program killed by SIGINT is never taken for one that exited with 130.
#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace startscreen::testing {

constexpr int KilledBy(int signal) { return 1000 + signal; }
// The status of a process that ended with the wait status `waitStatus`.
inline int StatusOf(int waitStatus) {
  if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
  if (WIFSIGNALED(waitStatus)) return KilledBy(WTERMSIG(waitStatus));
  return -1;
}

// Where a started program's standard streams go and what it sees.
struct ProgramSetup {
  std::string input = "/dev/null";  // standard input, from this file
  std::string output = "/dev/null";  // standard output, to this file (made anew)
  std::string error = "/dev/null";   // standard error, to this file (made anew)
  int outputDescriptor = -1;         // standard output to this descriptor instead, when given
  // Variables set (a value) or removed (none) in the environment this process has.
  std::map<std::string, std::optional<std::string>> environment;
  // Started by root, the program runs as the user and group "nobody" (65534) instead.
  bool asNobody = false;
};

// Starts `argv` (the program first, found on PATH when its name has no "/"); the process's
// number, or -1 when it cannot be started. Everything the new process needs is made before
// it is forked, so that tests that start programs from several threads at once may use it.
inline pid_t StartProgram(std::vector<std::string> argv, const ProgramSetup& setup) {
  if (argv.empty()) return -1;
  std::string program = argv[0];
  if (program.find('/') == std::string::npos) {
    const char* path = std::getenv("PATH");
    for (std::string_view rest = path != nullptr ? path : "/usr/bin:/bin"; !rest.empty();) {
      const std::size_t colon = rest.find(':');
      const std::string candidate = std::string(rest.substr(0, colon)) + "/" + argv[0];
      if (::access(candidate.c_str(), X_OK) == 0) {
        program = candidate;
        break;
      }
      rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
  }
  std::vector<std::string> environment;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    if (!setup.environment.count(entry.substr(0, entry.find('=')))) environment.push_back(entry);
  }
  for (const auto& [name, value] : setup.environment)
    if (value) environment.push_back(name + "=" + *value);
  std::vector<char*> args, envp;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);

  const int in = ::open(setup.input.c_str(), O_RDONLY | O_CLOEXEC);
  const int out = setup.outputDescriptor >= 0
                      ? ::fcntl(setup.outputDescriptor, F_DUPFD_CLOEXEC, 3)
                      : ::open(setup.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  const int err = ::open(setup.error.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  const bool becomeNobody = setup.asNobody && ::geteuid() == 0;
  pid_t pid = -1;
  if (in >= 0 && out >= 0 && err >= 0) {
    pid = ::fork();
    if (pid == 0) {
      // Only calls that are safe between fork and exec. A descriptor already in its place
      // keeps it past the exec.
      const int wanted[3] = {in, out, err};
      for (int target = 0; target < 3; ++target) {
        const int fd = wanted[target];
        if (fd == target ? ::fcntl(fd, F_SETFD, 0) < 0 : ::dup2(fd, target) < 0) ::_exit(121);
      }
      if (becomeNobody && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
        ::_exit(120);
      ::execve(program.c_str(), args.data(), envp.data());
      ::_exit(127);
    }
  }
  for (const int fd : {in, out, err})
    if (fd >= 0) ::close(fd);
  return pid;
}

// Waits for the process to end; its status.
inline int WaitForProgram(pid_t pid) {
  int waitStatus = 0;
  while (::waitpid(pid, &waitStatus, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return StatusOf(waitStatus);
}

struct ProgramResult {
  int status = -1;  // as StatusOf tells it; -1 when the program could not be started
  std::string out, err;
};

inline std::string SlurpFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs `program` with `args` to its end, its standard output and error caught in the files
// "stdout" and "stderr" of `folder` and read back; standard output goes to `stdoutPath`
// instead when one is given (such as /dev/full), and is not read back then.
inline ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                                const std::filesystem::path& folder, const std::string& stdoutPath = "") {
  ProgramSetup setup;
  setup.output = stdoutPath.empty() ? (folder / "stdout").string() : stdoutPath;
  setup.error = (folder / "stderr").string();
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  ProgramResult r;
  const pid_t pid = StartProgram(std::move(argv), setup);
  if (pid > 0) r.status = WaitForProgram(pid);
  if (stdoutPath.empty()) r.out = SlurpFile(setup.output);
  r.err = SlurpFile(setup.error);
  return r;
}

}  // namespace startscreen::testing
