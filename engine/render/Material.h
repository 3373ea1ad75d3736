// Material: how a surface is drawn: a shader name and named float, colour and
// texture properties, plus the offset and scale of the main texture.
//
// Materials are shared: every renderer that names the same material file uses
// one instance, so changing it (a scrolling belt) changes them all. A renderer
// makes its own copies on first request (MeshRenderer::material()), so that
// one object can change colour or dissolve while the others stay as they are.
//
// Properties the shaders read:
//   "_BaseColor"  colour (default white)
//   "_MainTex"    texture, tinted by _BaseColor, shifted by mainTextureOffset
//   "_Dissolve"   float 0..1: 0 solid; higher values eat the surface away
//                 along a noise pattern, with a glowing rim ("_EdgeColor",
//                 "_EdgeWidth")
//   "_Emission"   colour added unlit (furnace glow, bullets)
#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/math/Math.h"
#include "engine/render/Texture.h"

namespace engine {

class Material {
 public:
  Material();
  explicit Material(std::string name, std::string shader = "lit");
  // A new material with the same shader and properties.
  Material(const Material& source) = default;
  Material& operator=(const Material&) = default;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // "lit" (default), "unlit" (flat colour, for UI and lines), "particle" (additive).
  const std::string& shader() const { return shader_; }
  void SetShader(std::string shader);

  bool HasProperty(std::string_view property) const;
  bool HasFloat(std::string_view property) const;
  bool HasColor(std::string_view property) const;
  bool HasTexture(std::string_view property) const;

  float GetFloat(std::string_view property) const;  // 0 if unset
  void SetFloat(std::string_view property, float value);
  Vec4 GetColor(std::string_view property) const;  // white if unset
  void SetColor(std::string_view property, const Vec4& value);
  TexturePtr GetTexture(std::string_view property) const;  // nullptr if unset
  void SetTexture(std::string_view property, TexturePtr texture);

  // Shorthands for "_BaseColor" and "_MainTex".
  Vec4 color() const { return GetColor("_BaseColor"); }
  void SetColor(const Vec4& value) { SetColor("_BaseColor", value); }
  TexturePtr mainTexture() const { return GetTexture("_MainTex"); }
  void SetMainTexture(TexturePtr texture) { SetTexture("_MainTex", std::move(texture)); }
  Vec2 mainTextureOffset() const { return mainTextureOffset_; }
  void SetMainTextureOffset(const Vec2& offset);
  Vec2 mainTextureScale() const { return mainTextureScale_; }
  void SetMainTextureScale(const Vec2& scale);

  const std::map<std::string, float, std::less<>>& floats() const { return floats_; }
  const std::map<std::string, Vec4, std::less<>>& colors() const { return colors_; }
  const std::map<std::string, TexturePtr, std::less<>>& textures() const { return textures_; }

  // Bumped by every change.
  uint64_t version() const { return version_; }
  // Equal for materials that draw the same (the renderer batches copies that
  // have not diverged, such as the parts of two healthy robots).
  uint64_t contentHash() const;
  // What the material looks like now, for dumps: shader, colours, floats
  // (dissolve among them), texture offset and scale, written into out.
  void WriteState(nlohmann::json& out) const;

  // The shared material content/materials/<name>.json (cached), or a clear
  // error: nullptr with the reason in error.
  static std::shared_ptr<Material> Load(const std::string& name, std::string& error);
  // As above; an unknown name gives a magenta stand-in and one message on stderr.
  static std::shared_ptr<Material> Load(const std::string& name);
  // Reads a material description (the JSON of a material file).
  static std::shared_ptr<Material> FromJson(const std::string& name, const std::string& json, std::string& error);

 private:
  std::string name_;
  std::string shader_ = "lit";
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, Vec4, std::less<>> colors_;
  std::map<std::string, TexturePtr, std::less<>> textures_;
  Vec2 mainTextureOffset_{0.0f};
  Vec2 mainTextureScale_{1.0f};
  uint64_t version_ = 1;
  mutable uint64_t hashedVersion_ = 0;
  mutable uint64_t hash_ = 0;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine

