#pragma once
// The game scene's global component: the art catalogue every customer is
// assembled from (face-part expression sets, heads, bodies, faces, noses,
// eyes, clothes), the customer name lists and hair colours, the love-star
// thresholds, the HUD's coin counter and love gauge, the vibration throttle,
// the back key and the banner advertisement.
//
// OnCreate claims Instance, fills `eyebrows`, `eyelids` and `mouths` from the
// numbered sets and asks for the banner; BeforeFirstTick shows the coin count and the
// love gauge; every tick advances the vibration timer and turns a back-key
// press into an "exit_game" interstitial. The scene builder assigns every
// reference and list.
//
// An expression set is indexed by step: 0 at the meter's empty end, the last
// at its full end, step 3 for a customer just assembled. Every set holds at
// least 4 sprites, and eyebrow and eyelid sets at least as many as the
// longest mouth set (the step is counted on the mouth set).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/Text.h"
#include "game/state/Instance.h"

namespace game {

using SpriteList = std::vector<std::shared_ptr<engine::Sprite>>;

class GameManager : public engine::Component {
 public:
  engine::Ref<engine::Text> coinText;
  /// A filled image: its fill amount shows the love percent.
  engine::Ref<engine::Image> loveImage;
  std::vector<std::string> womanNames;
  std::vector<std::string> manNames;
  /// HTML colour strings; each customer draws two different entries.
  std::vector<std::string> colors;
  std::vector<SpriteList> eyebrows;
  std::vector<SpriteList> eyelids;
  std::vector<SpriteList> mouths;
  SpriteList eyebrowsOne, eyebrowsTwo, eyebrowsThree, eyebrowsFour, eyebrowsFive, eyebrowsSix;
  SpriteList eyelidsOne, eyelidsTwo;
  /// Noses of skin tone 0 and of skin tone 1.
  SpriteList blackNoses;
  SpriteList yellowNoses;
  SpriteList mouthOne, mouthTwo, mouthThree, mouthFour;
  SpriteList eyes;
  /// Two per skin tone: index b + 2 x tone.
  SpriteList faces;
  /// Two per skin tone: index sex + 2 x tone.
  SpriteList bodys;
  /// The heads, indexed by skin tone.
  SpriteList otherfaces;
  SpriteList manCloths;
  SpriteList womanCloths;

  static inline SingleInstance<GameManager> Instance;
  /// Love-star thresholds. Index 13 is the single value 22502500 on purpose:
  /// the love level never passes 12, and stored photos are numbered by it.
  static inline const std::vector<std::int32_t> loveProgress = {
      0,    50,       100,  200,  300,   400,   500,   750,   1000,  1250,  1500,  1750,
      2000, 22502500, 3000, 3500, 4000,  4500,  5000,  5500,  6000,  6500,  7000,  7500,
      8000, 8500,     9000, 9500, 10000, 11000, 12000, 13000, 14000, 15000, 16000, 17000};
  /// Seconds since the last vibration; grows every frame tick.
  static inline float handheldTime = 0;

  void OnCreate() override;
  void BeforeFirstTick() override;
  void Tick() override;
  void OnDestroyed() override { Instance.Release(this); }

  /// The love level of the current love-star count: the index before the
  /// first threshold above it, or -1 when no threshold is above it.
  std::int32_t GetLoveNum() const;
  /// The love level GetLoveNum would give at `loveStar` stars.
  static std::int32_t LoveNumOf(std::int32_t loveStar);
  /// How far the count has come from its level's threshold towards the next, 0 to just under 1.
  float GetLovePercent() const;
  /// Shows the love percent on the love gauge.
  void ReFreshLove();
  /// Shows the coin count on the coin counter, in plain digits.
  void RefreshCoin();
  /// Vibrates at most once per half second, and only while vibration is on.
  static void Handeld();
};

}  // namespace game
