#include "win32/Win32System.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "Platform.h"
#include "common/ProfileText.h"
#include "runtime/Cp1252.h"
#include "win32/ChangeConfinement.h"
#include "win32/DriveSubstitution.h"
#include "win32/WindowsApi.h"

namespace startscreen {

namespace {

// An open file handle, closed when it goes out of scope.
class FileHandle final {
 public:
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() { Close(); }

  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }
  // Closes the handle now; false (with the system's last error set) when closing failed.
  bool Close() {
    if (handle_ == INVALID_HANDLE_VALUE) return true;
    const BOOL closed = ::CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    return closed != FALSE;
  }

 private:
  HANDLE handle_;
};

HWND ToHwnd(WindowHandle window) {
  return reinterpret_cast<HWND>(static_cast<uintptr_t>(window));
}

[[noreturn]] void RaiseLastError(const std::string& path) { throw Win32Failure(::GetLastError(), path); }

// Text of one code page as the system's wide text, and back.
std::wstring Widened(UINT codePage, const std::string& text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = ::MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  ::MultiByteToWideChar(codePage, 0, text.data(), size, wide.data(), length);
  return wide;
}

std::string Narrowed(UINT codePage, const std::wstring& wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int length = ::WideCharToMultiByte(codePage, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<size_t>(length), '\0');
  ::WideCharToMultiByte(codePage, 0, wide.data(), size, text.data(), length, nullptr, nullptr);
  return text;
}

// A path or command line of the control (Windows-1252) as the system's wide name: every byte
// is its own character, whatever code page the system runs in. A zero byte would end the name
// early, so that it named another file: such a name is "?", which names none.
std::wstring WideName(const std::string& cp1252) {
  if (cp1252.find('\0') != std::string::npos) return L"?";
  return Widened(CP_UTF8, Cp1252ToUtf8(cp1252));
}

// A wide text as Windows-1252; a character without a Windows-1252 form becomes "?", which no
// file name holds.
std::string Cp1252Of(const std::wstring& wide) { return Utf8ToCp1252(Narrowed(CP_UTF8, wide)); }

// The names and values of a profile file are the system's 8-bit text, as the ANSI profile
// functions read them; only the file's path is a wide name.
std::wstring WideProfileText(const std::string& text) { return Widened(CP_ACP, text); }

DWORD AttributesOf(const std::string& path) { return ::GetFileAttributesW(WideName(path).c_str()); }

// The folder part of a path, with its trailing separator, or "." for a bare name.
std::string FolderOf(const std::string& path) {
  const auto separator = path.find_last_of("\\/");
  if (separator == std::string::npos) {
    if (path.size() >= 2 && path[1] == ':') return path.substr(0, 2);
    return ".";
  }
  return path.substr(0, separator + 1);
}

// A new empty file in the folder of `path`, for content that will be renamed over it.
std::wstring CreateTemporaryBeside(const std::string& path) {
  wchar_t name[MAX_PATH + 1] = {};
  if (::GetTempFileNameW(WideName(FolderOf(path)).c_str(), L"sst", 0, name) == 0) RaiseLastError(path);
  return name;
}

// Removes a temporary file that did not make it into place; the error that caused the
// removal is kept as the last error.
void DiscardTemporary(const std::wstring& temporary) {
  const DWORD error = ::GetLastError();
  ::SetFileAttributesW(temporary.c_str(), FILE_ATTRIBUTE_NORMAL);
  ::DeleteFileW(temporary.c_str());
  ::SetLastError(error);
}

// Renames the temporary file over `path`. A read-only target is refused, as the system
// refuses to overwrite it by copying, whatever the rename itself would allow.
bool MoveIntoPlace(const std::wstring& temporary, const std::string& path) {
  const DWORD attributes = AttributesOf(path);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
    ::SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  return ::MoveFileExW(temporary.c_str(), WideName(path).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
}

}  // namespace

RuntimeError Win32Failure(uint32_t systemError, const std::string& path) {
  char* text = nullptr;
  const DWORD length = ::FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      systemError, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message(text != nullptr ? text : "", text != nullptr ? length : 0);
  if (text != nullptr) ::LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ')) message.pop_back();
  FailureDetail detail{path, std::move(message)};
  const auto failure = [&](ErrorCode code) { return RuntimeError(code, std::move(detail)); };
  switch (systemError) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_NO_MORE_FILES:
      return failure(ErrorCode::FileNotFound);
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return failure(ErrorCode::PathNotFound);
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return failure(ErrorCode::PermissionDenied);
    default:
      return failure(ErrorCode::PathFileAccessError);
  }
}

