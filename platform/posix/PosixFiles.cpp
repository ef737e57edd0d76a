// Files and folders: existence tests, copy, delete, length and reads; the whole-file writes
// are PosixReplace.cpp's.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "posix/PosixInternal.h"
#include "posix/PosixSystem.h"
#include "runtime/Cp1252.h"

namespace startscreen {
namespace posix {

std::string FolderOf(const std::string& localPath) {
  const std::size_t slash = localPath.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : localPath.substr(0, slash);
}

namespace {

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

RuntimeError NoRegularFileFailure(const std::string& localPath, mode_t mode, ErrorCode code) {
  if (S_ISDIR(mode)) return RuntimeError(code, FileDetail(EISDIR, localPath));
  FailureDetail detail = FileDetail(EINVAL, localPath);
  detail.systemMessage = std::string("not a regular file but ") + NoRegularFileKind(mode);
  return RuntimeError(code, std::move(detail));
}

bool IsReadOnly(const struct stat& st) { return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0; }

}  // namespace posix

namespace {

using posix::IsReadOnly;
using posix::NoRegularFileFailure;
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

}  // namespace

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
  struct stat st {};
  const std::string local = MapPath(path, &st);
  // The mapping's look at a regular file tells; a link, which stat follows, or a name found
  // only without regard to case is looked at again.
  if (S_ISREG(st.st_mode)) return true;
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
  struct stat found {};
  const std::string local = MapPath(path, &found);
  WriteReplacing(local, [&](int fd) { WriteAll(fd, content.data(), content.size(), local); }, std::nullopt,
                 Kind::Replacement, found.st_mode != 0 ? &found : nullptr);
}

namespace posix {

bool ReadWholeFileInto(SystemCalls& calls, const std::string& localPath, std::string& room,
                       std::size_t& size, int& err, struct stat* info) {
  err = 0;
  size = 0;
  FileHandle file(calls, localPath.empty() ? -1 : OpenForReading(calls, localPath));
  if (file.get() < 0) {
    err = localPath.empty() ? ENOENT : errno;
    return false;
  }
  struct stat st {};
  if (calls.Fstat(file.get(), &st) != 0) {
    err = errno;
    return false;
  }
  if (info != nullptr) *info = st;
  if (!S_ISREG(st.st_mode)) {
    err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return false;
  }
  // Room for one byte more than the file holds, to see whether it grew meanwhile.
  const std::size_t wanted = static_cast<std::size_t>(st.st_size) + 1;
  if (room.size() < wanted) room.resize(wanted);
  for (;;) {
    if (size == room.size()) room.resize(room.size() + 64 * 1024);  // the file grew meanwhile
    const ssize_t n = calls.Pread(file.get(), room.data() + size, room.size() - size, static_cast<off_t>(size));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      err = errno;
      return false;
    }
    if (n == 0) return true;
    size += static_cast<std::size_t>(n);
  }
}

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
