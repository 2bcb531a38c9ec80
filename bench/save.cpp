// Latency of one committed integer save (WAL, synchronous=FULL) into a store on disk.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/save/KeyValueStore.h"

namespace {

void BM_CommittedIntSave(benchmark::State& state) {
  // mkdtemp replaces the X characters in place, so the pattern has to be a writable string.
  std::string pattern = (std::filesystem::temp_directory_path() / "rescue-bench-save-XXXXXX").string();
  std::filesystem::path dir = mkdtemp(pattern.data());
  auto store = rescue::KeyValueStore::Open(dir);
  if (!store.ok()) {
    state.SkipWithError(store.error().c_str());
    return;
  }
  std::vector<double> ms;
  int value = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    // The value goes up each time, so no save repeats the number before it.
    auto saved = store.value()->Save("Data.txt?tag=COIN", ++value);
    auto end = std::chrono::steady_clock::now();
    if (!saved.ok()) {
      state.SkipWithError(saved.error().c_str());
      // Leaves the loop instead of returning, so the store and its directory are still cleaned up
      // below.
      break;
    }
    ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  if (!ms.empty()) {
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    // With 2000 samples this is index 1980 of the sorted times; the min keeps the index within the
    // last element.
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["max_ms"] = ms.back();
  }
  // The store is released first, so it is gone before its directory is deleted.
  store.value().reset();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_CommittedIntSave)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
