#pragma once
// The collection screen. For now only its open flag, which the clipper
// controller reads; the screen itself comes with the collection.

namespace game {

class ScheduleManager {
 public:
  /// True while the collection screen is shown; the clipper ignores the pointer meanwhile.
  static inline bool isSchedule = false;
};

}  // namespace game
