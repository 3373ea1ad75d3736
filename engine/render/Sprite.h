// Sprite: a rectangle of a texture drawn by UI images. Sprites are loaded by
// name from content/sprites/: a PNG, or a JSON description of a shape the
// project draws itself (circle, rounded panel, ring, icons).
#pragma once
#include <memory>
#include <string>

#include "engine/math/Math.h"
#include "engine/render/Texture.h"

namespace engine {

class Sprite {
 public:
  Sprite(std::string name, TexturePtr texture);
  Sprite(std::string name, TexturePtr texture, const Vec4& uvRect);

  const std::string& name() const { return name_; }
  const TexturePtr& texture() const { return texture_; }
  // (u0, v0, u1, v1) inside the texture.
  const Vec4& uvRect() const { return uvRect_; }
  // Size in pixels of the sprite's part of the texture.
  Vec2 size() const;

  // content/sprites/<name>.png or <name>.json (cached); nullptr and a message
  // in error when unknown.
  static std::shared_ptr<const Sprite> Load(const std::string& name, std::string& error);
  // Shapes the project draws: "circle", "ring", "panel", "white", "arrow",
  // "pickaxe", "sound_on", "sound_off", "vibration_on", "vibration_off",
  // "iron", "copper", "iron_ingot", "copper_ingot", "chest_closed", "chest_open", "gear".
  static std::shared_ptr<Texture> Draw(const std::string& shape, const Vec4& colour, int size);

 private:
  std::string name_;
  TexturePtr texture_;
  Vec4 uvRect_{0.0f, 0.0f, 1.0f, 1.0f};
};

using SpritePtr = std::shared_ptr<const Sprite>;

}  // namespace engine
