/*
 * Lets file changes through to the wrapped system only when the target's folder passes a check
 * against a list of folders. The list is resolved to real paths once, at construction; the folder
 * of each target is resolved anew at every change, so links are followed on both sides before the
 * comparison. A refused change is first told to the notice function, if there is one. Profile
 * writes then return false, while copying, deleting and replacing throw "permission denied".
 */
#include "win32/ChangeConfinement.h"

#include "runtime/Cp1252.h"
#include "runtime/Failure.h"
#include "win32/WindowsApi.h"

namespace startscreen {

namespace {

std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
  return wide;
}

// The folder as it really is, every link and junction on the way followed; empty when it
// cannot be opened (it is not there, say).
std::wstring FinalPath(const std::wstring& folder) {
  // No access rights are asked for, as the handle only serves to query the path.
  // FILE_FLAG_BACKUP_SEMANTICS is needed to open a folder at all.
  const HANDLE handle = ::CreateFileW(folder.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {};
  std::wstring path(MAX_PATH, L'\0');
  DWORD length = ::GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()), FILE_NAME_NORMALIZED);
  // On success the length leaves out the terminator; when the buffer is too small it is the size
  // needed. A length that reaches the buffer's size therefore means a second try.
  if (length >= path.size()) {
    path.resize(length + 1);
    length = ::GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()), FILE_NAME_NORMALIZED);
  }
  ::CloseHandle(handle);
  if (length == 0 || length >= path.size()) return {};
  path.resize(length);
  // "\\?\C:\Data" becomes "C:\Data". Trailing separators go as well, but a root such as "C:\"
  // keeps its own because of the limit of 3.
  if (path.rfind(L"\\\\?\\", 0) == 0) path.erase(0, 4);
  while (path.size() > 3 && path.back() == L'\\') path.pop_back();
  return path;
}

// The folder that holds `path`, made whole against the working folder.
std::wstring FolderOf(const std::wstring& path) {
  std::wstring full(MAX_PATH, L'\0');
  DWORD length = ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (length >= full.size()) {
    full.resize(length + 1);
    length = ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  }
  if (length == 0 || length >= full.size()) return {};
  full.resize(length);
  const size_t separator = full.find_last_of(L"\\/");
  // "C:\Data\a.ini" gives "C:\Data". For "C:\a.ini" the separator is at 2 and three characters are
  // kept, since "C:" alone would mean the drive's current folder.
  return separator == std::wstring::npos ? full : full.substr(0, separator == 2 ? 3 : separator);
}

// Compares only the first `length` characters; both texts must have at least that many.
bool SameIgnoringCase(const std::wstring& a, const std::wstring& b, size_t length) {
  return ::CompareStringOrdinal(a.data(), static_cast<int>(length), b.data(), static_cast<int>(length), TRUE) == CSTR_EQUAL;
}

}  // namespace

// The base is initialised before the members, so system.get() is read while `system` still owns
// the object.
ChangeConfinement::ChangeConfinement(std::unique_ptr<System> system, const std::vector<std::string>& folders,
                                     std::function<void(const FileNotice&)> notice)
    : SystemWrapper(system.get()), system_(std::move(system)), notice_(std::move(notice)) {
  for (const std::string& folder : folders) {
    const std::wstring real = FinalPath(Wide(folder));
    // A folder that cannot be resolved now is kept as it was given.
    folders_.push_back(real.empty() ? Wide(folder) : real);
  }
}

bool ChangeConfinement::Allowed(const std::string& path) {
  const std::wstring folder = FolderOf(Wide(Cp1252ToUtf8(path)));
  if (folder.empty()) return true;  // a name the system cannot make whole names nothing to change
  const std::wstring real = FinalPath(folder);
  if (real.empty()) return true;  // a folder that is not there holds nothing to change
  for (const std::wstring& allowed : folders_) {
    // The length check comes first, so the comparison never reads past the end of `real`.
    if (real.size() < allowed.size() || !SameIgnoringCase(real, allowed, allowed.size())) continue;
    // A matching start must end at a separator: "C:\Data" admits "C:\Data\Sub" but not
    // "C:\Database", whose next character is "b". An allowed root "C:\" already ends in one.
    if (real.size() == allowed.size() || real[allowed.size()] == L'\\' || allowed.back() == L'\\') return true;
  }
  return false;
}

// Never returns. The notice gets the path in UTF-8, the error keeps it in Windows-1252.
void ChangeConfinement::Refuse(const std::string& path) {
  if (notice_) notice_(FileNotice{FileNotice::Kind::OutsideChanges, Cp1252ToUtf8(path), {}});
  throw RuntimeError(ErrorCode::PermissionDenied, FailureDetail{path, "outside the folders that may be changed"});
}

bool ChangeConfinement::WritePrivateProfileString(const std::string& section, const std::string& key,
                                                  const std::string& value, const std::string& path) {
  // Refusal is reported by the result here, not through Refuse, which would throw.
  if (!Allowed(path)) {
    if (notice_) notice_(FileNotice{FileNotice::Kind::OutsideChanges, Cp1252ToUtf8(path), {}});
    return false;
  }
  return system_->WritePrivateProfileString(section, key, value, path);
}

bool ChangeConfinement::WritePrivateProfileEntries(const std::string& section,
                                                   const std::vector<std::pair<std::string, std::string>>& entries,
                                                   const std::string& path) {
  if (!Allowed(path)) {
    if (notice_) notice_(FileNotice{FileNotice::Kind::OutsideChanges, Cp1252ToUtf8(path), {}});
    return false;
  }
  return system_->WritePrivateProfileEntries(section, entries, path);
}

void ChangeConfinement::CopyFile(const std::string& from, const std::string& to) {
  // Only the destination is checked, as the source is merely read.
  if (!Allowed(to)) Refuse(to);
  system_->CopyFile(from, to);
}

void ChangeConfinement::DeleteFile(const std::string& path) {
  if (!Allowed(path)) Refuse(path);
  system_->DeleteFile(path);
}

void ChangeConfinement::ReplaceFile(const std::string& path, const std::string& content) {
  if (!Allowed(path)) Refuse(path);
  system_->ReplaceFile(path, content);
}

}  // namespace startscreen
