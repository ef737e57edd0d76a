#pragma once
// The record a check keeps of what it checked, beside what the start raised: the files the
// start read with their SHA-256, the picture variants it did not find, the change of each file
// it changed and the values it left in the process variables.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/check/CheckReport.h"
#include "hosting/TraceSink.h"
#include "host/embedded/VariableStore.h"
#include "host/scratch/Snapshot.h"
#include "runtime/SystemWrapper.h"

namespace startscreen::host {

// Notes the file of every profile read, file read and copy the start makes, by the control's
// path, and owns the System it forwards them to.
class ReadNotingSystem final : public SystemWrapper {
 public:
  ReadNotingSystem(std::unique_ptr<System> target, std::set<std::string>& read)
      : SystemWrapper(target.get()), target_(std::move(target)), read_(read) {}

  int32_t GetPrivateProfileInt(const std::string& section, const std::string& key, int32_t defaultValue,
                               const std::string& path) override {
    read_.insert(path);
    return SystemWrapper::GetPrivateProfileInt(section, key, defaultValue, path);
  }
  uint32_t GetPrivateProfileString(const std::string& section, const std::string& key, const std::string& defaultValue,
                                   std::string& out, uint32_t size, const std::string& path) override {
    read_.insert(path);
    return SystemWrapper::GetPrivateProfileString(section, key, defaultValue, out, size, path);
  }
  std::string ReadFile(const std::string& path, int64_t offset = 0) override {
    read_.insert(path);
    return SystemWrapper::ReadFile(path, offset);
  }
  void CopyFile(const std::string& from, const std::string& to) override {
    read_.insert(from);
    SystemWrapper::CopyFile(from, to);
  }
  bool WritePrivateProfileEntries(const std::string& section,
                                  const std::vector<std::pair<std::string, std::string>>& entries,
                                  const std::string& path) override {
    return target().WritePrivateProfileEntries(section, entries, path);
  }

 private:
  std::unique_ptr<System> target_;
  std::set<std::string>& read_;
};

// A path of the start's copy, turned into its original on this machine (empty for none) and
// into its name relative to the project with "/".
using PathMap = std::function<std::string(const std::string&)>;

// The files of `read` that exist among the originals, each once, with their size and SHA-256.
void AddFilesRead(CheckReport& report, const std::set<std::string>& read, const PathMap& original,
                  const PathMap& relative);

// The sources of the copies the start made without finding them.
void AddVariantsNotPresent(CheckReport& report, const std::vector<FileWrite>& writes,
                           const std::map<std::string, std::string>& failedCopies, const PathMap& relative);

// Each changed file's bytes before (the original) and after (the copy, where `changes` has it).
void AddChanges(CheckReport& report, const std::vector<FileChange>& changes, const PathMap& label,
                const PathMap& original);

// The process variables as the start left them, runs of numbered names with one value as one
// row; passwords masked unless `showSecrets`.
void AddValues(CheckReport& report, const VariableStore& variables, bool showSecrets);

}  // namespace startscreen::host
