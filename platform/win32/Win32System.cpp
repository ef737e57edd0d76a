#include "win32/Win32System.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "Platform.h"
#include "common/ProfileText.h"
#include "runtime/Cp1252.h"
#include "win32/ChangeConfinement.h"
#include "win32/DriveSubstitution.h"
#include "win32/Win32Names.h"
#include "win32/WindowsApi.h"

namespace startscreen {

using win32::AttributesOf;
using win32::Cp1252Of;
using win32::FileHandle;
using win32::RaiseLastError;
using win32::WideName;

namespace {

HWND ToHwnd(WindowHandle window) {
  return reinterpret_cast<HWND>(static_cast<uintptr_t>(window));
}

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

// The names and values of a profile file are the system's 8-bit text, as the ANSI profile
// functions read them; only the file's path is a wide name.
std::wstring WideProfileText(const std::string& text) { return Widened(CP_ACP, text); }

}  // namespace

namespace win32 {

std::wstring WideName(const std::string& cp1252) {
  if (cp1252.find('\0') != std::string::npos) return L"?";
  return Widened(CP_UTF8, Cp1252ToUtf8(cp1252));
}

std::string Cp1252Of(const std::wstring& wide) { return Utf8ToCp1252(Narrowed(CP_UTF8, wide)); }

DWORD AttributesOf(const std::string& path) { return ::GetFileAttributesW(WideName(path).c_str()); }

void RaiseLastError(const std::string& path) { throw Win32Failure(::GetLastError(), path); }

}  // namespace win32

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

LocalDateTime Win32System::Now() { return LocalNow(); }

LocalDateTime LocalNow() {
  SYSTEMTIME now = {};
  ::GetLocalTime(&now);
  return LocalDateTime{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

void Win32System::Sleep(uint32_t ms) { ::Sleep(ms); }

// Without drives the paths are the system's own; with them, the mapped letters stand for
// their folders, except inside the host's own folders.
// The folders come as the host names them, in UTF-8; the control's paths that they stand in
// for are Windows-1252.
std::unique_ptr<System> CreatePlatformSystem(const std::map<char, std::string>& drives,
                                             const std::vector<std::string>& ownFolders) {
  return CreatePlatformSystemWith(PlatformSetup{drives, {}, {}, ownFolders});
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
  std::vector<std::string> ownFolders;
  for (const std::string& folder : setup.ownFolders) ownFolders.push_back(Utf8ToCp1252(folder));
  return std::make_unique<DriveSubstitution>(std::move(system), folders, ownFolders);
}

std::string PlatformLocalPath(const std::map<char, std::string>& drives, const std::string& path,
                              const std::vector<std::string>& ownFolders) {
  std::map<char, std::string> folders;
  for (const auto& [letter, folder] : drives) folders[letter] = Utf8ToCp1252(folder);
  std::vector<std::string> own;
  for (const std::string& folder : ownFolders) own.push_back(Utf8ToCp1252(folder));
  return Cp1252ToUtf8(SubstituteDrive(folders, own, path));
}

bool CanStartProgram(const std::map<char, std::string>& drives, const std::string& commandLine,
                     const std::vector<std::string>& ownFolders) {
  // The program as CreateProcess finds it without an application name: the quoted first part
  // of the line, or else the shortest part up to a blank that names a file, ".exe" added
  // where the name has none.
  const std::unique_ptr<System> system = CreatePlatformSystem(drives, ownFolders);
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
