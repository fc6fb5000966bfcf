#pragma once
// A sound held in memory: interleaved 16-bit PCM, mono or stereo.
//
// Clips are immutable once made and shared by the sources that play them
// (std::shared_ptr<AudioClip>). The audio system uploads each clip to the
// device once, the first time a source plays it.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
 public:
  /// Loads a WAV file (RIFF, 16-bit PCM, 1 or 2 channels); nullptr with a
  /// log line when it cannot be read or is malformed.
  static std::shared_ptr<AudioClip> Load(const std::string& path);
  /// Reads WAV bytes; `name` is used in log lines. nullptr when malformed.
  static std::shared_ptr<AudioClip> Parse(std::span<const std::uint8_t> bytes, const std::string& name);
  /// A clip from interleaved samples; nullptr with a log line when the
  /// layout is invalid (no frames, channels not 1 or 2, a partial frame).
  static std::shared_ptr<AudioClip> FromSamples(std::vector<std::int16_t> samples, int channels, int sampleRate,
                                                std::string name);

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int sampleRate() const { return sampleRate_; }
  /// Interleaved samples, channels() per frame.
  std::span<const std::int16_t> samples() const { return samples_; }
  std::size_t frames() const { return samples_.size() / static_cast<std::size_t>(channels_); }
  /// Seconds at pitch 1.
  double length() const { return static_cast<double>(frames()) / sampleRate_; }
  /// Unique for the life of the process (not reused like addresses).
  std::uint64_t id() const { return id_; }

 private:
  AudioClip() = default;

  std::string name_;
  int channels_ = 1;
  int sampleRate_ = 0;
  std::vector<std::int16_t> samples_;
  std::uint64_t id_ = 0;
};

/// Encodes 16-bit PCM as a canonical WAV file (tools and test fixtures).
std::vector<std::uint8_t> EncodeWav(std::span<const std::int16_t> samples, int channels, int sampleRate);

}  // namespace engine
