#include "game/state/GameManager.h"

#include "engine/core/Engine.h"
#include "engine/platform/host/HostActivity.h"
#include "engine/platform/vibration/Vibration.h"
#include "game/platform/AdControl.h"
#include "game/state/Data.h"
#include "game/state/Settings.h"

namespace game {
namespace {

StaticReset reset{[] { GameManager::handheldTime = 0; }};

// The first threshold index above `count`, or the list's size when none is.
std::size_t FirstAbove(std::int32_t count) {
  const auto& p = GameManager::loveProgress;
  std::size_t i = 0;
  while (i < p.size() && !(p[i] > count)) ++i;
  return i;
}

}  // namespace

void GameManager::OnCreate() {
  Instance.Claim(this);
  eyebrows = {eyebrowsOne, eyebrowsTwo, eyebrowsThree, eyebrowsFour, eyebrowsFive, eyebrowsSix};
  eyelids = {eyelidsOne, eyelidsTwo};
  mouths = {mouthOne, mouthTwo, mouthThree, mouthFour};
  AdControl::Instance().ShowBanner();
}

void GameManager::BeforeFirstTick() {
  RefreshCoin();
  ReFreshLove();
}

void GameManager::Tick() {
  handheldTime += engine().time().deltaTime();
  if (engine().input().backPressed()) {
    AdControl::Instance().ShowIntAd("exit_game", nullptr, nullptr);
    // A phone's host shows the advertisement and then closes the app; with
    // no host the game leaves by itself, or Back would never leave it.
    if (!engine::CurrentHostActivity()) engine::LeaveWithoutHost();
  }
}

std::int32_t GameManager::GetLoveNum() const { return LoveNumOf(Data::loveStar); }

std::int32_t GameManager::LoveNumOf(std::int32_t loveStar) {
  std::size_t i = FirstAbove(loveStar);
  return i == loveProgress.size() ? -1 : static_cast<std::int32_t>(i) - 1;
}

float GameManager::GetLovePercent() const {
  std::size_t i = FirstAbove(Data::loveStar);
  // Below the first threshold (a negative count) there is no level to measure from.
  if (i == 0) return 0;
  // Past the last threshold: play cannot get there; the gauge shows full.
  if (i == loveProgress.size()) return 1;
  std::int32_t done = Data::loveStar - loveProgress[i - 1];
  std::int32_t span = loveProgress[i] - loveProgress[i - 1];
  return static_cast<float>(done) / static_cast<float>(span);
}

void GameManager::ReFreshLove() {
  if (loveImage) loveImage->fillAmount = GetLovePercent();
}

void GameManager::RefreshCoin() {
  if (coinText) coinText->text = std::to_string(Data::coin);
}

void GameManager::Handeld() {
  if (!(handheldTime > 0.5f)) return;
  if (!settings::shock) return;
  engine::vibration::Vibrate();
  handheldTime = 0;
}

}  // namespace game
