#pragma once
// Single values of other INI files, one call of the profile-file service per value.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "config/IniChoices.h"
#include "runtime/Variant.h"

namespace startscreen {

class Module;

// Each reader shows "File '<file>' or Section [<section>] or Entry '<key>' not found" for a
// missing value when `ifMissing` is Report (the file as the caller passed it).
int16_t LoadIniInteger(Module& module, const std::string& section, const std::string& key,
                       const std::string& file, IniPath where, IfMissing ifMissing);
std::string LoadIniString(Module& module, const std::string& section, const std::string& key,
                          const std::string& file, IniPath where, IfMissing ifMissing);
bool LoadIniBoolean(Module& module, const std::string& section, const std::string& key,
                    const std::string& file, IniPath where, IfMissing ifMissing);
// Writes one value; the result holds the service's result as a 16-bit integer, nonzero on
// success.
Variant SaveIni(Module& module, const Variant& value, const std::string& section,
                const std::string& key, const std::string& file, IniPath where);

// An entry for SaveIniEntries.
struct IniEntryToSave {
  std::string key;
  Variant value;
};
// SaveIni of each entry in order, each one a SaveIni of its own (its notice, its check of the
// value, its path), but the entries of one file written in one replacement of it: all of them
// or, when the write fails, none. The results are SaveIni's, one for each entry.
std::vector<Variant> SaveIniEntries(Module& module, const std::string& section,
                                    const std::vector<IniEntryToSave>& entries,
                                    const std::string& file, IniPath where);

}  // namespace startscreen
