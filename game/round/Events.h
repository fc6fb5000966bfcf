#pragma once
// The round's events: plain synchronous notifications that play raises and
// the panels and the level flow subscribe to. Raising one calls its handlers
// there and then, in subscription order, so a handler runs at the moment the
// raiser's own code would have called it.

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "game/state/GameStatics.h"

namespace game::round {

/// A list of handlers, each subscribed by an owner component. A handler whose
/// owner is gone is skipped; handlers may subscribe and unsubscribe while the
/// event is raised (the change counts from the next raise).
template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  /// Adds a handler; the owner unsubscribes before it goes (or is skipped once gone).
  void Subscribe(const engine::Component& owner, Handler handler) {
    entries_.push_back({&owner, owner.LivenessToken(), std::move(handler)});
  }
  /// Removes every handler of the owner.
  void Unsubscribe(const engine::Component& owner) {
    std::erase_if(entries_, [&](const Entry& e) { return e.owner == &owner; });
  }
  /// Calls every handler subscribed now.
  void Raise(Args... args) const {
    if (entries_.empty()) return;
    const std::vector<Entry> snapshot = entries_;
    for (const Entry& e : snapshot)
      if (!e.alive.expired()) e.handler(args...);
  }
  /// True when no live owner listens.
  bool empty() const {
    for (const Entry& e : entries_)
      if (!e.alive.expired()) return false;
    return true;
  }
  void Clear() { entries_.clear(); }

 private:
  struct Entry {
    const engine::Component* owner;
    std::weak_ptr<char> alive;
    Handler handler;
  };
  std::vector<Entry> entries_;
};

/// A new customer is being set up (before its assembly draws anything).
inline Event<> customerSetUp;
/// The first marker of a customer flies: the haircut has begun.
inline Event<> firstCut;
/// The clipper touched a hair dot, which is cut next.
inline Event<> cut;
/// The meter judged the haircut (true: a win). Raised once per customer.
inline Event<bool> result;
/// A collectible coin is on screen (its component).
inline Event<engine::Component&> coinShown;
/// The player left the win panel: the next customer is wanted.
inline Event<> winPanelLeft;

inline StaticReset resetEvents{[] {
  customerSetUp.Clear();
  firstCut.Clear();
  cut.Clear();
  result.Clear();
  coinShown.Clear();
  winPanelLeft.Clear();
}};

}  // namespace game::round
