// Temporary: replaced by the in-memory INI document.
#include "config/IniDocument.h"

namespace startscreen {
// One place more than the maximum in each table: slots count from 1, since FindSection and
// FindEntry return 0 for no match.
IniDocument::IniDocument() : IniSections(kMaxSections + 1), IniEntries(kMaxEntries + 1) {}
bool OpenIni(Module&, const std::string&, bool, bool) { return false; }
std::string FindeIniEintrag(Module&, const std::string&, const std::string&, bool) { return ""; }
// The same -1 by which callers recognize a missing or empty entry.
int16_t InputIniInteger(Module&, const std::string&, const std::string&, bool) { return -1; }
std::string InputIniString(Module&, const std::string&, const std::string&, bool) { return ""; }
bool InputIniBoolean(Module&, const std::string&, const std::string&, bool) { return false; }
void OutputIni(Module&, const Variant&, const std::string&, const std::string&) {}
void CloseIni(Module&) {}
}  // namespace startscreen
