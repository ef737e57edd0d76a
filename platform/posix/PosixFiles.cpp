// Files and folders: existence tests, copy, delete, length, reads, and whole-file writes that
// never leave a half-written file behind.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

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

}  // namespace posix

namespace {

using posix::RaiseFileFailure;

class FileHandle final {
 public:
  explicit FileHandle(int fd) : fd_(fd) {}
  ~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

int OpenForReading(const std::string& localPath) {
  int fd = -1;
  do {
    fd = ::open(localPath.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Reads from `fd` at `offset` to the end of the file into `out`; false with errno set when
// a read fails.
bool ReadToEnd(int fd, off_t offset, std::string& out) {
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    out.append(buffer, static_cast<std::size_t>(n));
    offset += n;
  }
}

// A file with no write permission for anyone stands for a read-only file: Windows refuses to
// overwrite or delete it.
bool IsReadOnly(const struct stat& st) { return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0; }

// The temporary file beside a target; removed again unless it was renamed over the target.
class TemporaryFile final {
 public:
  TemporaryFile() = default;
  ~TemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty() && !renamed_) ::unlink(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // Creates a new file beside `target`; false with errno set when it cannot be created.
  bool Create(const std::string& target, uint64_t& count) {
    const std::size_t slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (name.size() > 200) name.resize(200);  // room for the suffix within NAME_MAX
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string path =
          folder + "." + name + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(++count);
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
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
    return ::close(fd) == 0;
  }
  void MarkRenamed() { renamed_ = true; }

 private:
  int fd_ = -1;
  std::string path_;
  bool renamed_ = false;
};

// Makes a rename durable; a folder that cannot be flushed is no failure of the write.
void SyncFolderOf(const std::string& localPath, const std::function<int(int)>& sync) {
  const int fd = ::open(posix::FolderOf(localPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  sync(fd);
  ::close(fd);
}

}  // namespace

ssize_t PosixSystem::WriteSome(int fd, const void* data, std::size_t size) {
  return ::write(fd, data, size);
}
int PosixSystem::SyncFile(int fd) { return ::fsync(fd); }
int PosixSystem::RenameFile(const char* from, const char* to) { return ::rename(from, to); }

void PosixSystem::WriteAll(int fd, const char* data, std::size_t size,
                           const std::string& localPath) {
  while (size > 0) {
    const ssize_t n = WriteSome(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) RaiseFileFailure(errno, localPath);
    if (n == 0) RaiseFileFailure(EIO, localPath);
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

void PosixSystem::WriteReplacing(const std::string& localPath,
                                 const std::function<void(int fd)>& fill,
                                 std::optional<mode_t> newMode) {
  if (localPath.empty()) RaiseFileFailure(ENOENT, localPath);
  std::string target = localPath;
  struct stat st {};
  if (::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    // A link stays a link: the file it points to is replaced.
    if (char* real = ::realpath(target.c_str(), nullptr)) {
      target = real;
      std::free(real);
    }
  }
  std::optional<mode_t> mode = newMode;
  if (::stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) RaiseFileFailure(EISDIR, target);
    if (!S_ISREG(st.st_mode)) RaiseFileFailure(EINVAL, target);
    if (IsReadOnly(st)) RaiseFileFailure(EACCES, target);
    mode = st.st_mode & 07777;
  } else if (errno != ENOENT) {
    RaiseFileFailure(errno, target);
  }

  TemporaryFile temporary;
  if (!temporary.Create(target, temporaryCount_)) RaiseFileFailure(errno, target);
  if (mode && ::fchmod(temporary.fd(), *mode) != 0) RaiseFileFailure(errno, target);
  fill(temporary.fd());
  if (SyncFile(temporary.fd()) != 0) RaiseFileFailure(errno, target);
  if (!temporary.Close()) RaiseFileFailure(errno, target);
  if (RenameFile(temporary.path().c_str(), target.c_str()) != 0) RaiseFileFailure(errno, target);
  temporary.MarkRenamed();
  SyncFolderOf(target, [this](int fd) { return SyncFile(fd); });
}

bool PosixSystem::FileExists(const std::string& path) {
  const std::string local = MapPath(path);
  struct stat st {};
  return !local.empty() && ::stat(local.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool PosixSystem::DirectoryListed(const std::string& path) {
  const std::string local = MapPath(path);
  struct stat st {};
  return !local.empty() && ::lstat(local.c_str(), &st) == 0;
}

void PosixSystem::CopyFile(const std::string& from, const std::string& to) {
  const std::string source = MapPath(from);
  const std::string target = MapPath(to);
  if (source.empty()) RaiseFileFailure(ENOENT, source);
  FileHandle input(OpenForReading(source));
  if (input.get() < 0) RaiseFileFailure(errno, source);
  struct stat st {};
  if (::fstat(input.get(), &st) != 0) RaiseFileFailure(errno, source);
  if (S_ISDIR(st.st_mode)) RaiseFileFailure(EISDIR, source);
  WriteReplacing(
      target,
      [&](int fd) {
        char buffer[64 * 1024];
        for (;;) {
          const ssize_t n = ::read(input.get(), buffer, sizeof buffer);
          if (n < 0 && errno == EINTR) continue;
          if (n < 0) RaiseFileFailure(errno, source);
          if (n == 0) return;
          WriteAll(fd, buffer, static_cast<std::size_t>(n), target);
        }
      },
      (st.st_mode & 0777) | S_IWUSR);
}

void PosixSystem::DeleteFile(const std::string& path) {
  const std::string local = MapPath(path);
  struct stat st {};
  if (local.empty() || ::lstat(local.c_str(), &st) != 0) RaiseFileFailure(ENOENT, local);
  if (S_ISDIR(st.st_mode)) RaiseFileFailure(EISDIR, local);
  if (!S_ISLNK(st.st_mode) && IsReadOnly(st)) RaiseFileFailure(EACCES, local);
  if (::unlink(local.c_str()) != 0) RaiseFileFailure(errno, local);
}

int64_t PosixSystem::FileLength(const std::string& path) {
  const std::string local = MapPath(path);
  struct stat st {};
  const bool found = !local.empty() && ::stat(local.c_str(), &st) == 0;
  if (!found || !S_ISREG(st.st_mode))
    throw RuntimeError(ErrorCode::FileNotFound, posix::FileDetail(local.empty() ? ENOENT : !found ? errno : EISDIR, local));
  return static_cast<int64_t>(st.st_size);
}

std::string PosixSystem::ReadFile(const std::string& path, int64_t offset) {
  if (offset < 0) throw RuntimeError(ErrorCode::InvalidProcedureCall);
  const std::string local = MapPath(path);
  FileHandle file(local.empty() ? -1 : OpenForReading(local));
  struct stat st {};
  const bool opened = file.get() >= 0 && ::fstat(file.get(), &st) == 0;
  if (!opened || !S_ISREG(st.st_mode))
    throw RuntimeError(ErrorCode::FileNotFound, posix::FileDetail(local.empty() ? ENOENT : !opened ? errno : EISDIR, local));
  std::string content;
  if (offset < st.st_size) content.reserve(static_cast<std::size_t>(st.st_size - offset));
  if (!ReadToEnd(file.get(), static_cast<off_t>(offset), content)) RaiseFileFailure(errno, local);
  return content;
}

void PosixSystem::ReplaceFile(const std::string& path, const std::string& content) {
  const std::string local = MapPath(path);
  WriteReplacing(local, [&](int fd) { WriteAll(fd, content.data(), content.size(), local); });
}

namespace posix {

std::optional<std::string> ReadWholeFile(const std::string& localPath, int& err) {
  err = 0;
  FileHandle file(localPath.empty() ? -1 : OpenForReading(localPath));
  if (file.get() < 0) {
    err = localPath.empty() ? ENOENT : errno;
    return std::nullopt;
  }
  struct stat st {};
  if (::fstat(file.get(), &st) != 0) {
    err = errno;
    return std::nullopt;
  }
  if (!S_ISREG(st.st_mode)) {
    err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return std::nullopt;
  }
  std::string content;
  content.reserve(static_cast<std::size_t>(st.st_size));
  if (!ReadToEnd(file.get(), 0, content)) {
    err = errno;
    return std::nullopt;
  }
  return content;
}

}  // namespace posix
}  // namespace startscreen
