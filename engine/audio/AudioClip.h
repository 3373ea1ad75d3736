// AudioClip: mono 16-bit samples at 44.1 kHz. Clips are loaded by name: a
// WAV file content/sounds/<name>.wav, else one of the clips the project
// synthesizes ("dig", "victory", "music", "click", "shot", "pop").
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
 public:
  static constexpr int kSampleRate = 44100;

  AudioClip(std::string name, std::vector<int16_t> samples);
  const std::string& name() const { return name_; }
  const std::vector<int16_t>& samples() const { return samples_; }
  float length() const { return static_cast<float>(samples_.size()) / kSampleRate; }

  // nullptr and a message in error when the name is unknown or the file bad.
  static std::shared_ptr<const AudioClip> Load(const std::string& name, std::string& error);
  static std::shared_ptr<AudioClip> Synthesize(const std::string& name);

 private:
  std::string name_;
  std::vector<int16_t> samples_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
