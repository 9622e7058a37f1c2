// The save store with a 50-level order: Save() (serialise, encrypt, set the
// entry, write the store file without the disk sync) and Load() (read the
// entry, decrypt, read the XML), plus each stage alone to show where the time
// goes. Reports heap allocations per call too.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "alloc_counter.h"
#include "persistence/helper.h"
#include "persistence/save_manager.h"
#include "platform/crypto.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace {

// A 50-level order; `played` adds level names, 40 completed levels and two
// pending ones, as a save looks after some weeks of play.
game::SaveState FiftyLevelState(bool played = true) {
  game::SaveState s;
  s.LoadPreCreatedSaveState();
  s.isFirstPlay = false;
  s.lastLevelID = 37;
  s.previousLevelID = 36;
  s.lastRandomLevelID = 12;
  s.levelCounter = 118;
  s.currentCurrencyAmount = 48250;
  for (int32_t id = 1; id <= 50; ++id) {
    if (!played) {
      s.levelOrder.emplace_back(id, std::nullopt);
      continue;
    }
    s.levelOrder.emplace_back(id, "Level" + std::to_string(id));
    if (id <= 40) s.completedLevels.push_back(id);
  }
  if (played) s.newOrOrderChangedLevels = {45, 46};
  return s;
}

// One engine with a save store for the whole binary.
game::SaveManager& Store() {
  static game::SaveManager* store = [] {
    engine::Debug::SetConsoleEnabled(false);
    engine::EngineConfig config;
    config.dataDir = (std::filesystem::temp_directory_path() / "sharkgame-bench-save").string();
    std::filesystem::remove_all(config.dataDir);
    config.seed = 1;
    engine::Engine::Create(config);
    auto* s = engine::GameObject::Create("SaveManager")->AddComponent<game::SaveManager>();
    s->state = FiftyLevelState();
    s->SaveWithoutSync();
    return s;
  }();
  return *store;
}

void ReportAllocations(benchmark::State& state, uint64_t before) {
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(bench::AllocationCount() - before) /
                                                static_cast<double>(state.iterations()));
}

void BM_Save(benchmark::State& state) {
  game::SaveManager& store = Store();
  store.state = FiftyLevelState(state.range(0) != 0);
  const uint64_t before = bench::AllocationCount();
  // Each save follows a change, as in play (money earned between saves).
  for (auto _ : state) {
    store.state.currentCurrencyAmount = engine::math::WrapAdd(store.state.currentCurrencyAmount, 7);
    store.SaveWithoutSync();
  }
  ReportAllocations(state, before);
  state.counters["stored_bytes"] = static_cast<double>(engine::Prefs::GetString(game::SaveManager::kSaveKey).size());
}
BENCHMARK(BM_Save)->ArgName("played")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Load(benchmark::State& state) {
  game::SaveManager& store = Store();
  store.state = FiftyLevelState(state.range(0) != 0);
  store.SaveWithoutSync();
  const uint64_t before = bench::AllocationCount();
  for (auto _ : state) store.Load();
  ReportAllocations(state, before);
  if (store.state.levelOrder.size() != 50) state.SkipWithError("the saved state did not load");
}
BENCHMARK(BM_Load)->ArgName("played")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Serialize(benchmark::State& state) {
  const game::SaveState s = FiftyLevelState();
  for (auto _ : state) benchmark::DoNotOptimize(game::Helper::Serialize(s));
  state.counters["xml_bytes"] = static_cast<double>(game::Helper::Serialize(s).size());
}
BENCHMARK(BM_Serialize)->Unit(benchmark::kMicrosecond);

// Save() up to the store's entry, without writing the store's file: serialise,
// encrypt (after a small change only the changed blocks go through the cipher
// again) and set the entry.
void BM_SaveToEntry(benchmark::State& state) {
  Store();
  game::SaveState s = FiftyLevelState();
  for (auto _ : state) {
    s.currentCurrencyAmount = engine::math::WrapAdd(s.currentCurrencyAmount, 7);
    engine::Prefs::SetString(game::SaveManager::kSaveKey, game::Helper::Encrypt(game::Helper::Serialize(s)));
  }
}
BENCHMARK(BM_SaveToEntry)->Unit(benchmark::kMicrosecond);

