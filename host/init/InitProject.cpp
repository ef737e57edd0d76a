#include "host/init/InitProject.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

#include "companions/Companions.h"
#include "config/KeyFacts.h"
#include "config/ProjectOptions.h"
#include "control/Artwork.h"
#include "hosting/Utf8Path.h"
#include "module/ResolutionClasses.h"

namespace startscreen::host {

namespace fs = std::filesystem;

// Makes a companion's command a relative path with forward slashes: "\Program\X.exe" becomes
// "Program/X.exe". The leading backslash has to go, since joining a root with a path that starts
// with "/" would drop the root.
std::string StandInPath(const CompanionProgram& program) {
  std::string path = program.command;
  if (!path.empty() && path[0] == '\\') path.erase(0, 1);
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

namespace {

std::string Num(int n) { return std::to_string(n); }

// A password word nobody knows beforehand: a new project never ships a shared default.
std::string RandomWord() {
  // Leaves out i, l, o, 0 and 1, which are easily mistaken for one another when a word is read and
  // typed.
  static const char kLetters[] = "abcdefghjkmnpqrstuvwxyz23456789";
  std::random_device device;
  // Both bounds are inclusive and sizeof counts the closing zero byte: 31 characters give a sizeof
  // of 32 and a last index of 30.
  std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
  std::string word;
  for (int i = 0; i < 10; ++i) word += kLetters[pick(device)];
  return word;
}

// Lays overrides named "Section/Key" over the entries. A match gets the new value in place; a new
// key goes right after the last entry of its section, and a new section goes to the end. The
// insertion point matters because IniText opens a header at each change of section, so a key
// appended elsewhere would repeat its header.
void Apply(std::vector<ProjectEntry>& entries, const std::map<std::string, std::string>& overrides) {
  for (const auto& [name, value] : overrides) {
    // Only the first slash splits the name, so a key may itself contain slashes. Without a slash
    // the whole name is the section and the key is empty.
    const size_t slash = name.find('/');
    const std::string section = name.substr(0, slash);
    const std::string key = slash == std::string::npos ? "" : name.substr(slash + 1);
    bool found = false;
    // The value entries.size() stands for "no entry of this section seen".
    size_t lastOfSection = entries.size();
    for (size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].section != section) continue;
      lastOfSection = i;
      if (entries[i].key == key) {
        entries[i].value = value;
        found = true;
      }
    }
    if (found) continue;
    const ProjectEntry added{section, key, value};
    if (lastOfSection == entries.size())
      entries.push_back(added);
    else
      entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(lastOfSection) + 1, added);
  }
}

// A comment of at most 100 characters a line, each line starting with "; ".
std::string Comment(const std::string& text) {
  // Words are gathered into `line` and never split. The limit of 98 leaves room for the "; " in
  // front: a line of 90 characters takes a word of 7 (90 + 1 + 7 = 98), while a word of 8 starts a
  // new line.
  std::string comment, line;
  size_t at = 0;
  while (at < text.size()) {
    size_t word = text.find(' ', at);
    if (word == std::string::npos) word = text.size();
    const std::string next = text.substr(at, word - at);
    if (!line.empty() && line.size() + 1 + next.size() > 98) {
      comment += "; " + line + "\r\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + next;
    at = word + 1;
  }
  // The last line is still pending when the loop ends; an empty text gives no comment at all.
  if (!line.empty()) comment += "; " + line + "\r\n";
  return comment;
}

}  // namespace

