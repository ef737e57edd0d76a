#pragma once
// The parts of a Windows path that every system reads alike: its two separators and the drive
// letter in front, either case.
#include <string_view>

namespace startscreen {

constexpr bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

constexpr bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A drive letter in upper case; any other character as it is.
constexpr char UpperDriveLetter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The upper-case drive letter that the path begins with ("c:\x" gives 'C', "c:" too), or 0
// when it does not begin with a letter and a colon.
constexpr char DriveOf(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' && IsDriveLetter(path[0]) ? UpperDriveLetter(path[0]) : '\0';
}

}  // namespace startscreen
