#pragma once
// The host names its files in UTF-8. A path is made from that text and read back as that
// text here, so that on Windows the file system gets the wide name and a folder such as
// "Motorkühlung" is found whatever the C runtime's code page; elsewhere the bytes pass as
// they are.
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace startscreen::host {

inline std::filesystem::path PathOf(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string Utf8Of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// `folder` with a separator at its end, as a project root is handed to the control: the
// system's own ("\\" on Windows, which also takes a literal "\\?\" name), unless it ends with
// one already.
inline std::string WithSeparator(std::string folder) {
  if (folder.empty() || (folder.back() != '/' && folder.back() != std::filesystem::path::preferred_separator))
    folder += static_cast<char>(std::filesystem::path::preferred_separator);
  return folder;
}

// `utf8` as an absolute path of this machine without "." and ".." parts or a separator at its
// end (UTF-8). On Windows it keeps the root it was given: its drive, the server and share of a
// UNC path ("\\server\share\Line3"), and a "\\?\" name as it is, which the system takes
// literally. None for what names no folder of files: a device ("\\.\") or a UNC path
// without a share.
std::optional<std::string> AbsolutePath(const std::string& utf8);

// `path` with every link, "." and ".." resolved, as the system finds the folder or file (as
// std::filesystem::canonical, which on Windows puts the current drive in place of a UNC
// path's server and share); the error in `ec` when it does not exist.
std::filesystem::path CanonicalPath(const std::filesystem::path& path, std::error_code& ec);
// The same for as much of `path` as exists, the rest added as it is (as
// std::filesystem::weakly_canonical).
std::filesystem::path WeaklyCanonicalPath(const std::filesystem::path& path, std::error_code& ec);

}  // namespace startscreen::host
