// Whole-file writes that never leave a half-written file behind: a temporary file beside the
// target, written, flushed, closed and renamed over it, the folder flushed; and once a start,
// the sweep of the temporary files that writes killed midway left in the folder.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>
#include <signal.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/TemporaryNames.h"
#include "posix/PosixInternal.h"
#include "posix/PosixSystem.h"

namespace startscreen {

namespace {

using posix::IsReadOnly;
using posix::NoRegularFileFailure;
using posix::RaiseFileFailure;
using posix::SystemCalls;

// The folder part of `target` with its "/", and the name after it.
std::pair<std::string, std::string> SplitFolder(const std::string& target) {
  const std::size_t slash = target.find_last_of('/');
  if (slash == std::string::npos) return {"", target};
  return {target.substr(0, slash + 1), target.substr(slash + 1)};
}

// The temporary file beside a target; removed again unless it was renamed over the target.
class TemporaryFile final {
 public:
  explicit TemporaryFile(SystemCalls& calls) : calls_(calls) {}
  ~TemporaryFile() {
    if (fd_ >= 0) calls_.Close(fd_);
    if (!path_.empty() && !renamed_) calls_.Unlink(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // Creates a new file beside `target`; false with errno set when it cannot be created.
  bool Create(const std::string& target, uint64_t& count) {
    const auto [folder, name] = SplitFolder(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string path = folder + temporary::Name(name, static_cast<uint64_t>(::getpid()), ++count);
      const int fd = calls_.Open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd >= 0) {
        fd_ = fd;
        path_ = std::move(path);
        return true;
      }
      if (errno != EEXIST && errno != EINTR) return false;
    }
    errno = EEXIST;
    return false;
  }
  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return calls_.Close(fd) == 0;
  }
  void MarkRenamed() { renamed_ = true; }

 private:
  SystemCalls& calls_;
  int fd_ = -1;
  std::string path_;
  bool renamed_ = false;
};

bool Before(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// Removes the temporary files in `folder` (with its "/", or empty for this folder) that
// writes killed midway left behind: files of the names the writes give them, last changed
// before `since`, whose writing process no longer runs. Anything that cannot be listed, told
// or removed is left as it is.
void RemoveLeftovers(SystemCalls& calls, const std::string& folder, const struct timespec& since) {
  DIR* dir = calls.Opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> leftovers;
  while (const dirent* entry = calls.Readdir(dir)) {
    const std::optional<uint64_t> number = temporary::WriterOf(entry->d_name);
    if (!number || *number > static_cast<uint64_t>(std::numeric_limits<pid_t>::max())) continue;
    const pid_t writer = static_cast<pid_t>(*number);
    // A writer of this process number that still runs may be writing it now; this very
    // process writes none at this moment, so a name of its number is an earlier one's.
    if (writer != ::getpid() && (calls.Kill(writer, 0) == 0 || errno != ESRCH)) continue;
    const std::string path = folder + entry->d_name;
    struct stat st {};
    if (calls.Lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (Before(st.st_mtim, since)) leftovers.push_back(path);
  }
  calls.Closedir(dir);
  for (const std::string& path : leftovers) calls.Unlink(path.c_str());
}

// Makes the renames in a folder durable; a folder that cannot be flushed is no failure of the
// write.
void SyncFolder(SystemCalls& calls, const std::string& folder) {
  const int fd = calls.Open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  calls.Fsync(fd);
  calls.Close(fd);
}

}  // namespace

void PosixSystem::WriteAll(int fd, const char* data, std::size_t size,
                           const std::string& localPath) {
  while (size > 0) {
    const ssize_t n = calls_->Write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) RaiseFileFailure(errno, localPath);
    if (n == 0) RaiseFileFailure(EIO, localPath);
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

void PosixSystem::FlushCopiedFolder() {
  if (copiedFolder_.empty()) return;
  SyncFolder(*calls_, copiedFolder_);
  copiedFolder_.clear();
}

void PosixSystem::WriteReplacing(const std::string& localPath,
                                 const std::function<void(int fd)>& fill,
                                 std::optional<mode_t> newMode, Kind kind, const struct stat* known) {
  if (localPath.empty()) RaiseFileFailure(ENOENT, localPath);
  Forget(localPath);
  std::string target = localPath;
  struct stat st {};
  int found = 0;
  if (known != nullptr) st = *known;
  else found = calls_->Lstat(target.c_str(), &st);
  if (found == 0 && S_ISLNK(st.st_mode)) {
    // A link stays a link: the file it points to is replaced.
    if (char* real = calls_->Realpath(target.c_str())) {
      target = real;
      std::free(real);
    }
    found = calls_->Stat(target.c_str(), &st);
  }
  const int lookedUp = errno;
  CheckChangeAllowed(target);
  errno = lookedUp;
  std::optional<mode_t> mode = newMode;
  if (found == 0) {
    // Windows refuses access to a folder in place of a file.
    if (S_ISDIR(st.st_mode)) RaiseFileFailure(EACCES, target);
    if (!S_ISREG(st.st_mode)) {
      NoticeNoRegularFile(target, st.st_mode);
      throw NoRegularFileFailure(target, st.st_mode, ErrorCode::PathFileAccessError);
    }
    if (IsReadOnly(st)) RaiseFileFailure(EACCES, target);
    mode = st.st_mode & 07777;
  } else if (errno != ENOENT) {
    RaiseFileFailure(errno, target);
  }

  TemporaryFile temporary(*calls_);
  if (!temporary.Create(target, temporaryCount_)) RaiseFileFailure(errno, target);
  if (mode && calls_->Fchmod(temporary.fd(), *mode) != 0) RaiseFileFailure(errno, target);
  fill(temporary.fd());
  if (calls_->Fsync(temporary.fd()) != 0) RaiseFileFailure(errno, target);
  if (!temporary.Close()) RaiseFileFailure(errno, target);
  if (calls_->Rename(temporary.path().c_str(), target.c_str()) != 0)
    RaiseFileFailure(errno, target);
  temporary.MarkRenamed();
  Forget(target);
  const std::string folder = posix::FolderOf(target);
  if (folder != copiedFolder_) FlushCopiedFolder();
  if (kind == Kind::Copy) {
    copiedFolder_ = folder;
  } else {
    copiedFolder_.clear();
    SyncFolder(*calls_, folder);
  }
  if (swept_.insert(folder).second) RemoveLeftovers(*calls_, SplitFolder(target).first, started_);
  ListingGains(target);
}

}  // namespace startscreen
