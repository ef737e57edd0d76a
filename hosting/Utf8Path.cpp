#include "hosting/Utf8Path.h"

#include <algorithm>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace startscreen::host {

namespace {

#ifdef _WIN32
bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// The end of the part of `path` that names its root: the drive ("C:\"), the server and share
// ("\\server\share") or, behind "\\?\", the drive, the UNC server and share or the volume; 0
// when a UNC path names no share.
size_t RootLength(const std::wstring& path) {
  size_t at = 0;
  if (path.starts_with(L"\\\\?\\")) {
    at = 4;
    if (path.size() >= at + 3 && path[at + 1] == L':' && IsSeparator(path[at + 2])) return at + 3;
    if (path.compare(at, 4, L"UNC\\") != 0) {
      const size_t end = path.find_first_of(L"\\/", at);
      return end == std::wstring::npos ? path.size() : end + 1;
    }
    at += 4;
  } else if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    at = 2;
  } else {
    return path.size() >= 3 && path[1] == L':' ? 3 : 0;
  }
  // A server and a share, each a name of its own.
  const size_t server = path.find_first_of(L"\\/", at);
  if (server == std::wstring::npos || server == at) return 0;
  const size_t share = std::min(path.find_first_of(L"\\/", server + 1), path.size());
  return share == server + 1 ? 0 : share;
}

// `path` as AbsolutePath gives it; none, with `ec` set, for what names no folder of files.
std::optional<std::filesystem::path> AbsoluteOf(const std::filesystem::path& path, std::error_code& ec) {
  ec.clear();
  const std::optional<std::string> absolute = AbsolutePath(Utf8Of(path));
  if (!absolute) {
    ec = std::make_error_code(std::errc::invalid_argument);
    return std::nullopt;
  }
  return PathOf(*absolute);
}
#endif

}  // namespace

std::optional<std::string> AbsolutePath(const std::string& utf8) {
  const std::filesystem::path given = PathOf(utf8.empty() ? std::string(".") : utf8);
#ifdef _WIN32
  std::wstring full = given.wstring();
  if (full.size() >= 4 && IsSeparator(full[0]) && IsSeparator(full[1]) && (full[2] == L'.' || full[2] == L'?') &&
      IsSeparator(full[3]) && !full.starts_with(L"\\\\?\\"))
    return std::nullopt;  // a device, no folder of files
  if (!full.starts_with(L"\\\\?\\")) {
    // The system's own rule: "." and ".." resolved, "/" made "\", the current folder and drive
    // put in front of a relative path, and the root kept, a share's too.
    const DWORD size = ::GetFullPathNameW(full.c_str(), 0, nullptr, nullptr);
    if (size == 0) return std::nullopt;
    std::wstring resolved(size, L'\0');
    const DWORD length = ::GetFullPathNameW(full.c_str(), size, resolved.data(), nullptr);
    if (length == 0 || length >= size) return std::nullopt;
    resolved.resize(length);
    full = std::move(resolved);
  }
  const size_t root = RootLength(full);
  if (root == 0) return std::nullopt;
  while (full.size() > root && IsSeparator(full.back())) full.pop_back();
  return Utf8Of(std::filesystem::path(full));
#else
  std::string full = Utf8Of(std::filesystem::absolute(given).lexically_normal());
  while (full.size() > 1 && full.back() == '/') full.pop_back();
  return full;
#endif
}

std::filesystem::path CanonicalPath(const std::filesystem::path& path, std::error_code& ec) {
#ifdef _WIN32
  const std::optional<std::filesystem::path> absolute = AbsoluteOf(path, ec);
  if (!absolute) return {};
  HANDLE file = ::CreateFileW(absolute->wstring().c_str(), 0,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  std::wstring real;
  if (file != INVALID_HANDLE_VALUE) {
    real.resize(MAX_PATH);
    for (;;) {
      const DWORD length = ::GetFinalPathNameByHandleW(file, real.data(), static_cast<DWORD>(real.size()), VOLUME_NAME_DOS);
      if (length < real.size()) {
        real.resize(length);
        break;
      }
      real.resize(length + 1);
    }
    ::CloseHandle(file);
  }
  if (real.empty()) {
    const DWORD error = ::GetLastError();
    ec = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
             ? std::make_error_code(std::errc::no_such_file_or_directory)
             : error == ERROR_ACCESS_DENIED ? std::make_error_code(std::errc::permission_denied)
                                            : std::error_code(static_cast<int>(error), std::system_category());
    return {};
  }
  // The system gives its literal form: "\\?\C:\..." or "\\?\UNC\server\share\...".
  if (real.starts_with(L"\\\\?\\UNC\\")) real = L"\\\\" + real.substr(8);
  else if (real.starts_with(L"\\\\?\\") && real.size() >= 6 && real[5] == L':') real = real.substr(4);
  return std::filesystem::path(real);
#else
  return std::filesystem::canonical(path, ec);
#endif
}

std::filesystem::path WeaklyCanonicalPath(const std::filesystem::path& path, std::error_code& ec) {
#ifdef _WIN32
  const std::optional<std::filesystem::path> absolute = AbsoluteOf(path, ec);
  if (!absolute) return {};
  // The longest part of the path that exists, resolved, and the rest after it.
  std::filesystem::path head = *absolute, rest;
  for (;;) {
    std::error_code missing;
    const std::filesystem::path real = CanonicalPath(head, missing);
    if (!missing) return rest.empty() ? real : real / rest;
    const std::filesystem::path parent = head.parent_path();
    if (head.filename().empty() || parent == head) return *absolute;
    rest = rest.empty() ? head.filename() : head.filename() / rest;
    head = parent;
  }
#else
  return std::filesystem::weakly_canonical(path, ec);
#endif
}

}  // namespace startscreen::host
