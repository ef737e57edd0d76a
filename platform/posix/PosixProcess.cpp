// Starting a program from a Windows command line, without a shell and without waiting for it.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "posix/PosixInternal.h"
#include "posix/PosixSystem.h"
#include "runtime/Failure.h"

namespace startscreen {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The arguments after the program, split as a Windows program splits its command line: at
// blanks outside double quotes; 2n backslashes before a quote stand for n backslashes and the
// quote groups, 2n+1 for n backslashes and a literal quote; "" inside quotes is one quote.
std::vector<std::string> SplitArguments(std::string_view text) {
  std::vector<std::string> arguments;
  std::size_t i = 0;
  for (;;) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i >= text.size()) break;
    std::string argument;
    bool quoted = false;
    while (i < text.size() && (quoted || !IsBlank(text[i]))) {
      if (text[i] == '\\') {
        std::size_t count = 0;
        while (i < text.size() && text[i] == '\\') ++count, ++i;
        if (i < text.size() && text[i] == '"') {
          argument.append(count / 2, '\\');
          if (count % 2 == 1) argument += '"', ++i;
        } else {
          argument.append(count, '\\');
        }
      } else if (text[i] == '"') {
        if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
          argument += '"';
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else {
        argument += text[i++];
      }
    }
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

bool IsFile(posix::SystemCalls& calls, const std::string& localPath) {
  struct stat st {};
  return !localPath.empty() && calls.Stat(localPath.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

}  // namespace

PosixSystem::ProgramCommand PosixSystem::ParseCommandLine(const std::string& commandLine) const {
  ProgramCommand command;
  std::string_view line(commandLine);
  while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
  if (line.empty()) return command;

  std::string_view rest;
  if (line.front() == '"') {
    const std::size_t close = line.find('"', 1);
    const std::size_t end = close == std::string_view::npos ? line.size() : close;
    // The quoted name ends at the first quote. Text right after it ("C:\a "3" b.exe") means
    // a quote inside the name, which no Windows file name holds: the line names no program.
    if (end + 1 < line.size() && !IsBlank(line[end + 1])) throw RuntimeError(ErrorCode::FileNotFound);
    command.program = MapPath(std::string(line.substr(1, end - 1)));
    rest = line.substr(std::min(line.size(), end + 1));
  } else {
    // Without quotes, as on Windows, the program is the shortest part of the line up to a
    // blank that names a file, so that "C:\Program Files\x.exe /a" finds its program.
    std::size_t end = std::string_view::npos;
    for (std::size_t from = 0;;) {
      const std::size_t blank = line.find_first_of(" \t", from);
      const std::size_t candidate = blank == std::string_view::npos ? line.size() : blank;
      if (IsFile(*calls_, MapPath(std::string(line.substr(0, candidate))))) {
        end = candidate;
        break;
      }
      if (blank == std::string_view::npos) break;
      from = blank + 1;
    }
    if (end == std::string_view::npos) end = std::min(line.size(), line.find_first_of(" \t"));
    command.program = MapPath(std::string(line.substr(0, end)));
    rest = line.substr(end);
  }
  command.arguments = SplitArguments(rest);
  return command;
}

bool PosixSystem::CanStartProcess(const std::string& commandLine) const {
  const std::string program = ParseCommandLine(commandLine).program;
  // access() only asks; it changes nothing, so it stays outside the table of calls a test breaks.
  if (!IsFile(*calls_, program) || ::access(program.c_str(), X_OK) != 0) return false;
  // What execv runs: a program of this machine or a script with its interpreter line.
  char head[4] = {};
  const int fd = posix::OpenForReading(*calls_, program);
  if (fd < 0) return false;
  const ssize_t got = calls_->Read(fd, head, sizeof head);
  calls_->Close(fd);
  return (got >= 2 && head[0] == '#' && head[1] == '!') ||
         (got == 4 && head[0] == '\x7F' && head[1] == 'E' && head[2] == 'L' && head[3] == 'F');
}

void PosixSystem::StartProcess(const std::string& commandLine, int /*showState*/) {
  ProgramCommand command = ParseCommandLine(commandLine);
  if (command.program.empty()) throw RuntimeError(ErrorCode::FileNotFound);

  // Everything the new process needs is made ready before the fork: the program starts in a
  // session of its own, with no signal blocked or caught and without a console, as a Windows
  // program started from a window.
  std::vector<char*> argv;
  argv.push_back(command.program.data());
  for (std::string& argument : command.arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  for (int fd = 0; fd <= 2; ++fd) posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_RDWR, 0);
  sigset_t none, every;
  sigemptyset(&none);
  sigfillset(&every);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &every);
  posix_spawnattr_setflags(&attributes, static_cast<short>(POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK |
                                                           POSIX_SPAWN_SETSIGDEF));

  // The program is spawned by a process between that ends at once and is reaped here, so the
  // program runs on as a child of init and no zombie is left behind; the spawn tells whether
  // the program could be run, and the process between passes that on in its exit status.
  posix::SystemCalls& calls = *calls_;
  const pid_t middle = calls.Fork();
  if (middle == 0) {
    pid_t program = 0;
    const int failed = calls.Spawn(&program, argv[0], &actions, &attributes, argv.data(), environ);
    ::_exit(failed == 0 ? 0 : 127);
  }
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (middle < 0) throw RuntimeError(ErrorCode::FileNotFound);
  int status = 0;
  pid_t reaped = 0;
  while ((reaped = calls.Waitpid(middle, &status, 0)) < 0 && errno == EINTR) {
  }
  if (reaped != middle || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw RuntimeError(ErrorCode::FileNotFound);
}

WindowHandle PosixSystem::FindWindow(const std::string& /*title*/) { return 0; }
void PosixSystem::ShowWindow(WindowHandle /*window*/, int /*command*/) {}
void PosixSystem::SetActiveWindow(WindowHandle /*window*/) {}

}  // namespace startscreen
