#pragma once
// The in-memory INI document holding Parameter\Program.ini for one start: loaded once,
// queried by section and key, changed in a few places and written back when it was changed.
// Its tables live with the module-wide state (module/IniTables.h). The write-back keeps
// every line it did not change byte for byte (comments, blank lines, ignored lines, the
// entries above the first header, each line's own end), replaces a changed value in place,
// writes a new entry after the last entry of its section and a new section at the end.
#include <cstdint>
#include <string>

#include "config/IniChoices.h"
#include "module/IniTables.h"
#include "runtime/Variant.h"

namespace startscreen {

class Module;

// Loads the file into the module's document and returns true when it was read; a file that
// cannot be opened leaves the document open and empty (with "File '<path>' not found" when
// `ifMissing` is Report), a document already open is left exactly as it is (result false),
// and a failure in the read file (a table full, a broken header) stops the load, leaves the
// document closed (it is never written back) and reaches the caller.
bool OpenIni(Module& module, const std::string& fileName, IniPath where, IfMissing ifMissing);
// The value of the first matching entry of the first matching section, or empty text (with
// the not-found message when `ifMissing` is Report); names match by their upper-cased texts.
std::string FindeIniEintrag(Module& module, const std::string& section, const std::string& key,
                            IfMissing ifMissing);
// The entry as a 16-bit number by the leading-number rule, -1 when it is missing or empty, and
// 0 after a reported overflow.
int16_t InputIniInteger(Module& module, const std::string& section, const std::string& key,
                        IfMissing ifMissing);
// The entry's text exactly as stored.
std::string InputIniString(Module& module, const std::string& section, const std::string& key,
                           IfMissing ifMissing);
// True exactly when the upper-cased entry is "TRUE".
bool InputIniBoolean(Module& module, const std::string& section, const std::string& key,
                     IfMissing ifMissing);
// Stores the value's text, stripped of blanks, in the first matching entry, or inserts a new
// entry after the section's last one, or appends a new section; marks the document changed.
// At a full table nothing is stored and the failure is reported under "OutputIni".
void OutputIni(Module& module, const Variant& value, const std::string& section,
               const std::string& key);
// Writes an open, changed document back over its file (safely replaced), then closes it. A
// failure of the write reaches the caller and leaves the file on disk as it was and the
// document open and changed; a document whose existing file could not be read is closed
// without writing, and that failure reaches the caller.
void CloseIni(Module& module);

}  // namespace startscreen
