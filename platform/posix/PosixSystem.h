#pragma once
// The operating system's services on POSIX. Windows-form paths are mapped to this machine:
// a drive letter (either case) stands for a folder given by MapDrive, "\" and "/" both
// separate folders, and a name that does not exist with the letters as written is found
// without regard to letter case, as the Windows file system would. The profile functions
// behave as the Windows ones do. There are no top-level windows here: FindWindow finds none.
// Files have no hidden or system attribute here: every regular file is an ordinary file.
// Nothing that is no regular file is read as a file: a FIFO or a device is opened so that the
// open never waits on it, and refused as a file that is not there.
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Platform.h"
#include "common/ProfileText.h"
#include "posix/SystemCalls.h"
#include "runtime/System.h"

namespace startscreen {

class PosixSystem : public System {
 public:
  PosixSystem();
  ~PosixSystem() override;
  PosixSystem(const PosixSystem&) = delete;
  PosixSystem& operator=(const PosixSystem&) = delete;

  // Drive letter `letter` (either case) stands for folder `folder`; other characters are no
  // drive letters and are ignored.
  void MapDrive(char letter, const std::string& folder);
  // The path of this machine for a Windows-form path: each name as it exists without regard
  // to letter case, names that do not exist as written; a name in Windows-1252 that is not
  // UTF-8 as UTF-8. Empty for a path on a drive that is not mapped, which names nothing.
  // `status`, when given, gets the status (lstat) of the path when it exists with the
  // letters as written, and a mode of 0 otherwise.
  std::string MapPath(const std::string& path, struct stat* status = nullptr) const;
  // From now on files are created, replaced and deleted only below `folders` (paths of this
  // machine), whichever links lead there: a change elsewhere fails as in a folder that may
  // not be written (70) and is told as a notice.
  void ConfineChangesTo(const std::vector<std::string>& folders);
  // Told of each FileNotice as it happens.
  void OnNotice(std::function<void(const FileNotice&)> notice) { notice_ = std::move(notice); }

  int32_t GetPrivateProfileInt(const std::string& section, const std::string& key,
                               int32_t defaultValue, const std::string& path) override;
  uint32_t GetPrivateProfileString(const std::string& section, const std::string& key,
                                   const std::string& defaultValue, std::string& out, uint32_t size,
                                   const std::string& path) override;
  bool WritePrivateProfileString(const std::string& section, const std::string& key,
                                 const std::string& value, const std::string& path) override;
  // All the entries in one replacement of the file, or none.
  bool WritePrivateProfileEntries(const std::string& section,
                                  const std::vector<std::pair<std::string, std::string>>& entries,
                                  const std::string& path) override;
  uint32_t GetEnvironmentVariable(const std::string& name, std::string& out,
                                  uint32_t size) override;
  void StartProcess(const std::string& commandLine, int showState) override;
  // True when StartProcess would start a program for `commandLine`: the program it names
  // exists, may be run, and is a program or a script of this machine. Starts nothing.
  bool CanStartProcess(const std::string& commandLine) const;
  WindowHandle FindWindow(const std::string& title) override;
  void ShowWindow(WindowHandle window, int command) override;
  void SetActiveWindow(WindowHandle window) override;
  bool FileExists(const std::string& path) override;
  bool DirectoryListed(const std::string& path) override;
  void CopyFile(const std::string& from, const std::string& to) override;
  void DeleteFile(const std::string& path) override;
  int64_t FileLength(const std::string& path) override;
  std::string ReadFile(const std::string& path, int64_t offset = 0) override;
  void ReplaceFile(const std::string& path, const std::string& content) override;
  LocalDateTime Now() override;
  void Sleep(uint32_t ms) override;

  // The system calls under every service of this System, for a test to make one fail.
  posix::SystemCalls& Calls() { return *calls_; }

 private:
  // A command line split as StartProcess splits it: the program as a path of this machine
  // (empty for an empty line) and its arguments.
  struct ProgramCommand {
    std::string program;
    std::vector<std::string> arguments;
  };
  ProgramCommand ParseCommandLine(const std::string& commandLine) const;

