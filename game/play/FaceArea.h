#pragma once
// Which expression set of the customer a face image shows.

namespace game {

enum class FaceArea { Eyebrow = 0, Eyelid = 1, Mouth = 2 };

}  // namespace game
