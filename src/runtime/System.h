#pragma once
// The operating system's services, the only way the core reaches files, processes,
// windows, the environment and the clock. Paths are Windows-form paths as the control forms
// them ("C:\KelmarPresets.ini", a resolved project path, "\" or "/" as separators); each
// platform maps them to its own file system. Failing calls throw RuntimeError with the
// failure the platform would raise ("File not found", "Path/File access error", ...).
#include <cstdint>
#include <string>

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

  // --- Profile files, with the rules of the Windows profile functions.
  // The entry's leading decimal number, or `defaultValue` when the file, section or key is
  // missing.
  virtual int32_t GetPrivateProfileInt(const std::string& section, const std::string& key,
                                       int32_t defaultValue, const std::string& path) = 0;
  // Copies at most size - 1 characters of the entry's text (or of the default, without its
  // trailing blanks, when the file, section or key is missing) into `out`, and returns the
  // number of characters copied.
  virtual uint32_t GetPrivateProfileString(const std::string& section, const std::string& key,
                                           const std::string& defaultValue, std::string& out,
                                           uint32_t size, const std::string& path) = 0;
  // Writes the entry, creating the file, the section and the key as needed, and never
  // leaves a half-written file behind. False when it could not be written.
  virtual bool WritePrivateProfileString(const std::string& section, const std::string& key,
                                         const std::string& value, const std::string& path) = 0;

  // --- Environment.
  // Copies the variable's value into `out` when it fits in size - 1 characters and returns
  // its length; returns 0 when the variable does not exist; when it does not fit, returns the
  // size needed (length + 1) and leaves `out` alone.
  virtual uint32_t GetEnvironmentVariable(const std::string& name, std::string& out,
                                          uint32_t size) = 0;

  // --- Processes and windows.
  // Starts the command line as a new process with the initial window state (0 hidden,
  // 1 normal, 2 minimized, 6 minimized without activation) and returns at once; a program
  // that cannot be started throws "File not found".
  virtual void StartProcess(const std::string& commandLine, int showState) = 0;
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
  // Copies with overwrite; throws when the source is missing or the target cannot be
  // written, and then leaves the target as it was.
  virtual void CopyFile(const std::string& from, const std::string& to) = 0;
  // Throws when the file does not exist or cannot be deleted.
  virtual void DeleteFile(const std::string& path) = 0;
  // Throws "File not found" when the file does not exist.
  virtual int64_t FileLength(const std::string& path) = 0;
  // The bytes of the file from byte `offset` (0 is the first byte) to its end; throws
  // "File not found" when it cannot be opened.
  virtual std::string ReadFile(const std::string& path, int64_t offset = 0) = 0;
  // Replaces the file's content as a whole: writes a temporary file in the same folder,
  // flushes it and renames it over the file. On any failure it throws, removes the temporary
  // file and leaves the old file exactly as it was.
  virtual void ReplaceFile(const std::string& path, const std::string& content) = 0;

  // --- Clock and pause.
  virtual LocalDateTime Now() = 0;
  // Blocks the calling thread.
  virtual void Sleep(uint32_t ms) = 0;
};

}  // namespace startscreen
