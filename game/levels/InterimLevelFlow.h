#pragma once
// Stands in for the level loop until LevelManager owns it: places a customer
// when the game scene starts, takes each customer's result, logs it and
// brings the next one, so that play goes on.
//
// The customer comes from "Human(Next)" outside the tutorial and from
// "Human(Next)" + leveldotNum in it. The first one stands in place at once;
// later ones slide in from the right over 1 s while the old one slides out to
// the left, and play begins (isOver cleared; a tutorial customer's hint
// shown) when the new one has arrived. The clipper is hidden at each result,
// so that the customers sliding past it lose no hair; a touch brings it back. A win first cuts the remaining true
// hair into the meter, then, after 1 s, moves the position on in memory (the
// next customer of the level; after the VIP the next level); nothing is
// saved here. A loss brings a new customer for the same position after 2 s.
// The level label shows the position: "Level    N", "VIP" or the tutorial's
// title.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Text.h"

namespace game {

class InterimLevelFlow : public engine::Component {
 public:
  /// Seconds a customer takes to slide in or out.
  static constexpr float kExchangeSeconds = 1;
  /// Seconds between a result and the next customer.
  static constexpr float kAfterWinSeconds = 1;
  static constexpr float kAfterLossSeconds = 2;

  /// Where customers stand: an object stretched over the canvas.
  engine::Ref<engine::SceneObject> customers;
  /// The level label.
  engine::Ref<engine::Text> levelText;

  /// Takes over the results and places the first customer.
  void Start() override;
  void OnDestroy() override;

  /// The resource path of the customer for the current position.
  static std::string TemplatePath();
  /// The level label's text for the current position.
  static std::string LevelLabel();

 private:
  void OnResult(bool win);
  engine::Routine Next(bool win);
  void Exchange(float seconds);

  engine::Ref<engine::SceneObject> current_;
};

}  // namespace game
