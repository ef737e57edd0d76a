#include "host/scratch/ScratchStart.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "host/summary/ProjectRecords.h"
#include "hosting/Utf8Path.h"
#include "runtime/Cp1252.h"

namespace startscreen::host {

namespace {

namespace fs = std::filesystem;

std::string Normal(const std::string& path) { return Utf8Of(fs::absolute(PathOf(path)).lexically_normal()); }

// A temporary folder of this machine (TEMPVISU) that lies in none of the copies still holds
// what a start deletes: the error window's file and the temporary picture copies below its
// Halden folder. Those two are copied to `target`, which then stands for the folder; the rest
// of it (it may be the system's own temporary folder) is left alone.
void CopyTemporaryFolder(const std::string& original, const std::string& target) {
  fs::create_directory(PathOf(target));
  for (const char* name : {"ErrorWin.dat", "Halden"}) {
    const std::string found = FindCaseless(original, name);
    if (!found.empty())
      CopyWritable(found, Utf8Of(PathOf(target) / PathOf(found).filename()));
  }
}

}  // namespace

ScratchStart::ScratchStart(const HostOptions& original, const std::string& prefix) : options_(original) {
  std::vector<std::string> originals{original.project};
  for (const auto& [letter, folder] : original.drives) originals.push_back(folder);
  scratch_ = std::make_unique<ScratchFolder>(prefix);
  copies_ = std::make_unique<ScratchCopies>(scratch_->path(), originals);

  options_.project = copies_->Map(original.project);
  for (auto& [letter, folder] : options_.drives) folder = copies_->Map(folder);
  options_.modulePath = copies_->Map(original.modulePath);
  // Folders of this machine named by the environment follow the copy too.
  for (const char* name : {"TEMPVISU", "SERVICEPACKDIR"}) {
    const char* value = std::getenv(name);
    if (value && value[0] == '/') {
      const std::string mapped = copies_->Map(Normal(value));
      if (mapped != Normal(value)) options_.environment[name] = Utf8ToCp1252(mapped);
    }
  }
  std::string tempOriginal, tempCopy;
  if (const char* value = std::getenv("TEMPVISU"); value && value[0] == '/' && !options_.environment.count("TEMPVISU")) {
    std::error_code ec;
    if (fs::is_directory(PathOf(value), ec)) {
      tempOriginal = Normal(value);
      tempCopy = Utf8Of(PathOf(scratch_->path()) / "temp");
      CopyTemporaryFolder(tempOriginal, tempCopy);
      options_.environment["TEMPVISU"] = Utf8ToCp1252(tempCopy);
    }
  }

  translate_.Add(options_.project, original.project);
  for (const auto& [letter, folder] : original.drives) translate_.Add(copies_->Map(folder), folder);
  for (const auto& [copy, folder] : copies_->roots()) translate_.Add(copy, folder);
  translate_.Add(tempCopy, tempOriginal);

  for (const auto& [copy, folder] : copies_->roots()) roots_.push_back(copy);
  if (!tempCopy.empty()) roots_.push_back(tempCopy);
}

}  // namespace startscreen::host
