/*
 * Reads and writes single INI values through the module's profile-file service. Each reader opens
 * a Procedure, notes the entry, reads and converts the value, and may then tell the user that it
 * is missing; the text and boolean readers share one string read. A single save is a batch of one:
 * the batch collects entries while their path stays the same, writes them together and gives each
 * entry its own result.
 */
#include "config/ProfileFile.h"

#include "config/EntryNotice.h"
#include "errors/ErrorReporting.h"
#include "module/Module.h"
#include "runtime/Cp1252.h"
#include "runtime/System.h"
#include "runtime/ValueRules.h"

namespace startscreen {

namespace {

constexpr uint32_t kBufferSize = 255;

void NotFound(Module& module, const std::string& section, const std::string& key,
              const std::string& file) {
  module.runtime().MessageBox("File '" + file + "' or Section [" + section + "] or Entry '" + key +
                              "' not found");
}

// Reads the entry's text with the 255-blank default; a failed path resolution skips the read.
std::string ReadString(Module& module, Procedure& proc, const std::string& section,
                       const std::string& key, const std::string& file, IniPath where) {
  std::string text;
  proc.Step([&] {
    const std::string path = where == IniPath::InProject ? module.ResolvePath(file) : file;
    std::string buffer;
    const uint32_t count = module.system().GetPrivateProfileString(
        section, key, std::string(kBufferSize, ' '), buffer, kBufferSize, path);
    // Only the low 16 bits of the count are used, so counts up to the buffer size pass unchanged.
    // A count of 0 gives empty text, which the callers take for a missing entry.
    const uint16_t low = static_cast<uint16_t>(count & 0xFFFF);
    text = buffer.substr(0, low);
  });
  return text;
}

}  // namespace

int16_t LoadIniInteger(Module& module, const std::string& section, const std::string& key,
                       const std::string& file, IniPath where, IfMissing ifMissing) {
  Procedure proc(module, "LoadIniInteger");
  NoteEntry(module, proc, file, section, key, "integer", "-1", ifMissing);
  int16_t number = 0;
  proc.Step([&] {
    const std::string path = where == IniPath::InProject ? module.ResolvePath(file) : file;
    const int32_t value = module.system().GetPrivateProfileInt(section, key, -1, path);
    // Keeps the low 16 bits and reads them as signed: 40000 becomes -25536, and 65535 becomes -1,
    // the same as a missing entry.
    number = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(value) & 0xFFFF));
  });
  // A stored -1 counts as missing too, while a failed read step leaves 0 and so shows no message
  // here.
  if (number == -1 && ifMissing == IfMissing::Report) proc.Step([&] { NotFound(module, section, key, file); });
  return number;
}

std::string LoadIniString(Module& module, const std::string& section, const std::string& key,
                          const std::string& file, IniPath where, IfMissing ifMissing) {
  Procedure proc(module, "LoadIniString");
  NoteEntry(module, proc, file, section, key, "text", "", ifMissing);
  const std::string text = ReadString(module, proc, section, key, file, where);
  // An entry that is present but empty cannot be told from a missing one and shows the message as
  // well.
  if (text.empty() && ifMissing == IfMissing::Report) proc.Step([&] { NotFound(module, section, key, file); });
  return text;
}

bool LoadIniBoolean(Module& module, const std::string& section, const std::string& key,
                    const std::string& file, IniPath where, IfMissing ifMissing) {
  Procedure proc(module, "LoadIniBoolean");
  NoteEntry(module, proc, file, section, key, "boolean", "false", ifMissing);
  const std::string upper = UpperCase(ReadString(module, proc, section, key, file, where));
  // Text other than TRUE or FALSE, in whatever case, counts as missing: "1" shows the message and
  // gives false.
  if (upper != "TRUE" && upper != "FALSE" && ifMissing == IfMissing::Report)
    proc.Step([&] { NotFound(module, section, key, file); });
  return upper == "TRUE";
}

Variant SaveIni(Module& module, const Variant& value, const std::string& section,
                const std::string& key, const std::string& file, IniPath where) {
  // One entry gives exactly one result, so front() is valid.
  return SaveIniEntries(module, section, {IniEntryToSave{key, value}}, file, where).front();
}

std::vector<Variant> SaveIniEntries(Module& module, const std::string& section,
                                    const std::vector<IniEntryToSave>& entries,
                                    const std::string& file, IniPath where) {
  // The 0 stands until a write succeeds, so an entry whose path cannot be resolved ends like one
  // whose write fails.
  std::vector<Variant> results(entries.size(), Variant::I2(0));
  // The entries whose path is known and that wait for the write of their file.
  std::string waitingPath;
  std::vector<std::pair<std::string, std::string>> waiting;
  // Positions in `entries`, parallel to `waiting`, so that each result goes back to its own entry
  // even when others were left out.
  std::vector<std::size_t> waitingIndex;
  const auto write = [&](Procedure& proc) {
    if (waiting.empty()) return;
    proc.Step([&] {
      System& system = module.system();
      const bool written = waiting.size() == 1
                               ? system.WritePrivateProfileString(section, waiting[0].first, waiting[0].second, waitingPath)
                               : system.WritePrivateProfileEntries(section, waiting, waitingPath);
      for (const std::size_t i : waitingIndex) results[i] = Variant::I2(written ? 1 : 0);
    });
    // Cleared outside the step, so that the entries of a failed write are not tried again with the
    // next group.
    waiting.clear();
    waitingIndex.clear();
  };
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const IniEntryToSave& entry = entries[i];
    Procedure proc(module, "SaveIni");
    NoteWrittenEntry(module, proc, file, section, entry.key, WrittenType(entry.value));
    std::string text;
    proc.Step([&] {
      if (!IniText(entry.value, text)) {
        // The entry is still written after the message, with empty text.
        text.clear();
        module.runtime().MessageBox("Ini Save:  wrong data type");
      }
    });
    std::string path;
    if (proc.Step([&] { path = where == IniPath::InProject ? module.ResolvePath(file) : file; })) {
      // Waiting entries must go out before waitingPath changes: the paths A, A, B give one write
      // of two entries, then one of a single entry.
      if (!waiting.empty() && path != waitingPath) write(proc);
      waitingPath = path;
      waiting.emplace_back(entry.key, TrimBlanks(text));
      waitingIndex.push_back(i);
    }
    // The last pass writes what still waits, even when the last entry's own path failed.
    if (i + 1 == entries.size()) write(proc);
  }
  return results;
}

}  // namespace startscreen
