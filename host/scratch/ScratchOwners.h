#pragma once
// Scratch folders named by the program that owns them, and the sweep of those whose program
// is gone: a check or preview that was killed leaves its copy behind, and the next one
// removes it.
#include <string>

namespace startscreen::host {

// The name of a scratch folder of this process: `prefix` (ending in "-"), the process's
// number, "-" and `unique` (digits).
std::string ScratchFolderName(const std::string& prefix, const std::string& unique);

// Removes, once per process, every folder in `base` whose name is a scratch folder's
// ("startscreen-...-NUMBER-DIGITS"), that belongs to this user and whose process no longer
// runs. What cannot be told or removed is left as it is.
void RemoveOrphanedScratchFolders(const std::string& base);

}  // namespace startscreen::host
