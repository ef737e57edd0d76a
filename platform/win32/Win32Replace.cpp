// The Windows System's file replacement: a copy or new content is written to a temporary file
// beside the target, flushed, closed and renamed over the target, so that the target is
// always either the old file or the whole new one. The temporary files are named by the rule
// every platform shares (common/TemporaryNames.h), and the first replacement in each folder
// removes what earlier writers killed midway left there.
#include <functional>
#include <vector>

#include "common/TemporaryNames.h"
#include "runtime/Cp1252.h"
#include "win32/Win32Names.h"
#include "win32/Win32System.h"

namespace startscreen {

using win32::AttributesOf;
using win32::Cp1252Of;
using win32::FileHandle;
using win32::RaiseLastError;
using win32::WideName;

namespace {

// The folder part of a path with its separator ("C:" for "C:name", empty for a bare name),
// and the name after it.
std::pair<std::string, std::string> SplitFolder(const std::string& path) {
  const size_t separator = path.find_last_of("\\/");
  if (separator != std::string::npos) return {path.substr(0, separator + 1), path.substr(separator + 1)};
  if (path.size() >= 2 && path[1] == ':') return {path.substr(0, 2), path.substr(2)};
  return {"", path};
}

uint64_t Ticks(const FILETIME& time) {
  return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// True while the process numbered `process` runs. One that this process may not open runs.
bool Runs(uint64_t process) {
  if (process > MAXDWORD) return false;
  HANDLE handle = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(process));
  if (handle == nullptr) return ::GetLastError() != ERROR_INVALID_PARAMETER;
  const bool running = ::WaitForSingleObject(handle, 0) == WAIT_TIMEOUT;
  ::CloseHandle(handle);
  return running;
}

// Removes the temporary files in `folder` (with its separator, or empty for the current
// folder) that writes killed midway left behind: files of the names a replacement gives them,
// last written before `since`, whose writing process no longer runs. Anything that cannot be
// listed or removed is left as it is.
void RemoveLeftovers(const std::string& folder, uint64_t since) {
  WIN32_FIND_DATAW found = {};
  HANDLE search = ::FindFirstFileW(WideName(folder + ".*.tmp*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  std::vector<std::wstring> leftovers;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    const std::optional<uint64_t> writer = temporary::WriterOf(Cp1252Of(found.cFileName));
    if (!writer) continue;
    // This very process writes none at this moment, so a name of its number is an earlier
    // one's, whose number came round again.
    if (*writer != ::GetCurrentProcessId() && Runs(*writer)) continue;
    if (Ticks(found.ftLastWriteTime) < since) leftovers.push_back(WideName(folder) + found.cFileName);
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  for (const std::wstring& path : leftovers) ::DeleteFileW(path.c_str());
}

// The temporary file beside a target; removed again unless it was renamed over the target.
class TemporaryFile final {
 public:
  TemporaryFile() = default;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (path_.empty() || renamed_) return;
    // The error that made it go is kept as the last error.
    const DWORD error = ::GetLastError();
    file_.Close();
    ::DeleteFileW(path_.c_str());
    ::SetLastError(error);
  }

  // Creates a new file of the temporary name beside `target`; false with the system's last
  // error set when none can be created.
  bool Create(const std::string& target, uint64_t& count) {
    const auto [folder, name] = SplitFolder(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::wstring path = WideName(folder + temporary::Name(name, ::GetCurrentProcessId(), ++count));
      HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
      if (handle != INVALID_HANDLE_VALUE) {
        file_.Reset(handle);
        path_ = std::move(path);
        return true;
      }
      if (::GetLastError() != ERROR_FILE_EXISTS && ::GetLastError() != ERROR_ALREADY_EXISTS) return false;
    }
    return false;
  }
  HANDLE handle() const { return file_.get(); }
  bool Close() { return file_.Close(); }
  // Renames the file over `target`. A read-only target is refused, as the system refuses to
  // overwrite it by copying, whatever the rename itself would allow.
  bool MoveOver(const std::string& target) {
    const DWORD attributes = AttributesOf(target);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
      ::SetLastError(ERROR_ACCESS_DENIED);
      return false;
    }
    renamed_ = ::MoveFileExW(path_.c_str(), WideName(target).c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
    return renamed_;
  }

 private:
  FileHandle file_{INVALID_HANDLE_VALUE};
  std::wstring path_;
  bool renamed_ = false;
};

// Writes all of `size` bytes; false with the system's last error set when a write fails.
bool WriteAll(HANDLE file, const char* data, size_t size) {
  while (size > 0) {
    const DWORD chunk = static_cast<DWORD>(size < (1u << 30) ? size : (1u << 30));
    DWORD put = 0;
    if (!::WriteFile(file, data, chunk, &put, nullptr)) return false;
    if (put == 0) {
      ::SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    data += put;
    size -= put;
  }
  return true;
}

}  // namespace

Win32System::Win32System() {
  FILETIME now = {};
  ::GetSystemTimeAsFileTime(&now);
  started_ = Ticks(now);
}

void Win32System::WriteReplacing(const std::string& path, const std::function<void(void* file)>& fill) {
  TemporaryFile temporary;
  if (!temporary.Create(path, temporaryCount_)) RaiseLastError(path);
  fill(temporary.handle());
  if ((flush_ && !::FlushFileBuffers(temporary.handle())) || !temporary.Close() || !temporary.MoveOver(path))
    RaiseLastError(path);
  const std::string folder = SplitFolder(path).first;
  if (swept_.insert(folder).second) RemoveLeftovers(folder, started_);
}

void Win32System::CopyFile(const std::string& from, const std::string& to) {
  const DWORD attributes = AttributesOf(from);
  if (attributes == INVALID_FILE_ATTRIBUTES) RaiseLastError(from);
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) throw RuntimeError(ErrorCode::FileNotFound);
  FileHandle source(::CreateFileW(WideName(from).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!source.valid()) RaiseLastError(from);
  // A pipe or a device is no file: nothing is copied from it, as from a file that is not there.
  if (::GetFileType(source.get()) != FILE_TYPE_DISK) {
    const char* what = ::GetFileType(source.get()) == FILE_TYPE_PIPE ? "a pipe" : "a device";
    if (notice_) notice_(FileNotice{FileNotice::Kind::NoRegularFile, Cp1252ToUtf8(from), what});
    throw RuntimeError(ErrorCode::FileNotFound, FailureDetail{from, std::string("not a file but ") + what});
  }
  // The copy is made beside the target and renamed over it, so that a copy that fails
  // half-way never leaves a cut-off target behind.
  WriteReplacing(to, [&](HANDLE target) {
    std::vector<char> buffer(64 * 1024);
    for (;;) {
      DWORD got = 0;
      if (!::ReadFile(source.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr))
        RaiseLastError(from);
      if (got == 0) return;
      if (!WriteAll(target, buffer.data(), got)) RaiseLastError(to);
    }
  });
}

void Win32System::ReplaceFile(const std::string& path, const std::string& content) {
  WriteReplacing(path, [&](HANDLE file) {
    if (!WriteAll(file, content.data(), content.size())) RaiseLastError(path);
  });
}

}  // namespace startscreen
