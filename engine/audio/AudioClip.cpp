#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <random>

#include "engine/assets/AssetLibrary.h"

namespace engine {

namespace {

constexpr float kTau = 6.2831853f;

// Builds a clip as a float buffer of the given length, then converts it.
class Synth {
 public:
  explicit Synth(float seconds) : buffer_(static_cast<size_t>(seconds * AudioClip::kSampleRate), 0.0f) {}

  // A tone with an attack and an exponential decay; frequency may glide.
  void Tone(float start, float length, float fromHz, float toHz, float gain, float decay, int harmonics = 1) {
    size_t first = Index(start), count = static_cast<size_t>(length * AudioClip::kSampleRate);
    float phase = 0.0f;
    for (size_t i = 0; i < count && first + i < buffer_.size(); ++i) {
      float t = static_cast<float>(i) / AudioClip::kSampleRate;
      float hz = fromHz + (toHz - fromHz) * (t / length);
      phase += kTau * hz / AudioClip::kSampleRate;
      float s = 0.0f;
      for (int h = 1; h <= harmonics; ++h) s += std::sin(phase * static_cast<float>(h)) / static_cast<float>(h * h);
      float envelope = std::min(1.0f, t / 0.005f) * std::exp(-t * decay) * std::min(1.0f, (length - t) / 0.01f);
      buffer_[first + i] += s * gain * envelope;
    }
  }

  // Filtered noise burst (a pick striking rock).
  void Noise(float start, float length, float gain, float decay, float smoothing, uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> white(-1.0f, 1.0f);
    size_t first = Index(start), count = static_cast<size_t>(length * AudioClip::kSampleRate);
    float low = 0.0f;
    for (size_t i = 0; i < count && first + i < buffer_.size(); ++i) {
      float t = static_cast<float>(i) / AudioClip::kSampleRate;
      low += (white(random) - low) * smoothing;
      buffer_[first + i] += low * gain * std::exp(-t * decay);
    }
  }

  // Scaled so the loudest sample is at most ceiling: feedback sounds stay
  // low enough that several at once and the music never clip.
  std::vector<int16_t> Samples(float ceiling = 0.9f) const {
    float peak = 0.0f;
    for (float s : buffer_) peak = std::max(peak, std::abs(s));
    float scale = peak > ceiling ? ceiling / peak : 1.0f;
    std::vector<int16_t> out(buffer_.size());
    for (size_t i = 0; i < buffer_.size(); ++i) out[i] = static_cast<int16_t>(std::lround(buffer_[i] * scale * 32767.0f));
    return out;
  }

