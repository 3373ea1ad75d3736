/*
 * Builds RGBA textures from PNG data or from arithmetic patterns, and gives bounds-checked pixel
 * access to them. An asset with a path is decoded by stb_image; one without is generated from its
 * name. Colours are floats from 0 to 1 at the interface and bytes in storage, and SetPixel and
 * Fill raise the version so that a change can be noticed.
 */
#include "engine/render/Texture.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>

#include "engine/assets/AssetLibrary.h"

namespace engine {

namespace {

// Clamping comes first because a value outside 0 to 1 would not fit a byte; 0.5 gives 127.5, which
// rounds to 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Value noise on a wrapping lattice, so the texture tiles without seams.
float LatticeValue(int x, int y, int period) {
  // The second modulo is for negative coordinates: with period 8, -1 % 8 is -1, and adding 8 gives
  // 7.
  x = ((x % period) + period) % period;
  y = ((y % period) + period) % period;
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

// Blends the four lattice values around the point, with weights eased to a zero slope at the
// lattice lines so that no creases show there.
float SmoothNoise(float x, float y, int period) {
  int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  float a = LatticeValue(x0, y0, period), b = LatticeValue(x0 + 1, y0, period);
  float c = LatticeValue(x0, y0 + 1, period), d = LatticeValue(x0 + 1, y0 + 1, period);
  return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

std::shared_ptr<const Texture> LoadTextureAsset(const AssetSource& source) {
  if (source.path.empty()) {
    auto generated = Texture::Generate(source.name);
    if (!generated) throw AssetError("unknown texture \"" + source.name + "\" (built in: checker, stripes, noise, white)");
    return generated;
  }
  std::vector<uint8_t> bytes = source.ReadBytes();
  int w = 0, h = 0, n = 0;
  // The last argument makes stb_image return four channels whatever the file holds, so the loop
  // below can step by 4.
  uint8_t* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
  if (!data) throw AssetError(std::string("not a readable PNG: ") + stbi_failure_reason());
  auto texture = std::make_shared<Texture>(source.name, w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = data + (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
      texture->SetPixel(x, y, Vec4(p[0], p[1], p[2], p[3]) / 255.0f);
    }
  stbi_image_free(data);
  return texture;
}

}  // namespace

// Sizes below 1 become 1, and every byte starts at 255, which is opaque white.
Texture::Texture(std::string name, int width, int height)
    : name_(std::move(name)),
      width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 255) {}

Vec4 Texture::GetPixel(int x, int y) const {
  // Reads outside the texture give transparent black; they do not wrap, even when repeat is set.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Vec4(0.0f);
  const uint8_t* p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
  return Vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

void Texture::SetPixel(int x, int y, const Vec4& rgba) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
  for (int i = 0; i < 4; ++i) p[i] = ToByte(rgba[i]);
  ++version_;
}

void Texture::Fill(const Vec4& rgba) {
  for (size_t i = 0; i < pixels_.size(); i += 4)
    for (int c = 0; c < 4; ++c) pixels_[i + static_cast<size_t>(c)] = ToByte(rgba[c]);
  ++version_;
}

std::shared_ptr<const Texture> Texture::White() {
  static const std::shared_ptr<const Texture> white = [] {
    auto t = std::make_shared<Texture>("white", 1, 1);
    t->Fill(Vec4(1.0f));
    return t;
  }();
  return white;
}

std::shared_ptr<Texture> Texture::LoadPng(const std::string& path, std::string& error) {
  int w = 0, h = 0, n = 0;
  uint8_t* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (!data) {
    error = path + ": " + stbi_failure_reason();
    return nullptr;
  }
  auto texture = std::make_shared<Texture>(path, w, h);
  // The decoded rows are already packed RGBA, so they are copied whole. The version can stay at 1
  // because no caller has seen this texture yet.
  std::copy(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4, texture->pixels_.begin());
  stbi_image_free(data);
  return texture;
}

std::shared_ptr<Texture> Texture::Generate(const std::string& kind, int size) {
  auto t = std::make_shared<Texture>(kind, size, size);
  const float s = static_cast<float>(size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float v = 1.0f;
      if (kind == "checker") {
        // With size 64 a square is 8 pixels wide: pixel (8, 0) gives 1 + 0, which is odd, so 1.0,
        // while (0, 0) gives 0.75.
        v = ((x * 8 / size) + (y * 8 / size)) % 2 ? 1.0f : 0.75f;
      } else if (kind == "stripes") {
        // Diagonal bands that scroll visibly on a belt.
        v = (((x + y) * 8 / size) % 2) ? 1.0f : 0.55f;
      } else if (kind == "noise") {
        float fx = static_cast<float>(x) / s * 8.0f, fy = static_cast<float>(y) / s * 8.0f;
        // The weights add up to 1, which keeps v in range. Doubling both frequency and period
        // makes the finer layer wrap at the same edge as the coarse one.
        v = 0.6f * SmoothNoise(fx, fy, 8) + 0.4f * SmoothNoise(fx * 2, fy * 2, 16);
      } else if (kind != "white") {
        return nullptr;
      }
      t->SetPixel(x, y, Vec4(v, v, v, 1.0f));
    }
  return t;
}

BOTFORGE_REGISTER_ASSET_KIND(Texture, "texture", "sprites", ({".png"}), LoadTextureAsset, true);

}  // namespace engine
