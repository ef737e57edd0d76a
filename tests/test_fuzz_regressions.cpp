// Every input that ever made a fuzz target fail, replayed through the target's check: the
// folder tests/fuzz-regressions/TARGET holds them, one file each.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "FuzzCheck.h"

namespace startscreen::fuzz {
namespace {

namespace fs = std::filesystem;

}  // namespace

// A target is shown by its name.
void PrintTo(const Target& target, std::ostream* out) { *out << target.name; }

namespace {

class FuzzRegressions : public ::testing::TestWithParam<Target> {};

TEST_P(FuzzRegressions, EveryInputThatEverFailedPasses) {
  const fs::path folder = fs::path(STARTSCREEN_SOURCE_DIR) / "tests" / "fuzz-regressions" / GetParam().name;
  if (!fs::is_directory(folder)) GTEST_SKIP() << "no inputs for " << GetParam().name;
  for (const auto& entry : fs::directory_iterator(folder)) {
    SCOPED_TRACE(entry.path().filename().string());
    try {
      GetParam().check(ReadFile(entry.path()));
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
  }
}

std::string TargetName(const ::testing::TestParamInfo<Target>& target) { return target.param.name; }

INSTANTIATE_TEST_SUITE_P(Targets, FuzzRegressions, ::testing::ValuesIn(Targets()), TargetName);

}  // namespace
}  // namespace startscreen::fuzz
