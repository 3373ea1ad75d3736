/*
 * Makes sprites, either from a .png or by drawing a named shape. LoadSpriteAsset settles the
 * shape, colour and size from the JSON or the asset's name and hands them to Sprite::Draw, which
 * gets a signed distance function from ShapeByName and samples it at each pixel's centre. An
 * unknown name comes back as an empty function, then as a null texture, and ends as an AssetError.
 * The shapes are built by combining a few primitives with Union and Subtract.
 */
#include "engine/render/Sprite.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetLibrary.h"

namespace engine {

namespace {

// Signed distances (negative inside) in a square of side 1 centred on 0.
using Shape = std::function<float(Vec2)>;

float Circle(Vec2 p, float r) { return glm::length(p) - r; }
// The first term is the distance outside, the second the negative depth inside; one of them is
// always zero. For half sides of 0.5, (0.8, 0.9) gives length(0.3, 0.4) = 0.5 and (0.3, 0) gives
// -0.2.
float Box(Vec2 p, Vec2 half) {
  Vec2 d = glm::abs(p) - half;
  return glm::length(glm::max(d, Vec2(0.0f))) + std::min(std::max(d.x, d.y), 0.0f);
}
// The box is shrunk by r and grown back, so the outer size stays at half; r must not exceed the
// smaller half side.
float RoundBox(Vec2 p, Vec2 half, float r) { return Box(p, half - Vec2(r)) - r; }
// Clamping h to the ends gives round caps. The width is measured from the centre line, so the
// stroke is twice as thick, and a and b must differ or the division is 0 / 0.
float Segment(Vec2 p, Vec2 a, Vec2 b, float width) {
  Vec2 pa = p - a, ba = b - a;
  float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
  return glm::length(pa - ba * h) - width;
}
float Union(float a, float b) { return std::min(a, b); }
// Negating b turns it inside out, so the maximum keeps what is in a and not in b.
float Subtract(float a, float b) { return std::max(a, -b); }

float Speaker(Vec2 p) {
  float body = Box(p - Vec2(-0.22f, 0), Vec2(0.08f, 0.1f));
  // The cone: a trapezoid widening to the right.
  float t = std::clamp((p.x + 0.14f) / 0.16f, 0.0f, 1.0f);
  // Spans x from -0.14, where the body ends, to 0.02, while the half height grows from 0.1 to
  // 0.22.
  float cone = std::max(std::abs(p.x + 0.06f) - 0.08f, std::abs(p.y) - (0.1f + 0.12f * t));
  return Union(body, cone);
}

float Phone(Vec2 p) { return Subtract(RoundBox(p, {0.14f, 0.26f}, 0.04f), Box(p - Vec2(0, 0.02f), {0.09f, 0.18f})); }

// Returns an empty function for an unknown name. A new shape also belongs in the list of names in
// LoadSpriteAsset's error message.
Shape ShapeByName(const std::string& name) {
  if (name == "white") return [](Vec2 p) { return Box(p, Vec2(0.5f)); };
  if (name == "circle") return [](Vec2 p) { return Circle(p, 0.48f); };
  // The absolute value turns the disc into a band around its edge, here from radius 0.36 to 0.48.
  if (name == "ring") return [](Vec2 p) { return std::abs(Circle(p, 0.42f)) - 0.06f; };
  if (name == "panel") return [](Vec2 p) { return RoundBox(p, Vec2(0.48f), 0.12f); };
  if (name == "arrow")
    return [](Vec2 p) {
      float shaft = Box(p - Vec2(0, -0.12f), {0.1f, 0.25f});
      // The tip is at y 0.38 and the base at 0.08, where the half width is 0.3 / 1.2 = 0.25. The
      // shaft reaches up to 0.13, so the two overlap without a gap.
      float head = std::max(std::abs(p.x) * 1.2f + (p.y - 0.38f), -(p.y - 0.08f));
      return Union(shaft, head);
    };
  if (name == "sound_on")
    return [](Vec2 p) {
      // A ring of which only the part right of x = 0.1 is kept, leaving an arc.
      float waves = std::max(std::abs(Circle(p - Vec2(0.02f, 0), 0.22f)) - 0.03f, -(p.x - 0.1f));
      waves = Union(waves, std::max(std::abs(Circle(p - Vec2(0.02f, 0), 0.36f)) - 0.03f, -(p.x - 0.16f)));
      return Union(Speaker(p), waves);
    };
  if (name == "sound_off")
    return [](Vec2 p) {
      float cross = Union(Segment(p, {0.1f, -0.14f}, {0.38f, 0.14f}, 0.035f), Segment(p, {0.1f, 0.14f}, {0.38f, -0.14f}, 0.035f));
      return Union(Speaker(p), cross);
    };
  if (name == "vibration_on")
    return [](Vec2 p) {
      float lines = Union(Segment(p, {-0.28f, -0.15f}, {-0.28f, 0.15f}, 0.03f), Segment(p, {0.28f, -0.15f}, {0.28f, 0.15f}, 0.03f));
      return Union(Phone(p), lines);
    };
  if (name == "vibration_off")
    return [](Vec2 p) { return Union(Phone(p), Segment(p, {-0.32f, -0.32f}, {0.32f, 0.32f}, 0.035f)); };
  if (name == "iron" || name == "copper")
    return [](Vec2 p) {
      float a = std::atan2(p.y, p.x);
      // The radius wobbles with the angle and stays between 0.28 and 0.44. Both ores share this
      // outline and differ only in their default colour.
      return glm::length(p) - (0.36f + 0.05f * std::sin(a * 5.0f) + 0.03f * std::cos(a * 3.0f));
    };
  if (name == "iron_ingot" || name == "copper_ingot")
    return [](Vec2 p) {
      float t = std::clamp((p.y + 0.16f) / 0.32f, 0.0f, 1.0f);
      // The half width narrows from 0.42 at the bottom to 0.28 at the top.
      return std::max(std::abs(p.y) - 0.16f, std::abs(p.x) - (0.42f - 0.14f * t));
    };
  if (name == "chest_closed")
    return [](Vec2 p) {
      float body = RoundBox(p - Vec2(0, -0.1f), {0.4f, 0.22f}, 0.04f);
      float lid = RoundBox(p - Vec2(0, 0.2f), {0.4f, 0.1f}, 0.06f);
      float lock = Box(p - Vec2(0, 0.06f), {0.05f, 0.07f});
      return Subtract(Union(body, lid), lock);
    };
  if (name == "chest_open")
    return [](Vec2 p) {
      float body = RoundBox(p - Vec2(0, -0.1f), {0.4f, 0.22f}, 0.04f);
      // The lid stands tilted behind the box.
      Vec2 q = p - Vec2(0.05f, 0.3f);
      float c = 0.9659258f, s = 0.2588190f;  // 15 degrees
      // The sample point is turned by -15 degrees, which makes the lid appear turned by +15, its
      // right end up.
      float lid = RoundBox({c * q.x + s * q.y, -s * q.x + c * q.y}, {0.4f, 0.06f}, 0.04f);
      return Union(body, lid);
    };
  if (name == "gear")
    return [](Vec2 p) {
      float a = std::atan2(p.y, p.x);
      // cos(8a) peaks eight times a turn, giving eight teeth that reach from radius 0.34 out to
      // 0.44.
      float teeth = glm::length(p) - (0.34f + (std::cos(a * 8.0f) > 0.2f ? 0.1f : 0.0f));
      return Subtract(teeth, Circle(p, 0.12f));
    };
  return nullptr;
}

Vec4 DefaultColour(const std::string& shape) {
  if (shape == "iron") return {0.55f, 0.58f, 0.65f, 1};
  if (shape == "copper") return {0.85f, 0.45f, 0.2f, 1};
  if (shape == "iron_ingot") return {0.75f, 0.78f, 0.85f, 1};
  if (shape == "copper_ingot") return {0.95f, 0.55f, 0.25f, 1};
  if (shape == "chest_closed" || shape == "chest_open") return {0.85f, 0.6f, 0.2f, 1};
  return Vec4(1.0f);
}

Vec4 ReadColour(const Json& j) {
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) throw AssetError("color: expected [r, g, b] or [r, g, b, a]");
  Vec4 c(1.0f);
  for (size_t i = 0; i < j.size(); ++i) c[static_cast<int>(i)] = j[i].get<float>();
  return c;
}

std::shared_ptr<const Sprite> LoadSpriteAsset(const AssetSource& source) {
  std::string shape = source.name;
  // Alpha 0 stands for "no colour given": any colour that still has it after the JSON is read is
  // replaced by the shape's default.
  Vec4 colour(0.0f);
  int size = 128;
  if (!source.path.empty() && source.path.extension() == ".png") {
    auto texture = std::const_pointer_cast<Texture>(source.library->Load<Texture>(Json(source.content->Relative(source.path))));
    return std::make_shared<Sprite>(source.name, texture);
  }
  if (source.json) {
    const Json& j = *source.json;
    if (!j.is_object() || !j.contains("shape") || !j["shape"].is_string())
      throw AssetError("a sprite file is {\"shape\": name, \"color\": [r, g, b, a], \"size\": pixels}");
    shape = j["shape"].get<std::string>();
    if (j.contains("color")) colour = ReadColour(j["color"]);
    if (j.contains("size")) {
      if (!j["size"].is_number_integer() || j["size"].get<int>() < 4 || j["size"].get<int>() > 1024)
        throw AssetError("size: expected a whole number of pixels from 4 to 1024");
      size = j["size"].get<int>();
    }
  }
  if (colour.w == 0.0f) colour = DefaultColour(shape);
  auto texture = Sprite::Draw(shape, colour, size);
  if (!texture)
    throw AssetError("unknown sprite shape \"" + shape +
                     "\" (drawn: white, circle, ring, panel, arrow, sound_on, sound_off, vibration_on, vibration_off, "
                     "iron, copper, iron_ingot, copper_ingot, chest_closed, chest_open, gear)");
  return std::make_shared<Sprite>(source.name.empty() ? shape : source.name, texture);
}

}  // namespace

