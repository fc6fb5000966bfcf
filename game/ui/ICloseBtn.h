#pragma once
// A fold-out button that can be told to close itself.

namespace game {

class ICloseBtn {
 public:
  virtual ~ICloseBtn() = default;
  /// Closes this fold-out button (it ends inactive).
  virtual void OnClose() = 0;
};

}  // namespace game