int32_t Win32System::GetPrivateProfileInt(const std::string& section, const std::string& key,
                                          int32_t defaultValue, const std::string& path) {
  return static_cast<int32_t>(::GetPrivateProfileIntW(WideProfileText(section).c_str(),
                                                      WideProfileText(key).c_str(), defaultValue,
                                                      WideName(path).c_str()));
}

uint32_t Win32System::GetPrivateProfileString(const std::string& section,
                                              const std::string& key,
                                              const std::string& defaultValue, std::string& out,
                                              uint32_t size, const std::string& path) {
  if (size == 0) {
    out.clear();
    return 0;
  }
  // The system drops the default's trailing blanks; they are dropped here already, because
  // some versions of the profile functions keep one blank of a default made only of blanks.
  const std::string trimmedDefault = defaultValue.substr(0, defaultValue.find_last_not_of(' ') + 1);
  std::wstring buffer(size, L'\0');
  const DWORD count = ::GetPrivateProfileStringW(
      WideProfileText(section).c_str(), WideProfileText(key).c_str(),
      WideProfileText(trimmedDefault).c_str(), buffer.data(), size, WideName(path).c_str());
  buffer.resize(count < size ? count : size - 1);
  out = Narrowed(CP_ACP, buffer);
  return static_cast<uint32_t>(out.size());
}

bool Win32System::WritePrivateProfileString(const std::string& section, const std::string& key,
                                            const std::string& value, const std::string& path) {
  return WritePrivateProfileEntries(section, {{key, value}}, path);
}

bool Win32System::WritePrivateProfileEntries(
    const std::string& section, const std::vector<std::pair<std::string, std::string>>& entries,
    const std::string& path) {
  if (entries.empty()) return true;
  // The entry is written by the same editor as on every platform, and the file is replaced
  // as a whole: the system's own writer rewrites it in place, so that a write cut short would
  // leave half a file. A read-only file is not written, as on Windows.
  const DWORD attributes = AttributesOf(path);
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
    return false;
  std::string text;
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    try {
      text = ReadFile(path);
    } catch (const RuntimeError&) {
      return false;  // a file that cannot be read is not replaced by a file of one entry
    }
  } else if (::GetLastError() != ERROR_FILE_NOT_FOUND) {
    return false;  // a missing file is created; a missing folder is not
  }
  const std::optional<std::string> updated = profile::WriteEntries(text, section, entries);
  if (!updated) return false;
  try {
    ReplaceFile(path, *updated);
  } catch (const RuntimeError&) {
    return false;
  }
  return true;
}

uint32_t Win32System::GetEnvironmentVariable(const std::string& name, std::string& out,
                                             uint32_t size) {
  // The value is read as wide text: a folder of it is a path, whatever the system's code page.
  const std::wstring wideName = WideName(name);
  std::wstring buffer(64, L'\0');
  DWORD length = 0;
  for (;;) {
    length = ::GetEnvironmentVariableW(wideName.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length < buffer.size()) break;
    buffer.resize(length);
  }
  if (length == 0) return 0;
  buffer.resize(length);
  const std::string value = Cp1252Of(buffer);
  if (value.size() >= size) return static_cast<uint32_t>(value.size() + 1);
  out = value;
  return static_cast<uint32_t>(value.size());
}

void Win32System::StartProcess(const std::string& commandLine, int showState) {
  // A quoted program name ends at the first quote. Text right after it ("C:\a "3" b.exe")
  // means a quote inside the name, which no Windows file name holds: the line names no
  // program, and the system would start the one named by the part before the quote.
  const size_t first = commandLine.find_first_not_of(" \t");
  if (first != std::string::npos && commandLine[first] == '"') {
    const size_t close = commandLine.find('"', first + 1);
    if (close != std::string::npos && close + 1 < commandLine.size() &&
        commandLine[close + 1] != ' ' && commandLine[close + 1] != '\t')
      throw RuntimeError(ErrorCode::FileNotFound);
  }
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = static_cast<WORD>(showState);
  PROCESS_INFORMATION process = {};
  std::wstring line = WideName(commandLine);  // the system may write into the command line
  if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
    throw RuntimeError(ErrorCode::FileNotFound);
  }
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
}