Sprite::Sprite(std::string name, TexturePtr texture) : Sprite(std::move(name), std::move(texture), {0, 0, 1, 1}) {}

// A null texture becomes the white one, so size() can rely on texture_ being set.
Sprite::Sprite(std::string name, TexturePtr texture, const Vec4& uvRect)
    : name_(std::move(name)), texture_(texture ? std::move(texture) : Texture::White()), uvRect_(uvRect) {}

// The size in pixels of the part shown: a 128 x 128 texture with the rectangle (0, 0, 0.5, 1)
// gives 64 x 128.
Vec2 Sprite::size() const {
  return Vec2(static_cast<float>(texture_->width()) * (uvRect_.z - uvRect_.x),
              static_cast<float>(texture_->height()) * (uvRect_.w - uvRect_.y));
}

std::shared_ptr<Texture> Sprite::Draw(const std::string& shapeName, const Vec4& colour, int size) {
  Shape shape = ShapeByName(shapeName);
  if (!shape) return nullptr;
  auto texture = std::make_shared<Texture>(shapeName, size, size);
  texture->repeat = false;
  const float pixel = 1.0f / static_cast<float>(size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Row 0 is the top of the picture; sprite y runs up.
      Vec2 p((static_cast<float>(x) + 0.5f) * pixel - 0.5f, 0.5f - (static_cast<float>(y) + 0.5f) * pixel);
      // Dividing by the pixel size measures the distance in pixels, which gives an edge one pixel
      // wide: alpha is full from half a pixel inside, half on the outline and zero from half a
      // pixel outside.
      float coverage = std::clamp(0.5f - shape(p) / pixel, 0.0f, 1.0f);
      texture->SetPixel(x, y, Vec4(Vec3(colour), colour.w * coverage));
    }
  return texture;
}

std::shared_ptr<const Sprite> Sprite::Load(const std::string& name, std::string& error) {
  return AssetLibrary::Instance().TryLoad<Sprite>(name, error);
}

// Both extensions arrive at the same loader, which tells them apart by the path.
BOTFORGE_REGISTER_ASSET_KIND(Sprite, "sprite", "sprites", ({".json", ".png"}), LoadSpriteAsset, true);

}  // namespace engine
