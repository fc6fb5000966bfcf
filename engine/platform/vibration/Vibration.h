#pragma once
// The vibration seam. Game code calls vibration::Vibrate(); the backend that
// runs it is the platform's (Android adds one later). On the desktop the
// default backend records each call and writes a log line. Tests install
// their own with ScopedVibrator. Main thread only.

#include <cstdint>

namespace engine::vibration {

/// A device that can vibrate.
class Vibrator {
 public:
  virtual ~Vibrator() = default;
  /// The platform's default short vibration.
  virtual void Vibrate() = 0;
};

/// The desktop backend: counts the calls and logs "vibrate".
class DesktopVibrator : public Vibrator {
 public:
  void Vibrate() override;
  /// Calls so far.
  std::uint64_t count() const { return count_; }

 private:
  std::uint64_t count_ = 0;
};

/// The backend in use: the installed one, else the process's desktop backend.
Vibrator& Current();
/// The process's desktop backend (what Current() is when nothing is installed).
DesktopVibrator& Desktop();
/// Installs a backend, not owned (nullptr: back to the desktop one); returns the previous one.
Vibrator* Install(Vibrator* vibrator);
/// Vibrates through the current backend.
inline void Vibrate() { Current().Vibrate(); }

/// Installs a backend for its own lifetime, then restores the previous one.
class ScopedVibrator {
 public:
  explicit ScopedVibrator(Vibrator& vibrator) : previous_(Install(&vibrator)) {}
  ~ScopedVibrator() { Install(previous_); }
  ScopedVibrator(const ScopedVibrator&) = delete;
  ScopedVibrator& operator=(const ScopedVibrator&) = delete;

 private:
  Vibrator* previous_;
};

}  // namespace engine::vibration