WindowHandle Win32System::FindWindow(const std::string& title) {
  return static_cast<WindowHandle>(
      reinterpret_cast<uintptr_t>(::FindWindowA(nullptr, title.c_str())));
}

void Win32System::ShowWindow(WindowHandle window, int command) {
  if (window != 0) ::ShowWindow(ToHwnd(window), command);
}

void Win32System::SetActiveWindow(WindowHandle window) {
  if (window != 0) ::SetActiveWindow(ToHwnd(window));
}

bool Win32System::FileExists(const std::string& path) {
  const DWORD attributes = AttributesOf(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  return (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN |
                        FILE_ATTRIBUTE_SYSTEM)) == 0;
}

bool Win32System::DirectoryListed(const std::string& path) {
  return AttributesOf(path) != INVALID_FILE_ATTRIBUTES;
}

void Win32System::CopyFile(const std::string& from, const std::string& to) {
  const DWORD attributes = AttributesOf(from);
  if (attributes == INVALID_FILE_ATTRIBUTES) RaiseLastError(from);
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) throw RuntimeError(ErrorCode::FileNotFound);
  // The copy is made beside the target and renamed over it, so that a copy that fails
  // half-way never leaves a cut-off target behind.
  const std::wstring temporary = CreateTemporaryBeside(to);
  if (!::CopyFileW(WideName(from).c_str(), temporary.c_str(), FALSE) || !MoveIntoPlace(temporary, to)) {
    DiscardTemporary(temporary);
    RaiseLastError(to);
  }
}

void Win32System::DeleteFile(const std::string& path) {
  const DWORD attributes = AttributesOf(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) RaiseLastError(path);
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) throw RuntimeError(ErrorCode::FileNotFound);
  if (!::DeleteFileW(WideName(path).c_str())) RaiseLastError(path);
}

