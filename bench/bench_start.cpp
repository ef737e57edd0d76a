// A whole start of the largest configuration against the embedded runtime, with the pause
// between the alarm passes virtual: the start's own work, and its share of the one-second
// pause the start makes anyway. Goal: under 2 %.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/LargestProject.h"
#include "host/EmbeddedHost.h"
#include "host/Scratch.h"

namespace startscreen::bench {
namespace {

void BM_StartOfTheLargestConfiguration(benchmark::State& state) {
  const host::ScratchFolder folder("startscreen-bench-");
  const std::filesystem::path root = folder.path();
  WriteLargestProject(root / "project");
  host::HostOptions options;
  options.project = (root / "project").string();
  options.drives['C'] = (root / "project" / "drive-c").string();
  options.now = LocalDateTime{2026, 1, 1, 8, 0, 0};
  options.retainRecords = false;  // nobody reads the trace here
  double seconds = 0;
  for (auto _ : state) {
    host::EmbeddedHost host(options);
    host.Create();
    const auto begin = std::chrono::steady_clock::now();
    host.Show();
    const auto end = std::chrono::steady_clock::now();
    const double elapsed = std::chrono::duration<double>(end - begin).count();
    state.SetIterationTime(elapsed);
    seconds += elapsed;
    benchmark::DoNotOptimize(host.variables().size());
  }
  const double perStart = seconds / static_cast<double>(state.iterations());
  state.counters["writes"] = 5.0 * 2046 * 2;
  state.counters["percent_of_pause"] = perStart / 1.0 * 100.0;
}
BENCHMARK(BM_StartOfTheLargestConfiguration)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace startscreen::bench
