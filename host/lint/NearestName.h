#pragma once
// The known name a mistyped one is nearest to, as "did you mean" proposes it.
#include <string>
#include <vector>

namespace startscreen::host {

// The number of single letters to add, remove or change to turn `a` into `b`.
size_t EditDistance(const std::string& a, const std::string& b);

// The name of `names` nearest to `written`, letter case aside, when it is near enough to be a
// slip (two letters, or a quarter of the name); empty otherwise. A numbered name ("Machine<n>")
// stands for the number written, or for 1.
std::string NearestName(const std::string& written, const std::vector<std::string>& names);

}  // namespace startscreen::host
