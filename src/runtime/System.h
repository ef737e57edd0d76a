#pragma once
// The operating system's services, the only way the core reaches files, processes,
// windows, the environment and the clock. Paths are Windows-form paths as the control forms
// them ("C:\KelmarPresets.ini", a resolved project path, "\" or "/" as separators); each
// platform maps them to its own file system. Failing calls throw RuntimeError with the
// failure the platform would raise; the numbers each call raises are named at the call:
// 5 "Invalid procedure call or argument", 53 "File not found", 70 "Permission denied"
// (a read-only file, a file another program holds, a folder that may not be written),
// 75 "Path/File access error" (any other failure of the disk, such as a full one), 76 "Path
// not found" (a folder on the way that does not exist). Calls without a number never throw.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace startscreen {

// The local date and time, to the second.
struct LocalDateTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// A top-level window found by its title; 0 is none.
using WindowHandle = uint64_t;

class System {
 public:
  virtual ~System() = default;

  // --- Profile files, with the rules of the Windows profile functions. Section and key names
  // are compared without regard to letter case and to the blanks and tabs around them; a
  // value is the text after the first "=", without the blanks and tabs around it and without
  // one pair of matching quotes around it.
  // The entry's leading integer: an optional "-" or "+", then decimal digits, or after "0x",
  // "0o" or "0b" (small letters only) hexadecimal, octal or binary digits, taken modulo 2^32
  // ("010" is ten, "0X1F" and "&H10" are 0, "12abc" is 12, "abc" is 0). `defaultValue` when
  // the file, the section or the key is missing, or the entry's value is empty.
  virtual int32_t GetPrivateProfileInt(const std::string& section, const std::string& key,
                                       int32_t defaultValue, const std::string& path) = 0;
  // Copies at most size - 1 characters of the entry's text (of an empty entry, nothing; of a
  // missing file, section or key, the default without its trailing blanks) into `out`, and
  // returns the number of characters copied; size 0 copies nothing.
  virtual uint32_t GetPrivateProfileString(const std::string& section, const std::string& key,
                                           const std::string& defaultValue, std::string& out,
                                           uint32_t size, const std::string& path) = 0;
  // Writes the entry, creating the file, the section and the key as needed, and never
  // leaves a half-written file behind. False when it could not be written: a folder that
  // does not exist, a read-only file, a failing disk; the file is then as it was.
  virtual bool WritePrivateProfileString(const std::string& section, const std::string& key,
                                         const std::string& value, const std::string& path) = 0;
  // Writes several entries of one section, key and value each, in order. A platform that
  // can writes them in one replacement of the file: all of them or, when that fails, none.
  // Here each is one WritePrivateProfileString of this System; true when all were written.
  virtual bool WritePrivateProfileEntries(
      const std::string& section, const std::vector<std::pair<std::string, std::string>>& entries,
      const std::string& path) {
    bool written = true;
    for (const auto& [key, value] : entries)
      written = WritePrivateProfileString(section, key, value, path) && written;
    return written;
  }

  // --- Environment.
  // Copies the variable's value into `out` when it fits in size - 1 characters and returns
  // its length; returns 0 when the variable does not exist or is empty, and leaves `out`
  // alone then; when it does not fit, returns the size needed (length + 1) and leaves `out`
  // alone.
  virtual uint32_t GetEnvironmentVariable(const std::string& name, std::string& out,
                                          uint32_t size) = 0;

  // --- Processes and windows.
  // Starts the command line as a new process with the initial window state (0 hidden,
  // 1 normal, 2 minimized, 6 minimized without activation) and returns at once; a program
  // that cannot be started (missing, a folder, not runnable) throws 53.
  virtual void StartProcess(const std::string& commandLine, int showState) = 0;
  // The top-level window whose whole title equals `title` without regard to letter case;
  // 0 when there is none (always, where the platform has no windows).
  virtual WindowHandle FindWindow(const std::string& title) = 0;
  // Both have no effect on a handle of 0.
  virtual void ShowWindow(WindowHandle window, int command) = 0;
  virtual void SetActiveWindow(WindowHandle window) = 0;

  // --- Files and folders.
  // True when an ordinary file (not hidden, not system, not a folder) exists at the path.
  virtual bool FileExists(const std::string& path) = 0;
  // True when a listing of the path with the directory attribute returns a name: a folder,
  // or a file, of that name exists.
  virtual bool DirectoryListed(const std::string& path) = 0;
  // Copies with overwrite. Throws 53 (76
  // when its folder is missing) when the source is missing or is a folder, 76 when the
  // target's folder is missing, 70 when the target is read-only or a folder, 75 for other
  // failures; the target is then as it was.
  virtual void CopyFile(const std::string& from, const std::string& to) = 0;
  // Throws 53 (76 when its folder is missing) when the file does not exist or is a folder,
  // 70 when it is read-only or cannot be deleted.
  virtual void DeleteFile(const std::string& path) = 0;
  // The length in bytes; throws 53 when the file does not exist or is a folder.
  virtual int64_t FileLength(const std::string& path) = 0;
  // The bytes of the file from byte `offset` (0 is the first byte) to its end, none from an
  // offset at or past the end; throws 5 for a negative offset, 53 when the file does not
  // exist, is a folder or cannot be opened, 75 when reading fails.
  virtual std::string ReadFile(const std::string& path, int64_t offset = 0) = 0;
  // Replaces the file's content as a whole, or creates the file: writes a temporary file in
  // the same folder, flushes it and renames it over the file. Throws 76 when the folder is
  // missing, 70 when the file is read-only or a folder, 75 for other failures; it then
  // removes the temporary file and leaves the old file exactly as it was.
  virtual void ReplaceFile(const std::string& path, const std::string& content) = 0;

  // --- Clock and pause.
  // The system's clock in this machine's time zone, to the second.
  virtual LocalDateTime Now() = 0;
  // Blocks the calling thread for `ms` milliseconds.
  virtual void Sleep(uint32_t ms) = 0;
};

}  // namespace startscreen
