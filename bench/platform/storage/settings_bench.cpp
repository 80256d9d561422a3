// Costs of the stored settings as the game uses them: its state layer saves
// after every write, so a write plus Save is the figure that matters.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/storage/settings_store.h"

namespace {

namespace fs = std::filesystem;

// A file-backed store in a fresh temporary folder, removed afterwards.
class TempStore {
 public:
  TempStore() {
    std::string tmpl = (fs::temp_directory_path() / "vb-settings-bench-XXXXXX").string();
    if (mkdtemp(tmpl.data())) dir_ = tmpl;
    ok_ = !dir_.empty() && store_.Open((dir_ / "settings.db").string());
    // A store of a realistic size: a few dozen keys.
    for (int i = 0; i < 60; ++i) store_.SetInt("characterStatus_" + std::to_string(i), i & 1);
    store_.Save();
  }
  ~TempStore() {
    store_.Close();
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }
  bool ok() const { return ok_; }
  vb::SettingsStore& store() { return store_; }

 private:
  fs::path dir_;
  bool ok_ = false;
  vb::SettingsStore store_;
};

void BM_SetIntAndSave(benchmark::State& state) {
  TempStore t;
  if (!t.ok()) return state.SkipWithError("cannot open a store");
  int i = 0;
  for (auto _ : state) {
    t.store().SetInt("CharacterRewardedCounter_3", ++i);
    if (!t.store().Save()) return state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_SetIntAndSave);

void BM_SetStringAndSave(benchmark::State& state) {
  TempStore t;
  if (!t.ok()) return state.SkipWithError("cannot open a store");
  int i = 0;
  for (auto _ : state) {
    t.store().SetString("playerName", "User_" + std::to_string(++i));
    if (!t.store().Save()) return state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_SetStringAndSave);

void BM_SetIntNoSave(benchmark::State& state) {
  TempStore t;
  if (!t.ok()) return state.SkipWithError("cannot open a store");
  int i = 0;
  const std::string key = "CharacterRewardedCounter_3";
  for (auto _ : state) t.store().SetInt(key, ++i);
}
BENCHMARK(BM_SetIntNoSave);

void BM_GetIntExisting(benchmark::State& state) {
  TempStore t;
  if (!t.ok()) return state.SkipWithError("cannot open a store");
  const std::string key = "characterStatus_17";
  for (auto _ : state) benchmark::DoNotOptimize(t.store().GetInt(key, -1));
}
BENCHMARK(BM_GetIntExisting);

}  // namespace
