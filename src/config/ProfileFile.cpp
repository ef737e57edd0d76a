#include "config/ProfileFile.h"

#include "config/EntryNotice.h"
#include "errors/ErrorReporting.h"
#include "module/Module.h"
#include "runtime/Cp1252.h"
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
                       const std::string& key, const std::string& file, bool resolvePath) {
  std::string text;
  proc.Step([&] {
    const std::string path = resolvePath ? module.ResolvePath(file) : file;
    std::string buffer;
    const uint32_t count = module.system().GetPrivateProfileString(
        section, key, std::string(kBufferSize, ' '), buffer, kBufferSize, path);
    const uint16_t low = static_cast<uint16_t>(count & 0xFFFF);
    text = buffer.substr(0, low);
  });
  return text;
}

}  // namespace

int16_t LoadIniInteger(Module& module, const std::string& section, const std::string& key,
                       const std::string& file, bool resolvePath, bool report) {
  Procedure proc(module, "LoadIniInteger");
  NoteEntry(module, proc, file, section, key, "integer", "-1", report);
  int16_t number = 0;
  proc.Step([&] {
    const std::string path = resolvePath ? module.ResolvePath(file) : file;
    const int32_t value = module.system().GetPrivateProfileInt(section, key, -1, path);
    number = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(value) & 0xFFFF));
  });
  if (number == -1 && report) proc.Step([&] { NotFound(module, section, key, file); });
  return number;
}

std::string LoadIniString(Module& module, const std::string& section, const std::string& key,
                          const std::string& file, bool resolvePath, bool report) {
  Procedure proc(module, "LoadIniString");
  NoteEntry(module, proc, file, section, key, "text", "", report);
  const std::string text = ReadString(module, proc, section, key, file, resolvePath);
  if (text.empty() && report) proc.Step([&] { NotFound(module, section, key, file); });
  return text;
}

bool LoadIniBoolean(Module& module, const std::string& section, const std::string& key,
                    const std::string& file, bool resolvePath, bool report) {
  Procedure proc(module, "LoadIniBoolean");
  NoteEntry(module, proc, file, section, key, "boolean", "false", report);
  const std::string upper = UpperCase(ReadString(module, proc, section, key, file, resolvePath));
  if (upper != "TRUE" && upper != "FALSE" && report)
    proc.Step([&] { NotFound(module, section, key, file); });
  return upper == "TRUE";
}

Variant SaveIni(Module& module, const Variant& value, const std::string& section,
                const std::string& key, const std::string& file, bool resolvePath) {
  Procedure proc(module, "SaveIni");
  NoteEntry(module, proc, file, section, key, WrittenType(value), "", false, true);
  Variant result = Variant::I2(0);
  std::string text;
  proc.Step([&] {
    if (!IniText(value, text)) {
      text.clear();
      module.runtime().MessageBox("Ini Save:  wrong data type");
    }
  });
  proc.Step([&] {
    const std::string path = resolvePath ? module.ResolvePath(file) : file;
    const bool written = module.system().WritePrivateProfileString(section, key, TrimBlanks(text), path);
    result = Variant::I2(written ? 1 : 0);
  });
  return result;
}

}  // namespace startscreen