int64_t Win32System::FileLength(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  if (!::GetFileAttributesExW(WideName(path).c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    throw RuntimeError(ErrorCode::FileNotFound);
  }
  return static_cast<int64_t>((static_cast<uint64_t>(data.nFileSizeHigh) << 32) |
                              data.nFileSizeLow);
}

std::string Win32System::ReadFile(const std::string& path, int64_t offset) {
  if (offset < 0) throw RuntimeError(ErrorCode::InvalidProcedureCall);
  FileHandle file(::CreateFileW(WideName(path).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) throw RuntimeError(ErrorCode::FileNotFound, Win32Failure(::GetLastError(), path).failure().detail);
  // A pipe or a device is no file: nothing is read from it, as from a file that is not there.
  if (::GetFileType(file.get()) != FILE_TYPE_DISK) {
    const char* what = ::GetFileType(file.get()) == FILE_TYPE_PIPE ? "a pipe" : "a device";
    if (notice_) notice_(FileNotice{FileNotice::Kind::NoRegularFile, Cp1252ToUtf8(path), what});
    throw RuntimeError(ErrorCode::FileNotFound, FailureDetail{path, std::string("not a file but ") + what});
  }
  LARGE_INTEGER size = {};
  if (!::GetFileSizeEx(file.get(), &size)) RaiseLastError(path);
  if (offset >= size.QuadPart) return {};
  LARGE_INTEGER start = {};
  start.QuadPart = offset;
  if (!::SetFilePointerEx(file.get(), start, nullptr, FILE_BEGIN)) RaiseLastError(path);

  std::string content;
  content.resize(static_cast<size_t>(size.QuadPart - offset));
  size_t done = 0;
  while (done < content.size()) {
    const DWORD chunk =
        static_cast<DWORD>(std::min<size_t>(content.size() - done, 1u << 30));
    DWORD got = 0;
    if (!::ReadFile(file.get(), content.data() + done, chunk, &got, nullptr)) RaiseLastError(path);
    if (got == 0) break;  // the file became shorter while it was read
    done += got;
  }
  content.resize(done);
  return content;
}

void Win32System::ReplaceFile(const std::string& path, const std::string& content) {
  const std::wstring temporary = CreateTemporaryBeside(path);
  {
    FileHandle file(::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    bool written = file.valid();
    size_t done = 0;
    while (written && done < content.size()) {
      const DWORD chunk =
          static_cast<DWORD>(std::min<size_t>(content.size() - done, 1u << 30));
      DWORD put = 0;
      written = ::WriteFile(file.get(), content.data() + done, chunk, &put, nullptr) != FALSE &&
                put == chunk;
      done += put;
    }
    written = written && (!flush_ || ::FlushFileBuffers(file.get()) != FALSE);
    written = file.Close() && written;
    if (!written) {
      DiscardTemporary(temporary);
      RaiseLastError(path);
    }
  }
  if (!MoveIntoPlace(temporary, path)) {
    DiscardTemporary(temporary);
    RaiseLastError(path);
  }
}

LocalDateTime Win32System::Now() { return LocalNow(); }

LocalDateTime LocalNow() {
  SYSTEMTIME now = {};
  ::GetLocalTime(&now);
  return LocalDateTime{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

void Win32System::Sleep(uint32_t ms) { ::Sleep(ms); }

// Without drives the paths are the system's own; with them, the mapped letters stand for
// their folders.
// The folders come as the host names them, in UTF-8; the control's paths that they stand in
// for are Windows-1252.
std::unique_ptr<System> CreatePlatformSystem(const std::map<char, std::string>& drives) {
  if (drives.empty()) return std::make_unique<Win32System>();
  std::map<char, std::string> folders;
  for (const auto& [letter, folder] : drives) folders[letter] = Utf8ToCp1252(folder);
  return std::make_unique<DriveSubstitution>(std::make_unique<Win32System>(), folders);
}

std::unique_ptr<System> CreatePlatformSystemWith(const PlatformSetup& setup) {
  auto own = std::make_unique<Win32System>();
  own->OnNotice(setup.notice);
  own->FlushReplacements(setup.flush);
  std::unique_ptr<System> system = std::move(own);
  // The changes are judged by the paths the system itself opens, after the drives' folders
  // took the place of their letters.
  if (!setup.changesOnlyBelow.empty())
    system = std::make_unique<ChangeConfinement>(std::move(system), setup.changesOnlyBelow, setup.notice);
  if (setup.drives.empty()) return system;
  std::map<char, std::string> folders;
  for (const auto& [letter, folder] : setup.drives) folders[letter] = Utf8ToCp1252(folder);
  return std::make_unique<DriveSubstitution>(std::move(system), folders);
}

std::string PlatformLocalPath(const std::map<char, std::string>& drives, const std::string& path) {
  std::map<char, std::string> folders;
  for (const auto& [letter, folder] : drives) folders[letter] = Utf8ToCp1252(folder);
  return Cp1252ToUtf8(SubstituteDrive(folders, path));
}

bool CanStartProgram(const std::map<char, std::string>& drives, const std::string& commandLine) {
  // The program as CreateProcess finds it without an application name: the quoted first part
  // of the line, or else the shortest part up to a blank that names a file, ".exe" added
  // where the name has none.
  const std::unique_ptr<System> system = CreatePlatformSystem(drives);
  const auto exists = [&](const std::string& path) {
    return !path.empty() && (system->FileExists(path) || system->FileExists(path + ".exe"));
  };
  const size_t start = commandLine.find_first_not_of(" \t");
  if (start == std::string::npos) return false;
  if (commandLine[start] == '"') {
    const size_t close = commandLine.find('"', start + 1);
    return exists(commandLine.substr(start + 1, (close == std::string::npos ? commandLine.size() : close) - start - 1));
  }
  for (size_t from = start;;) {
    const size_t blank = commandLine.find_first_of(" \t", from);
    if (exists(commandLine.substr(start, (blank == std::string::npos ? commandLine.size() : blank) - start))) return true;
    if (blank == std::string::npos) return false;
    from = blank + 1;
  }
}

}  // namespace startscreen
