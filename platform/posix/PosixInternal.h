#pragma once
// Helpers shared by the parts of the POSIX System: the one place that turns errno into the
// failure the platform raises, and the numbers of profile values. File names are compared
// as the Windows file system compares them by SameNameIgnoringCase (runtime/Cp1252.h).
#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "posix/SystemCalls.h"
#include "runtime/Failure.h"

namespace startscreen::posix {

// The failure the platform raises when a file call on `localPath` failed with `err`, with the
// path and the system's message as its detail: a missing name is "File not found" when its
// folder exists and "Path not found" when it does not.
RuntimeError FileFailure(int err, const std::string& localPath);
// The detail alone, for a failure whose number is fixed whatever the system said.
FailureDetail FileDetail(int err, const std::string& localPath);
[[noreturn]] void RaiseFileFailure(int err, const std::string& localPath);

}  // namespace startscreen::posix

namespace startscreen::posix {

// Opens a file for reading so that the open never waits (on a FIFO without a writer, say);
// -1 with errno set when it cannot be opened.
int OpenForReading(SystemCalls& calls, const std::string& localPath);

// What a file that is no regular file is, for a person: "a FIFO", "a device", "a socket",
// "a folder".
const char* NoRegularFileKind(mode_t mode);
// The failure of a read of a file that is no regular file: 53, as for a file that is not
// there (of a replacement, 75), with what is there instead as the system's message.
RuntimeError NoRegularFileFailure(const std::string& localPath, mode_t mode,
                                  ErrorCode code = ErrorCode::FileNotFound);
// A file with no write permission for anyone stands for a read-only file: Windows refuses to
// overwrite or delete it.
bool IsReadOnly(const struct stat& st);
// The folder that holds `localPath`: "." for a name without one, "/" for one in the root.
std::string FolderOf(const std::string& localPath);

// The whole content of a regular file; none, with `err` set to the errno of the failure, when
// it cannot be read (EISDIR for a folder, EINVAL for any other file that is no regular
// file). `info`, when given, gets the status of the file that was opened.
std::optional<std::string> ReadWholeFile(SystemCalls& calls, const std::string& localPath,
                                         int& err, struct stat* info = nullptr);
// The same into `room`, whose bytes it reuses: its first `size` bytes are the file's; room
// that was there before is not written over but read into. False on the failures above.
bool ReadWholeFileInto(SystemCalls& calls, const std::string& localPath, std::string& room,
                       std::size_t& size, int& err, struct stat* info);

}  // namespace startscreen::posix
