#pragma once
// Sees every configuration entry the control reads or writes, as its INI routines touch it:
// the file, section and key as the routine was given them, the reader's type, what the reader
// gives when the entry is missing, whether a missing entry brings a message box, the reader
// itself and the procedure that called it. Tools list a project's entries from it; a start
// without an observer is not changed by it.
#include <string>

namespace startscreen {

struct EntryAccess {
  std::string file;     // the path the routine used (resolved for project files)
  std::string section;
  std::string key;
  const char* type = "";     // "integer", "text", "boolean"; for a write, the value's kind
  const char* missing = "";  // the reader's result for a missing entry
  bool messageBox = false;   // a missing entry shows a message box
  bool write = false;        // OutputIni or SaveIni
  std::string reader;        // the INI routine
  std::string caller;        // the procedure that called it; empty when none runs
};

class EntryObserver {
 public:
  virtual ~EntryObserver() = default;
  virtual void OnEntry(const EntryAccess& access) = 0;
};

}  // namespace startscreen