 private:
  size_t Index(float seconds) const { return static_cast<size_t>(std::max(seconds, 0.0f) * AudioClip::kSampleRate); }
  std::vector<float> buffer_;
};

float Note(int semitonesFromA4) { return 440.0f * std::pow(2.0f, static_cast<float>(semitonesFromA4) / 12.0f); }

std::vector<int16_t> Music() {
  // Eight bars of a bright loop: bass, chords and a plucked melody at 120 bpm.
  const float beat = 0.5f;
  Synth s(16 * beat * 2);
  const int roots[4] = {-9, -4, -7, -2};  // C, F, D minor, G below A4
  for (int bar = 0; bar < 8; ++bar) {
    int root = roots[bar % 4];
    float t0 = static_cast<float>(bar) * 4 * beat;
    for (int b = 0; b < 4; ++b) s.Tone(t0 + static_cast<float>(b) * beat, beat * 0.9f, Note(root - 24), Note(root - 24), 0.22f, 3.0f, 3);
    for (int n : {0, 4, 7}) s.Tone(t0, 4 * beat, Note(root + n - 12), Note(root + n - 12), 0.05f, 0.6f, 2);
    const int melody[8] = {12, 7, 9, 7, 4, 7, 12, 14};
    for (int k = 0; k < 8; ++k)
      if ((bar + k) % 3 != 2)
        s.Tone(t0 + static_cast<float>(k) * beat / 2, beat / 2, Note(root + melody[k]), Note(root + melody[k]), 0.08f, 6.0f, 2);
  }
  return s.Samples(0.3f);
}

// Short answers to what the player did; each peaks at a quarter of full
// scale, so four at once still fit.
std::vector<int16_t> Feedback(const std::string& name) {
  constexpr float kCeiling = 0.25f;
  if (name == "pickup") {  // a bright rising blip
    Synth s(0.1f);
    s.Tone(0, 0.1f, 660, 1320, 0.5f, 20.0f, 2);
    return s.Samples(kCeiling);
  }
  if (name == "drop") {  // a soft falling thud
    Synth s(0.14f);
    s.Tone(0, 0.14f, 420, 180, 0.6f, 24.0f, 3);
    s.Noise(0, 0.05f, 0.2f, 60.0f, 0.2f, 3);
    return s.Samples(kCeiling);
  }
  if (name == "furnace") {  // two bell notes: an ingot is ready
    Synth s(0.5f);
    s.Tone(0, 0.5f, Note(7), Note(7), 0.4f, 7.0f, 3);
    s.Tone(0.09f, 0.41f, Note(14), Note(14), 0.35f, 7.0f, 3);
    return s.Samples(kCeiling);
  }
  if (name == "robot") {  // a three-note fanfare
    Synth s(0.6f);
    for (int i = 0; i < 3; ++i)
      s.Tone(0.08f * static_cast<float>(i), 0.6f - 0.08f * static_cast<float>(i), Note(3 + 4 * i), Note(3 + 4 * i), 0.35f, 6.0f, 3);
    return s.Samples(kCeiling);
  }
  if (name == "hit") {  // a metallic knock
    Synth s(0.12f);
    s.Noise(0, 0.12f, 0.8f, 40.0f, 0.6f, 11);
    s.Tone(0, 0.1f, 900, 600, 0.4f, 35.0f, 4);
    return s.Samples(kCeiling);
  }
  if (name == "partlost") {  // a clank falling away
    Synth s(0.35f);
    s.Tone(0, 0.35f, 700, 140, 0.5f, 9.0f, 4);
    s.Noise(0, 0.2f, 0.4f, 20.0f, 0.5f, 5);
    return s.Samples(kCeiling);
  }
  if (name == "seized") {  // a rising arpeggio and a held chord
    Synth s(1.1f);
    const int notes[4] = {0, 4, 7, 12};
    for (int i = 0; i < 4; ++i) s.Tone(0.1f * static_cast<float>(i), 1.1f - 0.1f * static_cast<float>(i), Note(notes[i]), Note(notes[i]), 0.3f, 3.0f, 3);
    return s.Samples(kCeiling);
  }
  if (name == "unlock") {  // a sweep up with a sparkle
    Synth s(0.55f);
    s.Tone(0, 0.4f, 300, 1200, 0.4f, 4.0f, 2);
    s.Tone(0.3f, 0.25f, 2000, 2400, 0.2f, 12.0f);
    return s.Samples(kCeiling);
  }
  if (name == "chestfill") {  // a wooden creak opening
    Synth s(0.3f);
    s.Tone(0, 0.3f, 220, 330, 0.5f, 6.0f, 5);
    return s.Samples(kCeiling);
  }
  if (name == "lottery") {  // a short tick of the draw
    Synth s(0.07f);
    s.Tone(0, 0.07f, 1800, 1500, 0.4f, 50.0f);
    return s.Samples(kCeiling);
  }
  return {};
}

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<int16_t> samples) : name_(std::move(name)), samples_(std::move(samples)) {}

std::shared_ptr<AudioClip> AudioClip::Synthesize(const std::string& name) {
  std::vector<int16_t> samples;
  if (name == "dig") {
    Synth s(0.25f);
    s.Noise(0, 0.25f, 0.9f, 28.0f, 0.35f, 7);
    s.Tone(0, 0.2f, 180, 90, 0.6f, 22.0f, 2);
    samples = s.Samples(0.4f);
  } else if (name == "victory") {
    Synth s(1.6f);
    const int notes[4] = {3, 7, 10, 15};  // C E G C
    for (int i = 0; i < 4; ++i) s.Tone(0.15f * static_cast<float>(i), 1.6f - 0.15f * static_cast<float>(i), Note(notes[i]), Note(notes[i]), 0.35f, 2.5f, 3);
    samples = s.Samples(0.45f);
  } else if (name == "music") {
    samples = Music();
  } else if (name == "click") {
    Synth s(0.06f);
    s.Tone(0, 0.06f, 1200, 900, 0.5f, 60.0f);
    samples = s.Samples(0.25f);
  } else if (name == "shot") {
    Synth s(0.18f);
    s.Tone(0, 0.18f, 1400, 300, 0.5f, 14.0f, 2);
    samples = s.Samples(0.25f);
  } else if (name == "pop") {
    Synth s(0.12f);
    s.Tone(0, 0.12f, 500, 900, 0.5f, 25.0f);
    samples = s.Samples(0.25f);
  } else if (!(samples = Feedback(name)).empty()) {
  } else {
    return nullptr;
  }
  return std::make_shared<AudioClip>(name, std::move(samples));
}

namespace {

std::shared_ptr<const AudioClip> LoadClipAsset(const AssetSource& source) {
  if (source.path.empty()) {
    auto clip = AudioClip::Synthesize(source.name);
    if (!clip) throw AssetError("unknown sound \"" + source.name + "\" (synthesized: dig, victory, music, click, shot, pop, pickup, drop, furnace, robot, hit, partlost, seized, unlock, chestfill, lottery)");
    return clip;
  }
  std::vector<uint8_t> bytes = source.ReadBytes();
  SDL_AudioSpec spec;
  Uint8* data = nullptr;
  Uint32 length = 0;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!SDL_LoadWAV_RW(rw, 1, &spec, &data, &length)) throw AssetError(std::string("not a readable WAV file: ") + SDL_GetError());
  // Convert to the clip format: mono, 16 bit, 44.1 kHz.
  SDL_AudioCVT cvt;
  std::vector<int16_t> samples;
  if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, 1, AudioClip::kSampleRate) < 0) {
    SDL_FreeWAV(data);
    throw AssetError(std::string("unsupported WAV format: ") + SDL_GetError());
  }
  std::vector<uint8_t> work(static_cast<size_t>(length) * static_cast<size_t>(std::max(cvt.len_mult, 1)));
  std::copy(data, data + length, work.begin());
  SDL_FreeWAV(data);
  cvt.buf = work.data();
  cvt.len = static_cast<int>(length);
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) throw AssetError(std::string("cannot convert WAV: ") + SDL_GetError());
  int bytesOut = cvt.needed ? cvt.len_cvt : static_cast<int>(length);
  samples.resize(static_cast<size_t>(bytesOut) / 2);
  std::memcpy(samples.data(), work.data(), samples.size() * 2);
  return std::make_shared<AudioClip>(source.name, std::move(samples));
}

}  // namespace

std::shared_ptr<const AudioClip> AudioClip::Load(const std::string& name, std::string& error) {
  return AssetLibrary::Instance().TryLoad<AudioClip>(name, error);
}

BOTFORGE_REGISTER_ASSET_KIND(AudioClip, "sound", "sounds", ({".wav"}), LoadClipAsset, true);

}  // namespace engine
