// The game scene sounds its four cues at the moments they stand for: a button
// press, a coin collected, a lost customer and a clipper unlocked (in the shop
// and on the win panel), each on source three with its own clip.
#include <gtest/gtest.h>

#include <functional>

#include "engine/audio/AudioSource.h"
#include "engine/io/Log.h"
#include "engine/ui/Button.h"
#include "game/levels/LevelManager.h"
#include "game/ui/AudioManager.h"
#include "game/ui/CoinAnimation.h"
#include "game/ui/ShopPanelManager.h"
#include "tests/game/play/GameSceneFixture.h"

namespace game {
namespace {

using testing::GameScene;

class SoundCuesTest : public testing::GameSceneTest {
 protected:
  // Whether source three plays `clip` within three seconds of `act`.
  static bool Sounds(GameScene& s, const std::shared_ptr<engine::AudioClip>& clip, const std::function<void()>& act) {
    AudioManager& audio = *AudioManager::Instance;
    audio.audioSourceThree->Stop();
    act();
    for (int i = 0; i < 180; ++i) {
      if (audio.audioSourceThree->IsPlaying() && audio.audioSourceThree->clip() == clip) return true;
      s.driver().Step();
    }
    return false;
  }
};

TEST_F(SoundCuesTest, EachCueSoundsAtItsMomentInTheGameScene) {
  GameScene s;
  s.Seconds(1.5f);  // the first customer has arrived
  AudioManager& audio = *AudioManager::Instance;
  ASSERT_TRUE(audio.tap && audio.coin && audio.lose && audio.unlock) << "the scene loads the four cue clips";

  EXPECT_TRUE(Sounds(s, audio.tap, [&] { s.driver().Tap(s.Screen(*s.parts().hud.btnSettings)); })) << "a button press";

  EXPECT_TRUE(Sounds(s, audio.coin, [&] {
    engine::SceneObject* coin = s.engine().Instantiate(LevelManager::kCoinTemplate, s.parts().levels.coins);
    ASSERT_NE(coin, nullptr);
    s.driver().Step();
    coin->Require<CoinAnimation>().OnPointerEnter();
  })) << "a coin collected";

  EXPECT_TRUE(Sounds(s, audio.unlock, [&] {
    s.parts().shop.root->SetActive(true);
    s.driver().Step();
    s.parts().shop.viewport->Require<ShopPanelManager>().BuyMouse();
  })) << "a clipper unlocked in the shop";
  s.parts().shop.root->SetActive(false);

  EXPECT_TRUE(Sounds(s, audio.unlock, [&] {
    s.parts().winPanel.root->SetActive(true);
    s.parts().winPanel.getSkinPanel->SetActive(true);
  })) << "the win panel's granted plate shown";
  s.parts().winPanel.getSkinPanel->SetActive(false);
  s.parts().winPanel.root->SetActive(false);

  EXPECT_TRUE(Sounds(s, audio.lose, [&] { LevelManager::Instance->GetResult(false); })) << "a lost customer";
}

}  // namespace
}  // namespace game
