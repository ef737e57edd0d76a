// The picture change log on a journal just above the size limit: 180001 bytes of picture
// changes for 200 pictures, all newer than the last entry, folded into the totals and cut
// down to its last 100001 bytes. The floor is reading the same file's lines once.
// Goal: within 5 times the floor.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "Platform.h"
#include "posix/PosixSystem.h"
#include "host/EmbeddedHost.h"
#include "host/Scratch.h"
#include "pictures/Pictures.h"
#include "runtime/TextLines.h"

namespace startscreen::bench {
namespace {

// A temporary project folder, removed afterwards.
class Folder final {
 public:
  Folder() : root_(folder_.path()) { std::filesystem::create_directories(root_ / "Parameter"); }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  const std::filesystem::path& root() const { return root_; }

 private:
  host::ScratchFolder folder_{"startscreen-bench-"};
  std::filesystem::path root_;
};

// 180001 bytes of journal lines dated in 2010 for 200 pictures of differing name lengths,
// the pictures following one another in a scattered order.
std::string Journal() {
  std::string text;
  text.reserve(190000);
  uint32_t seed = 12345;
  for (;;) {
    seed = seed * 1103515245u + 12345u;
    const unsigned picture = (seed >> 16) % 200;
    std::string line = "03.05.10 12:00:00 Pic_" + std::to_string(2000 + picture * 7) +
                       std::string(picture % 9, 'x') + "\r\n";
    if (text.size() + line.size() > 180001) break;
    text += line;
  }
  text.append(180001 - text.size(), 'Z');
  return text;
}

void Write(const std::filesystem::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

// The operating system without the disk flush of each replaced file: the floor reads from
// the page cache, so the fold is compared with it on the same footing. The flush itself is
// timed apart, by the benchmark with the plain system.
std::unique_ptr<System> NoSyncSystem() {
  auto system = std::make_unique<PosixSystem>();
  system->Calls().table().fsync = [](int) { return 0; };
  return system;
}

// One fold and shortening of the journal, timed by hand; the journal is written anew before.
double FoldNs(host::EmbeddedHost& host, const Folder& folder, const std::string& journal) {
  Write(folder.root() / "Pics.Log", journal);
  std::filesystem::remove(folder.root() / "PicChange.Log");
  const auto begin = std::chrono::steady_clock::now();
  BilderLogKontrolle(host.control());
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - begin).count();
}

double FloorNs(System& system, const std::string& path, int runs) {
  const auto begin = std::chrono::steady_clock::now();
  for (int i = 0; i < runs; ++i) {
    const std::string content = system.ReadFile(path);
    const auto lines = SplitLines(content);
    benchmark::DoNotOptimize(lines.data());
  }
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - begin).count() / runs;
}

void Fold(benchmark::State& state, bool sync) {
  Folder folder;
  const std::string journal = Journal();
  host::HostOptions options;
  options.project = folder.root().string();
  options.drives['C'] = folder.root().string();
  options.now = LocalDateTime{2010, 3, 7, 9, 5, 3};
  options.retainRecords = false;
  if (!sync) options.makeSystem = &NoSyncSystem;
  host::EmbeddedHost host(options);
  host.Create();
  Write(folder.root() / "Floor.Log", journal);
  const double floorNs = FloorNs(host.system(), (folder.root() / "Floor.Log").string(), 50);
  double spentNs = 0;
  for (auto _ : state) {
    const double ns = FoldNs(host, folder, journal);
    spentNs += ns;
    state.SetIterationTime(ns / 1e9);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(journal.size()));
  state.counters["floor_us"] = floorNs / 1000;
  if (state.iterations() > 0) state.counters["x_floor"] = spentNs / static_cast<double>(state.iterations()) / floorNs;
}

// Goal: within 5 times the floor.
void BM_FoldAndShortenThe180001ByteJournal(benchmark::State& state) { Fold(state, false); }
BENCHMARK(BM_FoldAndShortenThe180001ByteJournal)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same with both replaced files flushed to the disk, as a start does it.
void BM_FoldAndShortenWithDiskFlush(benchmark::State& state) { Fold(state, true); }
BENCHMARK(BM_FoldAndShortenWithDiskFlush)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_FloorReadTheJournalsLines(benchmark::State& state) {
  Folder folder;
  const std::string journal = Journal();
  Write(folder.root() / "Pics.Log", journal);
  const auto system = CreatePlatformSystem({});
  const std::string path = (folder.root() / "Pics.Log").string();
  for (auto _ : state) {
    const std::string content = system->ReadFile(path);
    const auto lines = SplitLines(content);
    benchmark::DoNotOptimize(lines.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(journal.size()));
}
BENCHMARK(BM_FloorReadTheJournalsLines)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace startscreen::bench
