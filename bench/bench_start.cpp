// A whole start of the largest configuration against the embedded runtime, as "startscreen
// run" makes it: created, shown, its timers ticked in virtual time until it hands over to
// picture 2101, destroyed, with the run's summary listening to every record and no trace
// written. Against it, in the same loop, the start's floors (bench/StartFloor.h): reading the
// files it reads and replacing Info.ini safely, and the same with the alarm writes into a plain
// hash table. "x_floor" is the start's time over the first floor's (goal: within 3 times),
// "x_floor_with_writes" over the second's; "percent_of_pause" the start's own work as a share
// of the one-second pause it makes anyway (goal: under 2 %).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "bench/LargestProject.h"
#include "bench/StartFloor.h"
#include "host/embedded/EmbeddedHost.h"
#include "host/summary/StartSummary.h"
#include "host/scratch/Scratch.h"

namespace startscreen::bench {
namespace {

template <class F>
double Seconds(F&& job) {
  const auto begin = std::chrono::steady_clock::now();
  job();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

void BM_StartOfTheLargestConfiguration(benchmark::State& state) {
  const host::ScratchFolder folder("startscreen-bench-");
  const std::filesystem::path project = std::filesystem::path(folder.path()) / "project";
  WriteLargestProject(project);
  host::HostOptions options;
  options.project = project.string();
  options.drives['C'] = (project / "drive-c").string();
  options.now = LocalDateTime{2026, 1, 1, 8, 0, 0};
  options.retainRecords = false;  // as the startscreen program runs it
  double seconds = 0, floorSeconds = 0, writesFloorSeconds = 0;
  bool handedOver = true, floorWrote = true;
  for (auto _ : state) {
    floorSeconds += Seconds([&] { floorWrote &= RunStartFloor(options.project, options.drives['C'], nullptr); });
    writesFloorSeconds +=
        Seconds([&] { floorWrote &= RunStartFloor(options.project, options.drives['C'], nullptr, true); });
    const double elapsed = Seconds([&] {
      host::EmbeddedHost host(options);
      host::StartSummary summary;
      host.trace().AddObserver(&summary);
      host.Create();
      host.Show();
      handedOver &= host.WaitForMainPicture(60000);
      host.Terminate();
      benchmark::DoNotOptimize(summary.writes);
    });
    state.SetIterationTime(elapsed);
    seconds += elapsed;
  }
  if (!handedOver) state.SkipWithError("the start did not hand over to picture 2101");
  if (!floorWrote) state.SkipWithError("the floor could not write Info.ini");
  const auto runs = static_cast<double>(state.iterations());
  state.counters["alarm_writes"] = 5.0 * 2047 * 2;
  state.counters["percent_of_pause"] = seconds / runs / 1.0 * 100.0;
  state.counters["floor_us"] = floorSeconds / runs * 1e6;
  state.counters["floor_with_writes_us"] = writesFloorSeconds / runs * 1e6;
  if (floorSeconds > 0) state.counters["x_floor"] = seconds / floorSeconds;
  if (writesFloorSeconds > 0) state.counters["x_floor_with_writes"] = seconds / writesFloorSeconds;
  state.SetLabel("floors: read 3 files and replace Info.ini safely; the same with the 20470 alarm writes into a hash table");
}
BENCHMARK(BM_StartOfTheLargestConfiguration)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace startscreen::bench
