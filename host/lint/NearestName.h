#pragma once
// The known key or section a mistyped one is nearest to, as "did you mean" proposes it, by the
// program's one rule of the nearest name (host/commands/Options.h).
#include <string>
#include <vector>

namespace startscreen::host {

// The name of `names` nearest to `written`, letter case aside, when it is near enough to be a
// slip; empty otherwise. A numbered name ("Machine<n>") stands for the number written, or for 1.
std::string NearestKnownName(const std::string& written, const std::vector<std::string>& names);

}  // namespace startscreen::host
