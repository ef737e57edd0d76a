#pragma once
// What the Windows System's files share: the control's Windows-1252 names as the system's
// wide names and back, an owned file handle, and the failure of the system's last error.
#include <string>

#include "win32/WindowsApi.h"

namespace startscreen::win32 {

// A path or command line of the control (Windows-1252) as the system's wide name: every byte
// is its own character, whatever code page the system runs in. A zero byte would end the name
// early, so that it named another file: such a name is "?", which names none.
std::wstring WideName(const std::string& cp1252);

// A wide text as Windows-1252; a character without a Windows-1252 form becomes "?", which no
// file name holds.
std::string Cp1252Of(const std::wstring& wide);

DWORD AttributesOf(const std::string& path);

// Throws the failure of the system's last error, about `path`.
[[noreturn]] void RaiseLastError(const std::string& path);

// An open file handle, closed when it goes out of scope.
class FileHandle final {
 public:
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() { Close(); }

  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  // Closes the handle held so far and holds `handle` instead.
  void Reset(HANDLE handle) {
    Close();
    handle_ = handle;
  }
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

}  // namespace startscreen::win32
