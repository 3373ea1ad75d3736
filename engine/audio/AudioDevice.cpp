#include "engine/audio/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>

namespace engine {

namespace {

constexpr int kChannels = 32;
constexpr int kMaxSameClip = 2;

struct DeviceState {
  bool open = false;
  int frequency = AudioClip::kSampleRate;
  int channels = 2;
  std::string driver = "none";
  // Resampled copies per clip and pitch (in hundredths), made on first play.
  std::map<std::pair<const AudioClip*, int>, Mix_Chunk*> chunks;
  // Bumped on every play of a channel, so a stale handle cannot stop the
  // next sound that reuses the channel.
  int generation[kChannels] = {};
};

DeviceState& state() {
  static DeviceState s;
  return s;
}

bool TryOpen(bool needDevices) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  // No output listed: opening would only fill the console with the sound
  // library's complaints before failing.
  if (needDevices && SDL_GetNumAudioDevices(0) == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  if (Mix_OpenAudio(AudioClip::kSampleRate, AUDIO_S16SYS, 2, 1024) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

// A chunk in the device's format: the clip resampled so that it plays
// 'pitch' times faster (and higher), duplicated to every channel.
Mix_Chunk* MakeChunk(const AudioClip& clip, float pitch) {
  const auto& in = clip.samples();
  if (in.empty()) return nullptr;
  const DeviceState& s = state();
  double step = static_cast<double>(pitch) * AudioClip::kSampleRate / s.frequency;
  auto frames = static_cast<size_t>(static_cast<double>(in.size()) / step);
  if (frames == 0) return nullptr;
  size_t bytes = frames * static_cast<size_t>(s.channels) * sizeof(int16_t);
  auto* out = static_cast<int16_t*>(SDL_malloc(bytes));
  if (!out) return nullptr;
  for (size_t f = 0; f < frames; ++f) {
    double at = static_cast<double>(f) * step;
    size_t i = static_cast<size_t>(at);
    double frac = at - static_cast<double>(i);
    double a = in[std::min(i, in.size() - 1)], b = in[std::min(i + 1, in.size() - 1)];
    auto v = static_cast<int16_t>(std::lround(a + (b - a) * frac));
    for (int c = 0; c < s.channels; ++c) out[f * static_cast<size_t>(s.channels) + static_cast<size_t>(c)] = v;
  }
  Mix_Chunk* chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(out), static_cast<Uint32>(bytes));
  if (!chunk) {
    SDL_free(out);
    return nullptr;
  }
  chunk->allocated = 1;  // Mix_FreeChunk frees the samples too
  return chunk;
}

}  // namespace

bool AudioDevice::Open() {
  DeviceState& s = state();
  if (s.open) return true;
  bool ok = TryOpen(true);
  if (!ok) {
    // No sound card (a server, a container): SDL's dummy driver keeps the
    // mixer running, silently.
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    ok = TryOpen(false);
  }
  if (!ok) {
    std::fprintf(stderr, "engine: no audio device (%s); running silent\n", SDL_GetError());
    return false;
  }
  Uint16 format = 0;
  Mix_QuerySpec(&s.frequency, &format, &s.channels);
  if (format != AUDIO_S16SYS) {
    std::fprintf(stderr, "engine: audio device format not supported; running silent\n");
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_AllocateChannels(kChannels);
  const char* driver = SDL_GetCurrentAudioDriver();
  s.driver = driver ? driver : "unknown";
  s.open = true;
  return true;
}

void AudioDevice::Close() {
  DeviceState& s = state();
  if (!s.open) return;
  Mix_HaltChannel(-1);
  for (auto& [key, chunk] : s.chunks) Mix_FreeChunk(chunk);
  s.chunks.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  s.open = false;
  s.driver = "none";
}

bool AudioDevice::isOpen() { return state().open; }

const std::string& AudioDevice::driverName() { return state().driver; }

int AudioDevice::Play(const AudioClip& clip, float pitch, float volume, bool loop) {
  DeviceState& s = state();
  if (!s.open) return -1;
  auto key = std::make_pair(&clip, static_cast<int>(std::lround(pitch * 100.0f)));
  Mix_Chunk*& chunk = s.chunks[key];
  if (!chunk) chunk = MakeChunk(clip, static_cast<float>(key.second) / 100.0f);
  if (!chunk) return -1;
  // A burst of one sound (a volley of shots) plays at most twice at once:
  // more would only add up past full scale.
  int same = 0;
  for (int c = 0; c < kChannels; ++c)
    if (Mix_Playing(c) && Mix_GetChunk(c) == chunk) ++same;
  if (same >= kMaxSameClip) return -1;
  int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  if (channel < 0 || channel >= kChannels) return -1;
  Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
  int generation = (s.generation[channel] + 1) & 0xffffff;
  s.generation[channel] = generation;
  return channel + kChannels * generation;
}

static bool Current(int handle) {
  if (!state().open || handle < 0) return false;
  int channel = handle % kChannels;
  return state().generation[channel] == handle / kChannels;
}

void AudioDevice::Stop(int handle) {
  if (Current(handle)) Mix_HaltChannel(handle % kChannels);
}

void AudioDevice::SetPaused(bool paused) {
  if (!state().open) return;
  if (paused)
    Mix_Pause(-1);
  else
    Mix_Resume(-1);
}

bool AudioDevice::IsPlaying(int handle) { return Current(handle) && Mix_Playing(handle % kChannels); }

}  // namespace engine
