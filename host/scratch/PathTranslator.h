#pragma once
// The paths of a scratch copy as the paths of the originals, for a person to read.
#include <string>
#include <utility>
#include <vector>

namespace startscreen::host {

// Replaces each scratch folder prefix in a text by the original folder, so that a person
// reads the paths of their own project.
class PathTranslator {
 public:
  void Add(std::string from, std::string to);
  std::string operator()(const std::string& text) const;

 private:
  std::vector<std::pair<std::string, std::string>> pairs_;
};

}  // namespace startscreen::host
