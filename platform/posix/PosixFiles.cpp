// Files and folders: existence tests, copy, delete, length, reads, and whole-file writes that
// never leave a half-written file behind.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>
#include <signal.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/TemporaryNames.h"
#include "posix/PosixInternal.h"
#include "posix/PosixSystem.h"
#include "runtime/Cp1252.h"

namespace startscreen {
namespace posix {
namespace {

// The folder that holds `localPath`.
std::string FolderOf(const std::string& localPath) {
  const std::size_t slash = localPath.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : localPath.substr(0, slash);
}

bool FolderOfExists(const std::string& localPath) {
  struct stat st {};
  return !localPath.empty() && ::stat(FolderOf(localPath).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

FailureDetail FileDetail(int err, const std::string& localPath) {
  return FailureDetail{IsUtf8(localPath) ? Utf8ToCp1252(localPath) : localPath, std::strerror(err)};
}

RuntimeError FileFailure(int err, const std::string& localPath) {
  FailureDetail detail = FileDetail(err, localPath);
  switch (err) {
    case ENOENT:
      return RuntimeError(FolderOfExists(localPath) ? ErrorCode::FileNotFound : ErrorCode::PathNotFound,
                          std::move(detail));
    // A folder where a file is read, copied or deleted is no file, as on Windows.
    case EISDIR: return RuntimeError(ErrorCode::FileNotFound, std::move(detail));
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return RuntimeError(ErrorCode::PathNotFound, std::move(detail));
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
    case EBUSY: return RuntimeError(ErrorCode::PermissionDenied, std::move(detail));
    default: return RuntimeError(ErrorCode::PathFileAccessError, std::move(detail));
  }
}

void RaiseFileFailure(int err, const std::string& localPath) { throw FileFailure(err, localPath); }

int OpenForReading(SystemCalls& calls, const std::string& localPath) {
  // Without O_NONBLOCK the open of a FIFO waits for a writer, for ever; a regular file reads
  // the same either way.
  int fd = -1;
  do {
    fd = calls.Open(localPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

const char* NoRegularFileKind(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "no regular file";
}

}  // namespace posix

namespace {

using posix::OpenForReading;
using posix::RaiseFileFailure;

using posix::SystemCalls;

class FileHandle final {
 public:
  FileHandle(SystemCalls& calls, int fd) : calls_(calls), fd_(fd) {}
  ~FileHandle() {
    if (fd_ >= 0) calls_.Close(fd_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  int get() const { return fd_; }

 private:
  SystemCalls& calls_;
  int fd_;
};

// Reads from `fd` at `offset` to the end of the file into `out`, `expected` bytes of it
// straight into their place; false with errno set when a read fails.
bool ReadToEnd(SystemCalls& calls, int fd, off_t offset, std::string& out, std::size_t expected) {
  std::size_t size = out.size();
  out.resize(size + expected + 1);  // one byte more tells the end without another read
  for (;;) {
    if (size == out.size()) out.resize(out.size() + 64 * 1024);  // the file grew meanwhile
    const ssize_t n = calls.Pread(fd, out.data() + size, out.size() - size, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      out.resize(size);
      return false;
    }
    if (n == 0) break;
    size += static_cast<std::size_t>(n);
    offset += n;
  }
  out.resize(size);
  return true;
}

// The failure of a read of a file that is no regular file: 53, as for a file that is not
// there (of a replacement, 75), with what is there instead as the system's message.
RuntimeError NoRegularFileFailure(const std::string& localPath, mode_t mode, ErrorCode code = ErrorCode::FileNotFound) {
  if (S_ISDIR(mode)) return RuntimeError(code, posix::FileDetail(EISDIR, localPath));
  FailureDetail detail = posix::FileDetail(EINVAL, localPath);
  detail.systemMessage = std::string("not a regular file but ") + posix::NoRegularFileKind(mode);
  return RuntimeError(code, std::move(detail));
}

// A file with no write permission for anyone stands for a read-only file: Windows refuses to
// overwrite or delete it.
bool IsReadOnly(const struct stat& st) { return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0; }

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
                                 std::optional<mode_t> newMode, Kind kind) {
  if (localPath.empty()) RaiseFileFailure(ENOENT, localPath);
  Forget(localPath);
  std::string target = localPath;
  struct stat st {};
  int found = calls_->Lstat(target.c_str(), &st);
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

void PosixSystem::ConfineChangesTo(const std::vector<std::string>& folders) {
  changeFolders_.clear();
  for (const std::string& folder : folders) {
    char* real = calls_->Realpath(folder.c_str());
    changeFolders_.push_back(real != nullptr ? std::string(real) : folder);
    std::free(real);
  }
}

void PosixSystem::CheckChangeAllowed(const std::string& localPath) {
  if (changeFolders_.empty()) return;
  // The folder as it really is, every link on the way followed; the name itself is replaced
  // or removed, never followed (a link the replacement follows is resolved by its caller).
  const std::string folder = posix::FolderOf(localPath);
  char* resolved = calls_->Realpath(folder.c_str());
  if (resolved == nullptr) {
    // A folder that is not there holds nothing to change: the change fails on its own.
    if (errno == ENOENT || errno == ENOTDIR) return;
  } else {
    const std::string real(resolved);
    std::free(resolved);
    for (const std::string& allowed : changeFolders_) {
      if (real.compare(0, allowed.size(), allowed) != 0) continue;
      if (real.size() == allowed.size() || real[allowed.size()] == '/' || allowed == "/") return;
    }
  }
  if (notice_) notice_(FileNotice{FileNotice::Kind::OutsideChanges, localPath, {}});
  RaiseFileFailure(EACCES, localPath);
}

void PosixSystem::NoticeNoRegularFile(const std::string& localPath, mode_t mode) {
  if (notice_) notice_(FileNotice{FileNotice::Kind::NoRegularFile, localPath, posix::NoRegularFileKind(mode)});
}

bool PosixSystem::FileExists(const std::string& path) {
  const std::string local = MapPath(path);
  struct stat st {};
  if (local.empty() || calls_->Stat(local.c_str(), &st) != 0) return false;
  // A folder is asked about as often as a file; a FIFO or a device stands where a file
  // belongs.
  if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) NoticeNoRegularFile(local, st.st_mode);
  return S_ISREG(st.st_mode);
}

bool PosixSystem::DirectoryListed(const std::string& path) {
  const std::string local = MapPath(path);
  struct stat st {};
  return !local.empty() && calls_->Lstat(local.c_str(), &st) == 0;
}

void PosixSystem::CopyFile(const std::string& from, const std::string& to) {
  const std::string source = MapPath(from);
  const std::string target = MapPath(to);
  if (source.empty()) RaiseFileFailure(ENOENT, source);
  FileHandle input(*calls_, OpenForReading(*calls_, source));
  if (input.get() < 0) RaiseFileFailure(errno, source);
  struct stat st {};
  if (calls_->Fstat(input.get(), &st) != 0) RaiseFileFailure(errno, source);
  if (!S_ISREG(st.st_mode)) {
    NoticeNoRegularFile(source, st.st_mode);
    throw NoRegularFileFailure(source, st.st_mode);
  }
  WriteReplacing(
      target,
      [&](int fd) {
        char buffer[64 * 1024];
        for (;;) {
          const ssize_t n = calls_->Read(input.get(), buffer, sizeof buffer);
          if (n < 0 && errno == EINTR) continue;
          if (n < 0) RaiseFileFailure(errno, source);
          if (n == 0) return;
          WriteAll(fd, buffer, static_cast<std::size_t>(n), target);
        }
      },
      (st.st_mode & 0777) | S_IWUSR, Kind::Copy);
}

void PosixSystem::DeleteFile(const std::string& path) {
  const std::string local = MapPath(path);
  struct stat st {};
  if (local.empty() || calls_->Lstat(local.c_str(), &st) != 0) RaiseFileFailure(ENOENT, local);
  if (S_ISDIR(st.st_mode)) RaiseFileFailure(EISDIR, local);
  CheckChangeAllowed(local);
  if (!S_ISLNK(st.st_mode) && IsReadOnly(st)) RaiseFileFailure(EACCES, local);
  Forget(local);
  ForgetListingOf(local);
  if (calls_->Unlink(local.c_str()) != 0) RaiseFileFailure(errno, local);
}

int64_t PosixSystem::FileLength(const std::string& path) {
  const std::string local = MapPath(path);
  struct stat st {};
  const bool found = !local.empty() && calls_->Stat(local.c_str(), &st) == 0;
  if (!found) throw RuntimeError(ErrorCode::FileNotFound, posix::FileDetail(local.empty() ? ENOENT : errno, local));
  if (!S_ISREG(st.st_mode)) {
    NoticeNoRegularFile(local, st.st_mode);
    throw NoRegularFileFailure(local, st.st_mode);
  }
  return static_cast<int64_t>(st.st_size);
}

std::string PosixSystem::ReadFile(const std::string& path, int64_t offset) {
  if (offset < 0) throw RuntimeError(ErrorCode::InvalidProcedureCall);
  const std::string local = MapPath(path);
  FileHandle file(*calls_, local.empty() ? -1 : OpenForReading(*calls_, local));
  struct stat st {};
  const bool opened = file.get() >= 0 && calls_->Fstat(file.get(), &st) == 0;
  if (!opened) throw RuntimeError(ErrorCode::FileNotFound, posix::FileDetail(local.empty() ? ENOENT : errno, local));
  if (!S_ISREG(st.st_mode)) {
    NoticeNoRegularFile(local, st.st_mode);
    throw NoRegularFileFailure(local, st.st_mode);
  }
  std::string content;
  const std::size_t expected = offset < st.st_size ? static_cast<std::size_t>(st.st_size - offset) : 0;
  if (!ReadToEnd(*calls_, file.get(), static_cast<off_t>(offset), content, expected))
    RaiseFileFailure(errno, local);
  return content;
}

void PosixSystem::ReplaceFile(const std::string& path, const std::string& content) {
  const std::string local = MapPath(path);
  WriteReplacing(local, [&](int fd) { WriteAll(fd, content.data(), content.size(), local); });
}

namespace posix {

std::optional<std::string> ReadWholeFile(SystemCalls& calls, const std::string& localPath,
                                         int& err, struct stat* info) {
  err = 0;
  FileHandle file(calls, localPath.empty() ? -1 : OpenForReading(calls, localPath));
  if (file.get() < 0) {
    err = localPath.empty() ? ENOENT : errno;
    return std::nullopt;
  }
  struct stat st {};
  if (calls.Fstat(file.get(), &st) != 0) {
    err = errno;
    return std::nullopt;
  }
  if (info != nullptr) *info = st;
  if (!S_ISREG(st.st_mode)) {
    err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return std::nullopt;
  }
  std::string content;
  if (!ReadToEnd(calls, file.get(), 0, content, static_cast<std::size_t>(st.st_size))) {
    err = errno;
    return std::nullopt;
  }
  return content;
}

}  // namespace posix
}  // namespace startscreen