// Writes the entries in the order given, with a header whenever the section differs from the one
// before. A null `commentedFile` turns the explanations off. The heading is copied as it is, so it
// must bring its own line ends.
std::string IniText(const std::vector<ProjectEntry>& entries, const std::string& heading, const char* commentedFile) {
  std::string text = heading;
  std::string section;
  const KeyFacts* said = nullptr;  // the last entry explained in this section
  bool first = true;
  for (const ProjectEntry& e : entries) {
    if (first || e.section != section) {
      if (!first) text += "\r\n";
      text += "[" + e.section + "]\r\n";
      section = e.section;
      // Forgetting the last explanation makes each section explain its keys afresh, so Machine2 is
      // commented like Machine1.
      said = nullptr;
      first = false;
    }
    // Numbered keys of one meaning are explained once, before the first of them.
    const KeyFacts* facts = commentedFile ? FindKeyFacts(commentedFile, e.section, e.key) : nullptr;
    // Compares addresses: keys that share one KeyFacts object, one after the other, get a single
    // comment.
    if (facts && facts != said) {
      text += Comment(std::string(facts->meaning) + " Values: " + AllowedValues(*facts) + ".");
      said = facts;
    }
    text += e.key + "=" + e.value + "\r\n";
  }
  return text;
}

namespace {

// Creates the parent folders, replaces any earlier content and throws when the bytes could not be
// written. Binary mode keeps the "\r\n" of the texts and the bytes of the pictures unchanged.
void WriteFile(const fs::path& path, const std::string& bytes, bool executable = false) {
  fs::create_directories(path.parent_path());
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << bytes;
  // Closing before the test flushes the buffer, so a write that fails only then, as on a full
  // disk, is noticed too.
  file.close();
  if (!file) throw std::runtime_error("cannot write " + Utf8Of(path));
  if (executable) {
    fs::permissions(path, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                    fs::perm_options::add);
  }
}

// The script does nothing and reports success, so whatever runs it sees a program that ended
// normally.
std::string StandIn(const std::string& program) {
  return "#!/bin/sh\n"
         "# Stand-in for " + program + ": replace it by the real program of the panel.\n"
         "exit 0\n";
}

}  // namespace

// Lists the entries of Program.ini section by section, with a Machine section for each of
// `s.machines`. The result differs from call to call because of the random password words.
std::vector<ProjectEntry> ProgramEntries(const InitSettings& s) {
  std::vector<ProjectEntry> e;
  auto project = [&](const std::string& key, const std::string& value) { e.push_back({"Project", key, value}); };
  project("Version", "1.0");
  project("Resolution", Num(s.resolution));
  project("NumberOfMachines", Num(s.machines));
  project("RTStudio", "false");
  project("NumberOfAlarms", "256");
  project("ManualDowntimeTimer", "0");
  for (int n = 1; n <= 5; ++n) project("OrderOfServiceCounter" + Num(n), Num(n));
  project("TimeChanging", "false");
  project("ManualDowntimeReasons", "false");
  project("FaultWithMachineNumber", "false");
  project("HeaderInFile", "false");
  project("Supplier", "");
  const char* languages[] = {"1033", "1031", "1036", "1034"};  // English, German, French, Spanish
  for (int i = 1; i <= 4; ++i) project("Language" + Num(i), languages[i - 1]);
  // Every option off; a picture option's last choice as the same, so that a first start
  // changes no picture.
  for (const KeyFacts* option : kProjectOptions) {
    e.push_back({option->section, option->key, OffValue(option->kind)});
    // The choice is matched by address, so a picture option has to point at the very object listed
    // in kProjectOptions. One without a remembered entry adds nothing.
    for (const PictureOption* picture : kPictureOptions)
      if (picture->choice == option && picture->remembered)
        e.push_back({picture->remembered->section, picture->remembered->key, OffValue(option->kind)});
  }
  for (int n = 1; n <= s.machines; ++n) {
    const std::string section = "Machine" + Num(n);
    auto machine = [&](const std::string& key, const std::string& value) { e.push_back({section, key, value}); };
    machine("MachineName", std::string("M").append(Num(n)));
    machine("NumberOfCams", "0");
    machine("NumberOfServos", "0");
    machine("SpeedFactor", "100");
    machine("Speed2ndMachineNr", "0");
    machine("MaterialChangeCountdown", "0");
    for (int j = 1; j <= 16; ++j) machine("ManometerVakuum" + Num(j), "false");
  }
  e.push_back({"Palletizer", "NumberOfInfeeds", "0"});
  e.push_back({"Palletizer", "NumberOfPalletes", "0"});
  for (int k = 1; k <= 5; ++k) {
    const std::string section = "Password" + Num(k);
    // Each of the five sections draws its own word.
    e.push_back({section, "Word", RandomWord()});
    e.push_back({section, "Keyboard", "true"});
    for (int j = 1; j <= 3; ++j) e.push_back({section, "Key" + Num(j), "false"});
  }
  // Applied last, so that an override wins over each default above, a random word included:
  // "Password1/Word" sets a fixed one.
  Apply(e, s.overrides);
  return e;
}

