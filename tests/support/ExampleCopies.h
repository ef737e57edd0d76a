#pragma once
// A test fixture with a scratch folder for copies of the example projects; TMPDIR points into
// it while a test runs, since the demos' stand-in programs note their starts below TMPDIR.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/scratch/Scratch.h"

namespace startscreen::testing {

class ExampleCopies : public ::testing::Test {
 protected:
  explicit ExampleCopies(const std::string& prefix) : scratch_(prefix), root_(scratch_.path()) {}

  void SetUp() override {
    if (const char* tmpdir = std::getenv("TMPDIR")) oldTmpdir_ = tmpdir;
    setenv("TMPDIR", root_.c_str(), 1);
  }
  void TearDown() override {
    if (oldTmpdir_.empty()) unsetenv("TMPDIR");
    else setenv("TMPDIR", oldTmpdir_.c_str(), 1);
  }

  // A copy of examples/NAME in the scratch folder.
  std::filesystem::path Copy(const std::string& example) {
    const std::filesystem::path to = root_ / example;
    std::filesystem::copy(std::filesystem::path(STARTSCREEN_SOURCE_DIR) / "examples" / example, to,
                          std::filesystem::copy_options::recursive);
    return to;
  }

  startscreen::host::ScratchFolder scratch_;  // removed with everything in it
  std::filesystem::path root_;

 private:
  std::string oldTmpdir_;
};

}  // namespace startscreen::testing
