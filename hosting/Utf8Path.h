#pragma once
// The host names its files in UTF-8. A path is made from that text and read back as that
// text here, so that on Windows the file system gets the wide name and a folder such as
// "Motorkühlung" is found whatever the C runtime's code page; elsewhere the bytes pass as
// they are.
#include <filesystem>
#include <string>

namespace startscreen::host {

inline std::filesystem::path PathOf(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string Utf8Of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace startscreen::host
