#pragma once
// Every file a start wrote or tried to write, with its outcome: what a summary may say was
// written, and what it must say was not.
#include <cstdint>
#include <string>
#include <vector>

namespace startscreen::host {

struct FileWrite {
  enum class Kind { Profile, Replace, Copy, Delete };
  Kind kind = Kind::Replace;
  std::string path;          // as the control named it (Windows-1252); a copy's target
  std::string section, key;  // a profile entry
  bool ok = false;
  bool absent = false;       // failed as "File not found" or "Path not found": a copy without its source, a deletion of nothing
  std::string failure;       // the failure's description when it failed
};

}  // namespace startscreen::host
