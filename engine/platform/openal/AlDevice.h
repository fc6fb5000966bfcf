#pragma once
// An OpenAL Soft output device with one context, seen through plain ids so
// that no AL type leaks out of this folder.
//
// Two kinds: the default output device (what the player hears; with
// ALSOFT_DRIVERS=null it is the null backend, which plays to nowhere in real
// time) and a loopback device (ALC_SOFT_loopback) that mixes only when asked,
// into stereo float frames a test can measure.
//
// Gain above 1 is real: with AL_SOFT_gain_clamp_ex every voice's AL_MAX_GAIN
// is raised to the implementation's limit; without it the listener gets a
// fixed headroom gain and voices are scaled down by it, so 1.5 is still louder
// than 1 on any implementation.
//
// Main thread only. Every call makes this device's context current first, so
// several devices may live at once (tests).

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace engine::openal {

/// A sample buffer on the device; 0 is no buffer.
using BufferId = std::uint32_t;
/// A playing voice (an AL source); 0 is no voice.
using VoiceId = std::uint32_t;

struct LoopbackOptions {
  int sampleRate = 48000;
  /// Off: use the listener-headroom path even when the extension is present.
  bool useGainClampExtension = true;
};

class Device {
 public:
  /// Opens the default output device; nullptr (with a log line) when none opens.
  static std::unique_ptr<Device> OpenDefault();
  /// Opens a loopback device that renders stereo float frames on request;
  /// nullptr (with a log line) when the extension or format is missing.
  static std::unique_ptr<Device> OpenLoopback(LoopbackOptions options = {});

  ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  /// The device's name as OpenAL reports it.
  const std::string& name() const { return name_; }
  bool loopback() const { return loopback_; }
  /// Output frames per second.
  int sampleRate() const { return sampleRate_; }
  /// The highest voice gain that is honoured (gains above it are clamped).
  float maxGain() const { return maxGain_; }
  /// True when gains above 1 come from AL_SOFT_gain_clamp_ex.
  bool usesGainClampExtension() const { return gainClampExt_; }

  /// Mixes `out.size() / 2` stereo frames into `out` (interleaved L R);
  /// loopback devices only, zeros elsewhere.
  void Render(std::span<float> out);

  /// Uploads interleaved 16-bit PCM (1 or 2 channels); 0 with a log line on failure.
  BufferId CreateBuffer(std::span<const std::int16_t> samples, int channels, int sampleRate);
  /// Frees a buffer; no voice may still hold it.
  void DeleteBuffer(BufferId buffer);

  /// A new stopped voice, non-positional (no distance or panning); 0 with a
  /// log line when the device has no voices left.
  VoiceId CreateVoice();
  /// Stops and frees a voice.
  void DeleteVoice(VoiceId voice);
  /// Binds a buffer (0: none) to a voice, stopping it first.
  void SetBuffer(VoiceId voice, BufferId buffer);
  /// Sets the voice's gain (1 = the clip as recorded; clamped to [0, maxGain]).
  void SetGain(VoiceId voice, float gain);
  /// Sets the voice's playback-rate factor (> 0).
  void SetPitch(VoiceId voice, float pitch);
  /// Plays the voice's buffer from its beginning (also when already playing).
  void Play(VoiceId voice);
  /// Stops the voice and rewinds it.
  void Stop(VoiceId voice);
  /// True while the voice is playing.
  bool IsPlaying(VoiceId voice) const;
  /// Holds a playing voice where it is; Play then goes on from there.
  void Pause(VoiceId voice);

 private:
  struct Handles;
  Device();
  /// Creates the context and reads the gain limit; false on failure.
  bool Init(const int* attributes, bool useGainClampExtension);
  void Bind() const;

  std::unique_ptr<Handles> handles_;
  std::string name_;
  bool loopback_ = false;
  int sampleRate_ = 0;
  float maxGain_ = 1;
  float gainScale_ = 1;  // voice gain = requested gain * gainScale_
  bool gainClampExt_ = false;
};

}  // namespace engine::openal
