#pragma once
// Tells the module's entry observer, when there is one, of an entry an INI routine reads or
// writes, naming the procedure that called the routine.
#include <string>

#include "config/IniChoices.h"
#include "module/Module.h"
#include "errors/ErrorReporting.h"
#include "runtime/EntryObserver.h"

namespace startscreen {

inline void NoteAccess(Module& module, const Procedure& routine, const std::string& file,
                       const std::string& section, const std::string& key, const char* type,
                       const char* missing, bool messageBox, bool write) {
  if (!module.entryObserver) return;
  EntryAccess access;
  access.file = file;
  access.section = section;
  access.key = key;
  access.type = type;
  access.missing = missing;
  access.messageBox = messageBox;
  access.write = write;
  access.reader = routine.name();
  if (const Procedure* caller = routine.caller()) access.caller = caller->name();
  module.entryObserver->OnEntry(access);
}

// An entry read: of the reader's type, giving `missing` when it is not there.
inline void NoteEntry(Module& module, const Procedure& routine, const std::string& file,
                      const std::string& section, const std::string& key, const char* type,
                      const char* missing, IfMissing ifMissing) {
  NoteAccess(module, routine, file, section, key, type, missing, ifMissing == IfMissing::Report, false);
}

// An entry written, of the written value's type.
inline void NoteWrittenEntry(Module& module, const Procedure& routine, const std::string& file,
                             const std::string& section, const std::string& key, const char* type) {
  NoteAccess(module, routine, file, section, key, type, "", false, true);
}

// The kind of a value written, in the words the readers use.
inline const char* WrittenType(const Variant& value) {
  if (value.type() == VarType::Bool) return "boolean";
  if (value.type() == VarType::String) return "text";
  return value.IsNumeric() ? "integer" : "other";
}

}  // namespace startscreen
