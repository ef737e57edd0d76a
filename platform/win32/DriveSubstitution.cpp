/*
 * Rewrites paths on a substituted drive letter and hands each call on to the wrapped System. The
 * overrides send the paths they take through Mapped, which tests the own folders first and the
 * drive letter second; StartProcess does so for the program name alone. The rewriting is done by
 * free functions that work on the text without asking the file system, so they also serve callers
 * that have no DriveSubstitution. The constructor fills the drive map and the folder list, and
 * later calls just read them.
 */
#include "win32/DriveSubstitution.h"

#include <utility>

#include "runtime/WindowsPaths.h"

namespace startscreen {

std::string SubstituteDrive(const std::map<char, std::string>& drives, const std::string& path) {
  const char letter = DriveOf(path);
  if (letter == '\0') return path;
  const auto drive = drives.find(letter);
  if (drive == drives.end()) return path;
  std::string folder = drive->second.empty() ? "." : drive->second;
  // Trailing separators go, so that joining adds no second one: "D:\g\" becomes "D:\g". The one
  // after a colon stays, because "D:\" is the root while "D:" is the drive's current folder; a
  // lone "\" stays too.
  while (folder.size() > 1 && IsPathSeparator(folder.back()) && folder[folder.size() - 2] != ':') {
    folder.pop_back();
  }
  const std::string rest = path.substr(2);
  if (rest.empty()) return folder;
  // "C:x" names x in the drive's current folder, which for a substituted drive is its root.
  if (IsPathSeparator(rest.front()) || IsPathSeparator(folder.back())) return folder + rest;
  // With X standing for "D:\g", "X:a.ini" becomes "D:\g\a.ini".
  return folder + '\\' + rest;
}

bool IsInsideFolder(const std::string& path, const std::string& folder) {
  size_t length = folder.size();
  while (length > 0 && IsPathSeparator(folder[length - 1])) --length;
  // A folder that is empty or made of separators alone contains nothing, rather than everything.
  if (length == 0 || path.size() < length) return false;
  for (size_t i = 0; i < length; ++i) {
    const char a = path[i], b = folder[i];
    if (IsPathSeparator(a) && IsPathSeparator(b)) continue;
    if (UpperDriveLetter(a) != UpperDriveLetter(b)) return false;
  }
  // The match must end at a whole name: "C:\proj" holds "c:/proj/a" but not "C:\project", where an
  // "e" follows the seven matched characters.
  return path.size() == length || IsPathSeparator(path[length]);
}

// The base class is initialized before system_, so it takes the raw pointer while the parameter
// still owns the object.
DriveSubstitution::DriveSubstitution(std::unique_ptr<System> system,
                                     std::map<char, std::string> drives,
                                     std::vector<std::string> ownFolders)
    : SystemWrapper(system.get()), system_(std::move(system)), ownFolders_(std::move(ownFolders)) {
  for (auto& [letter, folder] : drives) {
    // Keys are stored in upper case for the lookup; if both "X" and "x" are given, "x" comes later
    // in the map's order and wins.
    if (IsDriveLetter(letter)) drives_[UpperDriveLetter(letter)] = std::move(folder);
  }
  std::erase_if(ownFolders_, [](const std::string& folder) { return folder.empty(); });
}

std::string SubstituteDrive(const std::map<char, std::string>& drives, const std::vector<std::string>& ownFolders,
                            const std::string& path) {
  for (const std::string& folder : ownFolders)
    if (!folder.empty() && IsInsideFolder(path, folder)) return path;
  return SubstituteDrive(drives, path);
}

// To be applied once per path. With X for "C:\g" and C for "D:\h", "X:\a" becomes "C:\g\a"; a
// second pass would move it on to "D:\h\g\a".
std::string DriveSubstitution::Mapped(const std::string& path) const {
  return SubstituteDrive(drives_, ownFolders_, path);
}

int32_t DriveSubstitution::GetPrivateProfileInt(const std::string& section,
                                                const std::string& key, int32_t defaultValue,
                                                const std::string& path) {
  return SystemWrapper::GetPrivateProfileInt(section, key, defaultValue, Mapped(path));
}

uint32_t DriveSubstitution::GetPrivateProfileString(const std::string& section,
                                                    const std::string& key,
                                                    const std::string& defaultValue,
                                                    std::string& out, uint32_t size,
                                                    const std::string& path) {
  return SystemWrapper::GetPrivateProfileString(section, key, defaultValue, out, size,
                                                Mapped(path));
}

bool DriveSubstitution::WritePrivateProfileString(const std::string& section,
                                                  const std::string& key,
                                                  const std::string& value,
                                                  const std::string& path) {
  return SystemWrapper::WritePrivateProfileString(section, key, value, Mapped(path));
}

bool DriveSubstitution::WritePrivateProfileEntries(
    const std::string& section, const std::vector<std::pair<std::string, std::string>>& entries,
    const std::string& path) {
  // The entries go on in one call, which lets Win32System write them in a single replacement of
  // the file.
  return target().WritePrivateProfileEntries(section, entries, Mapped(path));
}

void DriveSubstitution::StartProcess(const std::string& commandLine, int showState) {
  const std::size_t start = commandLine.find_first_not_of(" \t");
  if (start == std::string::npos) {
    SystemWrapper::StartProcess(commandLine, showState);
    return;
  }
  const bool quoted = commandLine[start] == '"';
  const std::size_t programStart = quoted ? start + 1 : start;
  std::size_t programEnd = quoted ? commandLine.find('"', programStart)
                                  : commandLine.find_first_of(" \t", programStart);
  // Without a closing quote or a blank, the program name runs to the end of the line.
  if (programEnd == std::string::npos) programEnd = commandLine.size();
  const std::string program = commandLine.substr(programStart, programEnd - programStart);
  const std::string mapped = Mapped(program);
  if (mapped == program) {
    SystemWrapper::StartProcess(commandLine, showState);
    return;
  }
  // A folder with blanks needs quotes around the program that was written without them.
  const bool addQuotes = !quoted && mapped.find_first_of(" \t") != std::string::npos;
  // The kept head includes an opening quote and the kept tail its closing one, so a quoted name
  // stays quoted. With X for "D:\My Games", X:\run.exe /a becomes "D:\My Games\run.exe" /a.
  std::string line = commandLine.substr(0, programStart);
  if (addQuotes) line += '"';
  line += mapped;
  if (addQuotes) line += '"';
  line += commandLine.substr(programEnd);
  SystemWrapper::StartProcess(line, showState);
}

bool DriveSubstitution::FileExists(const std::string& path) {
  return SystemWrapper::FileExists(Mapped(path));
}

bool DriveSubstitution::DirectoryListed(const std::string& path) {
  return SystemWrapper::DirectoryListed(Mapped(path));
}

void DriveSubstitution::CopyFile(const std::string& from, const std::string& to) {
  SystemWrapper::CopyFile(Mapped(from), Mapped(to));
}

void DriveSubstitution::DeleteFile(const std::string& path) {
  SystemWrapper::DeleteFile(Mapped(path));
}

int64_t DriveSubstitution::FileLength(const std::string& path) {
  return SystemWrapper::FileLength(Mapped(path));
}

std::string DriveSubstitution::ReadFile(const std::string& path, int64_t offset) {
  return SystemWrapper::ReadFile(Mapped(path), offset);
}

void DriveSubstitution::ReplaceFile(const std::string& path, const std::string& content) {
  SystemWrapper::ReplaceFile(Mapped(path), content);
}

}  // namespace startscreen
