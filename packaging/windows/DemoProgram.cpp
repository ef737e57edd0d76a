// A companion program of the example projects as the Windows package holds them, where the
// projects' shell-script stand-ins cannot run: it notes that it was started, by its file name
// and with its arguments, as one line of %TEMP%\startscreen-demo-companions.log, and exits.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

namespace {

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, out.data(), length, nullptr, nullptr);
  return out;
}

// The command line after the program's own name.
std::wstring Arguments() {
  const std::wstring line = GetCommandLineW();
  size_t at = 0;
  if (!line.empty() && line[0] == L'"') {
    at = line.find(L'"', 1);
    at = at == std::wstring::npos ? line.size() : at + 1;
  } else {
    at = line.find_first_of(L" \t");
    if (at == std::wstring::npos) at = line.size();
  }
  const size_t start = line.find_first_not_of(L" \t", at);
  return start == std::wstring::npos ? std::wstring() : line.substr(start);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  wchar_t self[MAX_PATH + 1] = {};
  const DWORD selfLength = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring name(self, selfLength);
  name = name.substr(name.find_last_of(L"\\/") + 1);
  wchar_t temp[MAX_PATH + 1] = {};
  const DWORD tempLength = GetTempPathW(MAX_PATH, temp);
  if (tempLength == 0 || tempLength > MAX_PATH) return 1;
  const std::wstring log = std::wstring(temp, tempLength) + L"startscreen-demo-companions.log";

  SYSTEMTIME now = {};
  GetLocalTime(&now);
  wchar_t stamp[32] = {};
  wsprintfW(stamp, L"%04u-%02u-%02u %02u:%02u:%02u ", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
            now.wSecond);
  std::wstring arguments = Arguments();
  const std::string line = Utf8(stamp + name + (arguments.empty() ? L"" : L" " + arguments)) + "\r\n";

  HANDLE file = CreateFileW(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  const BOOL ok = WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(file);
  return ok && written == line.size() ? 0 : 1;
}
