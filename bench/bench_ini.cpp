// The INI document at its full size: 10000 entries in 1000 sections. The floor is what any
// load must do, reading the file's bytes and finding its lines; the load should stay within
// three times that. "x_floor" on the load is its time over the floor's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "config/IniDocument.h"
#include "host/EmbeddedHost.h"
#include "host/Scratch.h"
#include "runtime/TextLines.h"

namespace startscreen {
namespace {

constexpr int kSections = 1000;
constexpr int kEntriesPerSection = 10;

// A project folder holding the generated Parameter\Program.ini, and the runtime over it.
class Fixture final {
 public:
  Fixture() : root_(folder_.path()) {
    std::filesystem::create_directories(root_ / "Parameter");
    std::ofstream out(root_ / "Parameter" / "Program.ini", std::ios::binary);
    for (int s = 1; s <= kSections; ++s) {
      out << "[Section" << s << "]\r\n";
      for (int e = 1; e <= kEntriesPerSection; ++e) {
        out << "Key" << e << "OfSection" << s << "=Value " << s * 100 + e << "\r\n";
      }
    }
    out.close();
    host::HostOptions options;
    options.project = root_.string();
    host_ = std::make_unique<host::EmbeddedHost>(options);
    path_ = host_->projectRoot() + "Parameter\\Program.ini";
  }
  Fixture(const Fixture&) = delete;
  Fixture& operator=(const Fixture&) = delete;

  Module& module() { return host_->module(); }
  const std::string& path() const { return path_; }

  bool Load() {
    const bool loaded = OpenIni(module(), "Parameter\\Program.ini", true, false);
    CloseIni(module());  // unchanged: writes nothing, only closes
    return loaded;
  }

 private:
  host::ScratchFolder folder_{"startscreen-bench-"};  // removed after the runtime over it
  std::filesystem::path root_;
  std::unique_ptr<host::EmbeddedHost> host_;
  std::string path_;
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void BM_ReadAndSplitFloor(benchmark::State& state) {
  Fixture& f = Shared();
  size_t lines = 0;
  for (auto _ : state) {
    const std::string bytes = f.module().system().ReadFile(f.path());
    const auto split = SplitLines(bytes);
    lines = split.size();
    benchmark::DoNotOptimize(split.data());
  }
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_ReadAndSplitFloor)->Unit(benchmark::kMicrosecond);

// The floor's time per run, taken by hand so that the load can name its ratio.
double MeasureFloorNs(Fixture& f, int runs) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < runs; ++i) {
    const std::string bytes = f.module().system().ReadFile(f.path());
    const auto split = SplitLines(bytes);
    benchmark::DoNotOptimize(split.data());
  }
  const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / runs;
}

void BM_LoadIni(benchmark::State& state) {
  Fixture& f = Shared();
  f.Load();  // the stored texts take their room once
  const double floorNs = MeasureFloorNs(f, 50);
  int64_t loads = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    if (!f.Load()) state.SkipWithError("the load failed");
    ++loads;
  }
  const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
  const IniDocument& doc = f.module().ini;
  state.counters["sections"] = doc.IniSectionCount;
  state.counters["entries"] = doc.IniEntryCount;
  state.counters["floor_us"] = floorNs / 1000;
  if (loads > 0 && floorNs > 0) state.counters["x_floor"] = spent.count() / loads / floorNs;
}
BENCHMARK(BM_LoadIni)->Unit(benchmark::kMicrosecond);

void BM_LookUpEveryKey(benchmark::State& state) {
  Fixture& f = Shared();
  f.Load();
  std::vector<std::pair<std::string, std::string>> names;
  for (int s = 1; s <= kSections; ++s) {
    for (int e = 1; e <= kEntriesPerSection; ++e) {
      names.emplace_back("Section" + std::to_string(s),
                         "Key" + std::to_string(e) + "OfSection" + std::to_string(s));
    }
  }
  size_t found = 0;
  for (auto _ : state) {
    found = 0;
    for (const auto& [section, key] : names) {
      found += !FindeIniEintrag(f.module(), section, key, false).empty();
    }
  }
  state.counters["found"] = static_cast<double>(found);
  state.counters["per_key_ns"] = benchmark::Counter(
      static_cast<double>(names.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LookUpEveryKey)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace startscreen
