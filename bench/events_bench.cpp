// The event bus next to Boost.Signals2, in one binary and one run.
//
// Each benchmark times the same work on both, in alternating batches, and
// reports nanoseconds per operation for each, their ratio (ours / Signals2:
// 0.1 means ours takes a tenth of the time) and our heap allocations per
// operation. The receivers are components, as in the game, bound by member
// operation on both sides.
#include <benchmark/benchmark.h>

#include <boost/bind/bind.hpp>
#include <boost/signals2.hpp>
#include <chrono>
#include <cstdint>
#include <vector>

#include "alloc_counter.h"
#include "core/event_manager.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace {

class BenchValue final : public game::AEvent<int> {
 public:
  BenchValue() = default;
};

class Receiver : public engine::Behaviour {
 public:
  void OnValue(int v) { total += v; }
  int64_t total = 0;
};

using Clock = std::chrono::steady_clock;
constexpr int kBatch = 256;

struct Figures {
  double oursNs = 0, peerNs = 0;
  uint64_t oursAllocs = 0, ops = 0;
};

void Report(benchmark::State& state, const Figures& f) {
  const double ops = static_cast<double>(f.ops);
  state.counters["ours_ns"] = f.oursNs / ops;
  state.counters["signals2_ns"] = f.peerNs / ops;
  state.counters["ours_per_signals2"] = f.oursNs / f.peerNs;
  state.counters["ours_allocs_per_op"] = static_cast<double>(f.oursAllocs) / ops;
}

// Makes `n` receiver components on their own objects in a fresh engine.
std::vector<Receiver*> MakeReceivers(int n) {
  engine::Debug::SetConsoleEnabled(false);
  engine::EngineConfig config;
  config.dataDir = "/tmp/sharkgame-bench";
  config.seed = 1;
  engine::Engine::Create(config);
  std::vector<Receiver*> out;
  for (int i = 0; i < n; ++i) out.push_back(engine::GameObject::Create("r")->AddComponent<Receiver>());
  return out;
}

// One event raised with one payload value, `n` member handlers subscribed.
void BM_Raise(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<Receiver*> receivers = MakeReceivers(n);
  BenchValue& ours = game::EventManager::Get<BenchValue>();
  boost::signals2::signal<void(int)> peer;
  for (Receiver* r : receivers) {
    ours.AddListener<&Receiver::OnValue>(r);
    peer.connect(boost::bind(&Receiver::OnValue, r, boost::placeholders::_1));
  }

  Figures f;
  int value = 0;
  for (auto _ : state) {
    const uint64_t allocs = bench::AllocationCount();
    auto t0 = Clock::now();
    for (int i = 0; i < kBatch; ++i) game::EventManager::Get<BenchValue>().Execute(++value);
    auto t1 = Clock::now();
    f.oursAllocs += bench::AllocationCount() - allocs;
    for (int i = 0; i < kBatch; ++i) peer(++value);
    auto t2 = Clock::now();
    f.oursNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    f.peerNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    f.ops += kBatch;
  }
  int64_t sum = 0;
  for (Receiver* r : receivers) sum += r->total;
  benchmark::DoNotOptimize(sum);
  Report(state, f);

  for (Receiver* r : receivers) ours.RemoveListener<&Receiver::OnValue>(r);
  engine::Engine::Shutdown();
}
BENCHMARK(BM_Raise)->Arg(1)->Arg(10)->Arg(100);

// One handler subscribed and then unsubscribed while 100 others stay.
// Signals2 is given its cheapest form: disconnecting through the connection
// object it returned (ours removes by an equal handler built afresh).
// The second argument picks which one is unsubscribed on our side as well:
// 0 the one just subscribed, 1 the oldest one (a full search of the list).
void BM_SubscribeUnsubscribe(benchmark::State& state) {
  const bool oldest = state.range(0) == 1;
  std::vector<Receiver*> receivers = MakeReceivers(101);
  Receiver* extra = receivers.back();
  receivers.pop_back();
  BenchValue& ours = game::EventManager::Get<BenchValue>();
  boost::signals2::signal<void(int)> peer;
  std::vector<boost::signals2::connection> connections;
  for (Receiver* r : receivers) {
    ours.AddListener<&Receiver::OnValue>(r);
    connections.push_back(peer.connect(boost::bind(&Receiver::OnValue, r, boost::placeholders::_1)));
  }

  Figures f;
  size_t oursNext = 0, peerNext = 0;  // the oldest subscriber, when they cycle
  for (auto _ : state) {
    const uint64_t allocs = bench::AllocationCount();
    auto t0 = Clock::now();
    for (int i = 0; i < kBatch; ++i) {
      if (oldest) {
        // The oldest leaves and comes back at the end; the list keeps 100.
        Receiver* first = receivers[oursNext];
        ours.RemoveListener<&Receiver::OnValue>(first);
        ours.AddListener<&Receiver::OnValue>(first);
        oursNext = (oursNext + 1) % receivers.size();
      } else {
        ours.AddListener<&Receiver::OnValue>(extra);
        ours.RemoveListener<&Receiver::OnValue>(extra);
      }
    }
    auto t1 = Clock::now();
    f.oursAllocs += bench::AllocationCount() - allocs;
    for (int i = 0; i < kBatch; ++i) {
      if (oldest) {
        connections[peerNext].disconnect();
        connections[peerNext] =
            peer.connect(boost::bind(&Receiver::OnValue, receivers[peerNext], boost::placeholders::_1));
        peerNext = (peerNext + 1) % receivers.size();
      } else {
        boost::signals2::connection c = peer.connect(boost::bind(&Receiver::OnValue, extra, boost::placeholders::_1));
        c.disconnect();
      }
    }
    auto t2 = Clock::now();
    f.oursNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    f.peerNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    f.ops += kBatch;
  }
  Report(state, f);

  for (Receiver* r : receivers) ours.RemoveListener<&Receiver::OnValue>(r);
  engine::Engine::Shutdown();
}
BENCHMARK(BM_SubscribeUnsubscribe)->ArgName("oldest")->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