std::vector<ProjectEntry> PresetEntries() {
  return {
      {"Project", "Language", "1033"},
      {"Project", "ActualMachine", "1"},
      {"Project", "RepititionRateOfVoiceMessage", "3"},
      {"Project", "VoiceMessageOnOff", "false"},
      {"Project", "BackgroundOnOff", "false"},
      {"Project", "FormatOfDate", "1"},
      {"Project", "HeaderLanguage", "1033"},
  };
}

void InitProject(const std::string& folder, const InitSettings& settings) {
  // Both settings are checked before anything is created, so a bad value leaves the disk as it
  // was.
  if (settings.machines < 1 || settings.machines > kMaxMachines)
    throw std::runtime_error("a project has 1 to " + Num(kMaxMachines) + " machines");
  if (!FindResolutionClass(settings.resolution))
    throw std::runtime_error("the resolution is " + ResolutionWidths("or"));
  const fs::path root = PathOf(folder);
  std::error_code ec;
  // A missing folder or an empty one is accepted; a plain file or a folder with content is
  // refused. The error_code forms do not throw, and a folder whose content cannot be read counts
  // as not empty.
  if (fs::exists(root, ec) && !(fs::is_directory(root, ec) && fs::is_empty(root, ec)))
    throw std::runtime_error(folder + " exists and is not an empty folder");
  try {
    fs::create_directories(root);
    // Password words are secrets: the file is for its owner only.
    WriteFile(root / "Parameter" / "Program.ini",
              IniText(ProgramEntries(settings),
                      "; Program.ini of a new project: every entry the start reads, each with what it means\r\n"
                      "; and the values the start can use.\r\n"
                      "; The passwords are random words: set the panel's own.\r\n\r\n",
                      kProgramIniFile));
    fs::permissions(root / "Parameter" / "Program.ini", fs::perms::owner_read | fs::perms::owner_write,
                    fs::perm_options::replace);
    WriteFile(root / "Parameter" / "Info.ini", "[General]\r\n");
    WriteFile(root / "StartScreen" / "StartScreen_Logo.bmp", LogoBitmap());
    WriteFile(root / "StartScreen" / "StartScreen_Logo_1.bmp", LogoBitmap());
    WriteFile(root / "Bin" / "README.txt",
              "The control module StartScreen.ocx is loaded from this folder; the companion programs lie\r\n"
              "below the folder above it (Program\\...).\r\n");
    // The same relative path places the script below the root and names the program inside it.
    for (const CompanionProgram* program : kCompanionPrograms)
      WriteFile(root / StandInPath(*program), StandIn(StandInPath(*program)), true);
    WriteFile(root / "drive-c" / "KelmarPresets.ini", IniText(PresetEntries(), "", nullptr));
    // No file is written here, so the folder has to be made explicitly.
    fs::create_directories(root / "drive-c" / "Temp" / "Halden");
  } catch (const fs::filesystem_error& e) {
    // Passes on only the message, as a plain runtime_error like the ones thrown above. The
    // runtime_error of WriteFile is not caught here and reaches the caller unchanged.
    throw std::runtime_error(e.what());
  }
}

}  // namespace startscreen::host
