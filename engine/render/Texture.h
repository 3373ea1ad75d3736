// Texture: RGBA8 pixels kept on the CPU. The GL renderer uploads each texture
// once and re-uploads it only when its version changes, so textures made or
// edited at run time (generated icons, flags) need no GL code.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

class Texture {
 public:
  Texture(std::string name, int width, int height);

  const std::string& name() const { return name_; }
  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  uint64_t version() const { return version_; }

  // Wrap mode: repeat (for scrolling belts) or clamp (for sprites).
  bool repeat = true;
  bool smooth = true;

  Vec4 GetPixel(int x, int y) const;
  void SetPixel(int x, int y, const Vec4& rgba);
  void Fill(const Vec4& rgba);
  // Bulk writes go straight to the RGBA bytes; call Touch() after them.
  uint8_t* data() { return pixels_.data(); }
  void Touch() { ++version_; }

  // A 1x1 white texture, the stand-in for a material without one.
  static std::shared_ptr<const Texture> White();
  // Reads a PNG; nullptr and a message in error when it cannot.
  static std::shared_ptr<Texture> LoadPng(const std::string& path, std::string& error);
  // Textures the project makes itself: "checker", "stripes", "noise", "white".
  static std::shared_ptr<Texture> Generate(const std::string& kind, int size = 64);

 private:
  std::string name_;
  int width_;
  int height_;
  std::vector<uint8_t> pixels_;
  uint64_t version_ = 1;
};

using TexturePtr = std::shared_ptr<const Texture>;

}  // namespace engine