// The whole text through Triple DES, as the first save or load of a run does.
void BM_EncryptWholeText(benchmark::State& state) {
  const std::string xml = game::Helper::Serialize(FiftyLevelState());
  const auto key = engine::crypto::Md5(game::Helper::hash());
  for (auto _ : state) benchmark::DoNotOptimize(engine::crypto::TripleDesEncrypt(key, xml));
}
BENCHMARK(BM_EncryptWholeText)->Unit(benchmark::kMicrosecond);

void BM_DecryptWholeText(benchmark::State& state) {
  const auto key = engine::crypto::Md5(game::Helper::hash());
  const std::string cipher = engine::crypto::TripleDesEncrypt(key, game::Helper::Serialize(FiftyLevelState()));
  for (auto _ : state) benchmark::DoNotOptimize(engine::crypto::TripleDesDecrypt(key, cipher));
}
BENCHMARK(BM_DecryptWholeText)->Unit(benchmark::kMicrosecond);

void BM_Deserialize(benchmark::State& state) {
  const std::string xml = game::Helper::Serialize(FiftyLevelState());
  for (auto _ : state) benchmark::DoNotOptimize(game::Helper::Deserialize<game::SaveState>(xml));
}
BENCHMARK(BM_Deserialize)->Unit(benchmark::kMicrosecond);

// Save() of the played game beside its floor, in turns within each iteration
// so that the machine's load meets all of them alike. The floor is what the
// stored format asks of any save: the key text's MD5 digest, Triple DES over
// the save's XML and Base64 of the result, over the same bytes after the same
// change. It runs on a cipher memo of its own, as the save does on the
// game's, so both re-encrypt only the blocks the change touched; the whole
// text through the cipher (what a save without the memo pays) is timed too.
// Saving is shown twice: up to the store's entry in memory, and with the
// store's file written (without the disk sync).
void BM_SaveBesideFloor(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  game::SaveManager& store = Store();
  store.state = FiftyLevelState();
  game::SaveState other = store.state;
  other.currentCurrencyAmount += 7;
  const std::string texts[2] = {game::Helper::Serialize(store.state), game::Helper::Serialize(other)};
  engine::crypto::TripleDesMemo floorMemo;
  double inMemoryNs = 0, writtenNs = 0, floorNs = 0, wholeNs = 0;
  size_t turn = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    store.state.currentCurrencyAmount = engine::math::WrapAdd(store.state.currentCurrencyAmount, 7);
    engine::Prefs::SetString(game::SaveManager::kSaveKey, game::Helper::Encrypt(game::Helper::Serialize(store.state)));
    const auto t1 = Clock::now();
    store.state.currentCurrencyAmount = engine::math::WrapAdd(store.state.currentCurrencyAmount, 7);
    store.SaveWithoutSync();
    const auto t2 = Clock::now();
    const std::string& text = texts[turn++ % 2];
    benchmark::DoNotOptimize(
        engine::crypto::Base64Encode(floorMemo.Encrypt(engine::crypto::Md5(game::Helper::hash()), text)));
    const auto t3 = Clock::now();
    benchmark::DoNotOptimize(
        engine::crypto::Base64Encode(engine::crypto::TripleDesEncrypt(engine::crypto::Md5(game::Helper::hash()), text)));
    const auto t4 = Clock::now();
    inMemoryNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    writtenNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    floorNs += std::chrono::duration<double, std::nano>(t3 - t2).count();
    wholeNs += std::chrono::duration<double, std::nano>(t4 - t3).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["save_in_memory_us"] = inMemoryNs / n / 1e3;
  state.counters["save_written_us"] = writtenNs / n / 1e3;
  state.counters["floor_us"] = floorNs / n / 1e3;
  state.counters["floor_whole_text_us"] = wholeNs / n / 1e3;
  state.counters["in_memory_over_floor"] = inMemoryNs / floorNs;
  state.counters["written_over_floor"] = writtenNs / floorNs;
  state.counters["written_over_whole_text_floor"] = writtenNs / wholeNs;
}
BENCHMARK(BM_SaveBesideFloor)->Unit(benchmark::kMicrosecond);

void BM_FlushWithoutSync(benchmark::State& state) {
  Store();
  for (auto _ : state) engine::Engine::Get().store().FlushWithoutSync();
}
BENCHMARK(BM_FlushWithoutSync)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