  // Writes a temporary file beside the file at `localPath` with what `fill` writes to the
  // descriptor it is given, flushes it and renames it over the file. On any failure it throws,
  // removes the temporary file and leaves the file as it was. A new file gets `newMode`, or
  // the usual mode when none is given; an existing one keeps its own. The first replacement
  // in a folder also removes the temporary files that a start killed while it replaced a
  // file left in that folder (older than this System, of a process that no longer runs).
  // The rename is made durable by flushing the folder, at once for a replacement and for a
  // copy once after the copies into one folder: before the next write of another kind or
  // into another folder, or when this System ends. `known`, when given, is the status (lstat)
  // of the path taken a moment before, which need not be taken again.
  enum class Kind { Replacement, Copy };
  void WriteReplacing(const std::string& localPath, const std::function<void(int fd)>& fill,
                      std::optional<mode_t> newMode = std::nullopt, Kind kind = Kind::Replacement,
                      const struct stat* known = nullptr);
  // Flushes the folder whose copies wait for their flush, if any.
  void FlushCopiedFolder();
  // The value of the entry in the file at `localPath`; none when the entry is missing or the
  // file cannot be read. `found`, when it holds a mode, is the status of the path already
  // taken (MapPath's). A file is read and its bytes scanned for the entry, up to it, until its
  // reads have scanned as many bytes as the file holds twice over without a change of it
  // between them: then its bytes are indexed, and a read finds the entry in the index. The
  // index answers without a read while the file is the same file (device and inode) of the
  // same size and change times, and was read at least a second after its last change, so
  // that a change within the same tick of the file system's clock cannot go unseen;
  // otherwise the file is read again and its bytes compared with the indexed ones.
  std::optional<std::string> ProfileValue(const std::string& localPath, const struct stat& found,
                                          const std::string& section, const std::string& key);
  // Forgets what was kept of the file, after this System's own write of it.
  void Forget(const std::string& localPath) { profiles_.erase(localPath); }
  // The caseless look-up of one name in a folder, and the folder listings it keeps by folder
  // (ListingKey: without a trailing "/"): a file this System writes is added to its folder's
  // listing (ListingGains), and a folder's listing is dropped when a file in it is deleted
  // (ForgetListingOf the file).
  std::optional<std::string> FindIgnoringCase(const std::string& folder, const std::string& name) const;
  static std::string ListingKey(std::string folder);
  void ForgetListingOf(const std::string& localPath);
  void ListingGains(const std::string& localPath);
  // Throws 70 when `localPath` lies outside the folders this System may change, and tells of
  // it.
  void CheckChangeAllowed(const std::string& localPath);
  // Tells of a file read as a file that is none; `mode` is what stat found there.
  void NoticeNoRegularFile(const std::string& localPath, mode_t mode);
  // Writes all of `data` to `fd`; throws on failure.
  void WriteAll(int fd, const char* data, std::size_t size, const std::string& localPath);

  std::unique_ptr<posix::SystemCalls> calls_;  // also for the lookups of the const MapPath
  std::map<char, std::string> drives_;         // upper-case letter to folder
  uint64_t temporaryCount_ = 0;                // makes the names of temporary files unique
  struct timespec started_ {};                 // when this System was made: the start
  std::string copiedFolder_;                   // the folder of copies not yet flushed
  std::set<std::string> swept_;                // folders whose leftovers were looked for
  std::vector<std::string> changeFolders_;     // real paths; empty: changes anywhere
  std::function<void(const FileNotice&)> notice_;
  struct KeptProfile {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    struct timespec modified {}, changed {};
    bool trusted = false;  // read a second or more after its last change
    std::size_t scanned = 0;  // the bytes the reads scanned since the file last changed
    std::unique_ptr<profile::ProfileIndex> index;  // the bytes with their index, once indexed
  };
  std::unordered_map<std::string, KeptProfile> profiles_;  // by path of this machine
  std::string readRoom_;  // the bytes of the profile file read last, in room kept for the next
  // Each listed folder's names by their folded form (FoldedName), the first in byte order of
  // those that fold alike.
  using Listing = std::unordered_map<std::u32string, std::string>;
  mutable std::unordered_map<std::string, Listing> listings_;
};

}  // namespace startscreen
