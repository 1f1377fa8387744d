#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/store/pref_store.h"

namespace {

// One full flush (temp write, fsync, rename, folder fsync) of a 100-key store
// in a real temp folder; one key changes per iteration so each commit writes.
void BM_PrefStoreFlush100Keys(benchmark::State& state) {
    vk::Log::SetEcho(false);
    std::string tmpl = (std::filesystem::temp_directory_path() / "prefbench-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) {
        state.SkipWithError("mkdtemp failed");
        return;
    }
    vk::PrefStore store(tmpl + "/preferences");
    store.Load();
    for (int i = 0; i < 100; ++i) {
        const std::string key = "key." + std::to_string(i);
        if (i % 3 == 0) store.SetInt(key, i * 7919);
        if (i % 3 == 1) store.SetFloat(key, static_cast<float>(i) / 3.0f);
        if (i % 3 == 2) store.SetString(key, "value \"" + std::to_string(i) + "\"\nline two");
    }
    int n = 0;
    for (auto _ : state) {
        store.SetInt("key.0", ++n);
        if (!store.Commit()) {
            state.SkipWithError("commit failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * 100);
    std::filesystem::remove_all(tmpl);
}
BENCHMARK(BM_PrefStoreFlush100Keys)->Unit(benchmark::kMicrosecond);

}  // namespace
