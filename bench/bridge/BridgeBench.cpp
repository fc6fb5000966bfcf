// What one advertisement request costs: the bridge looks the host method up
// afresh on every call instead of caching it; these numbers show that is
// cheap next to a frame.

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/platform/jni/JniHostActivity.h"
#include "game/platform/AdControl.h"
#include "game/platform/AndroidHelper.h"
#include "game/platform/jvm/JvmAdHost.h"

namespace {

std::shared_ptr<engine::JniHostActivity> StartHost() {
  engine::log::SetStderr(false);
  static auto host = engine::JniHostActivity::Start({SNIP_JAVA_CLASSPATH, "snip/host/AdHost", "snip/host/HostMessages"},
                                                    [](engine::HostMessage) {});
  return host;
}

void BM_JniCallWithoutArgument(benchmark::State& state) {
  auto host = StartHost();
  for (auto _ : state) host->Call("showBanner");
  host->CallForString("takeCalls");
}
BENCHMARK(BM_JniCallWithoutArgument);

void BM_JniCallWithId(benchmark::State& state) {
  auto host = StartHost();
  for (auto _ : state) {
    host->Call("planOutcome", "never");
    host->Call("showRwAd", "skin_video");
  }
  host->CallForString("takeCalls");
}
BENCHMARK(BM_JniCallWithId);

void BM_OffHostRewardedRequest(benchmark::State& state) {
  engine::log::SetStderr(false);
  engine::SetCurrentHostActivity(nullptr);
  int rewards = 0;
  for (auto _ : state)
    game::AdControl::Instance().ShowRwAd("skin_video", game::AndroidControl::Callback::Unowned([&] { ++rewards; }),
                                         nullptr, nullptr);
  benchmark::DoNotOptimize(rewards);
}
BENCHMARK(BM_OffHostRewardedRequest);

// A rewarded request answered by the Java host on the calling thread, then the frame that delivers the answers.
void BM_RewardedRoundTripThroughTheJvm(benchmark::State& state) {
  engine::log::SetStderr(false);
  engine::Engine engine;
  game::CreateAndroidHelperObject(engine);
  auto host = game::AttachJvmAdHost(engine);
  host->Call("setAnswerThread", "caller");
  int rewards = 0;
  for (auto _ : state) {
    host->Call("planOutcome", "completed_closed");
    game::AdControl::Instance().ShowRwAd("skin_video", game::AndroidControl::Callback::Unowned([&] { ++rewards; }),
                                         nullptr, nullptr);
    engine.Step(1.0f / 60);
  }
  host->CallForString("takeCalls");
  if (rewards != static_cast<int>(state.iterations())) state.SkipWithError("a reward went missing");
}
BENCHMARK(BM_RewardedRoundTripThroughTheJvm);

}  // namespace

BENCHMARK_MAIN();
