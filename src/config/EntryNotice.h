#pragma once
// Tells the module's entry observer, when there is one, of an entry an INI routine reads or
// writes, naming the procedure that called the routine.
#include <string>

#include "module/Module.h"
#include "errors/ErrorReporting.h"
#include "runtime/EntryObserver.h"

namespace startscreen {

inline void NoteEntry(Module& module, const Procedure& routine, const std::string& file,
                      const std::string& section, const std::string& key, const char* type,
                      const char* missing, bool messageBox, bool write = false) {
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

// The kind of a value written, in the words the readers use.
inline const char* WrittenType(const Variant& value) {
  if (value.type() == VarType::Bool) return "boolean";
  if (value.type() == VarType::String) return "text";
  return value.IsNumeric() ? "integer" : "other";
}

}  // namespace startscreen
