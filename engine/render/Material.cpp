/*
 * Reads materials from JSON, keeps their named floats, colours and textures, and hashes their
 * content. File loads and FromJson both go through ReadMaterial, which applies each key with the
 * public setters and throws AssetError on the first bad one. The setters shown here raise
 * version_, and contentHash compares that number with the one it last hashed to decide whether its
 * cached result still holds. Code that changes hashed state must therefore raise the version too.
 */
#include "engine/render/Material.h"

#include <cstdio>
#include <cstring>
#include <functional>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetLibrary.h"

namespace engine {

namespace {

const char* const kShaders[] = {"lit", "unlit", "particle", "line"};

bool KnownShader(const std::string& shader) {
  for (const char* s : kShaders)
    if (shader == s) return true;
  return false;
}

// Alpha starts at 1 and is overwritten only by a fourth number, so [1, 0.5, 0] becomes (1, 0.5, 0,
// 1). The text in what leads the error message and names the field at fault.
Vec4 ReadColour(const Json& j, const std::string& what) {
  if (!j.is_array() || (j.size() != 3 && j.size() != 4))
    throw AssetError(what + ": expected a colour [r, g, b] or [r, g, b, a]");
  Vec4 c(1.0f);
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) throw AssetError(what + ": expected numbers");
    c[static_cast<int>(i)] = j[i].get<float>();
  }
  return c;
}

Vec2 ReadVec2(const Json& j, const std::string& what) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
    throw AssetError(what + ": expected [x, y]");
  return {j[0].get<float>(), j[1].get<float>()};
}

// Textures come from the content folder the material was found in.
void ReadMaterial(Material& m, const Json& j, AssetLibrary* library, const ContentRoot& content) {
  // Keys are applied as they are met, so a throw leaves m partly filled. Both callers build a new
  // material and drop it on failure, so no half-read one gets out.
  if (!j.is_object()) throw AssetError("a material is a JSON object");
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    const Json& v = it.value();
    if (key == "shader") {
      // Checked here because SetShader quietly turns an unknown name into lit, which would hide a
      // typing error in the file.
      if (!v.is_string() || !KnownShader(v.get<std::string>()))
        throw AssetError("shader: expected one of lit, unlit, particle, line");
      m.SetShader(v.get<std::string>());
    } else if (key == "color") {
      m.SetColor(ReadColour(v, "color"));
    } else if (key == "colors") {
      if (!v.is_object()) throw AssetError("colors: expected an object of colours");
      for (auto c = v.begin(); c != v.end(); ++c) m.SetColor(c.key(), ReadColour(c.value(), "colors." + c.key()));
    } else if (key == "floats") {
      if (!v.is_object()) throw AssetError("floats: expected an object of numbers");
      for (auto f = v.begin(); f != v.end(); ++f) {
        if (!f.value().is_number()) throw AssetError("floats." + f.key() + ": expected a number");
        m.SetFloat(f.key(), f.value().get<float>());
      }
    } else if (key == "textures") {
      if (!v.is_object()) throw AssetError("textures: expected an object of texture names");
      for (auto t = v.begin(); t != v.end(); ++t) {
        // Tested per entry, so an empty textures object is accepted even without a library.
        if (!library) throw AssetError("textures: no asset library to load them");
        m.SetTexture(t.key(), library->Load<Texture>(t.value(), content));
      }
    } else if (key == "mainTextureOffset") {
      m.SetMainTextureOffset(ReadVec2(v, key));
    } else if (key == "mainTextureScale") {
      m.SetMainTextureScale(ReadVec2(v, key));
    } else {
      throw AssetError("unknown material field \"" + key +
                       "\" (expected shader, color, colors, floats, textures, mainTextureOffset, mainTextureScale)");
    }
  }
}

std::shared_ptr<const Material> LoadMaterialAsset(const AssetSource& source) {
  auto m = std::make_shared<Material>(source.name.empty() ? "inline" : source.name);
  if (!source.json) throw AssetError("a material is a JSON file");
  // A source without its own content folder falls back to the one of the shared library.
  ReadMaterial(*m, *source.json, source.library, source.content ? *source.content : AssetLibrary::Instance().content());
  return m;
}

}  // namespace

Material::Material() : Material("material") {}

// Goes through SetShader so that a shader name given here gets the same check and fallback as a
// later change.
Material::Material(std::string name, std::string shader) : name_(std::move(name)) { SetShader(std::move(shader)); }

void Material::SetShader(std::string shader) {
  shader_ = KnownShader(shader) ? std::move(shader) : std::string("lit");
  ++version_;
}

bool Material::HasProperty(std::string_view p) const { return HasFloat(p) || HasColor(p) || HasTexture(p); }
bool Material::HasFloat(std::string_view p) const { return floats_.find(p) != floats_.end(); }
bool Material::HasColor(std::string_view p) const { return colors_.find(p) != colors_.end(); }
bool Material::HasTexture(std::string_view p) const { return textures_.find(p) != textures_.end(); }

// A missing float reads as 0, a missing colour as opaque white and a missing texture as null. Use
// the Has methods to tell a missing property from one set to that value.
float Material::GetFloat(std::string_view p) const {
  auto it = floats_.find(p);
  return it == floats_.end() ? 0.0f : it->second;
}

void Material::SetFloat(std::string_view p, float value) {
  auto it = floats_.find(p);
  // The key is copied into a string only when the property is new; later changes overwrite the
  // value in place. The version rises even if the value is the same, which costs one more hash but
  // never leaves an old one in use.
  if (it == floats_.end())
    floats_.emplace(std::string(p), value);
  else
    it->second = value;
  ++version_;
}

Vec4 Material::GetColor(std::string_view p) const {
  auto it = colors_.find(p);
  return it == colors_.end() ? Vec4(1.0f) : it->second;
}

void Material::SetColor(std::string_view p, const Vec4& value) {
  auto it = colors_.find(p);
  if (it == colors_.end())
    colors_.emplace(std::string(p), value);
  else
    it->second = value;
  ++version_;
}

TexturePtr Material::GetTexture(std::string_view p) const {
  auto it = textures_.find(p);
  return it == textures_.end() ? nullptr : it->second;
}

void Material::SetTexture(std::string_view p, TexturePtr texture) {
  auto it = textures_.find(p);
  if (it == textures_.end())
    textures_.emplace(std::string(p), std::move(texture));
  else
    it->second = std::move(texture);
  ++version_;
}

void Material::SetMainTextureOffset(const Vec2& offset) {
  mainTextureOffset_ = offset;
  ++version_;
}

void Material::SetMainTextureScale(const Vec2& scale) {
  mainTextureScale_ = scale;
  ++version_;
}

namespace {
// The shifts of the running hash make the order of the mixed values count, so swapping two of them
// gives a different result.
uint64_t Mix(uint64_t h, uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h;
}
// Hashes the exact bit pattern, with no rounding. 0.0 and -0.0 compare equal but differ in their
// sign bit, so they count as different content.
uint64_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}
uint64_t HashText(const std::string& s) { return std::hash<std::string>{}(s); }
}  // namespace

void Material::WriteState(Json& state) const {
  // Asks the vector for its length, so one helper writes both the two-number offsets and the
  // four-number colours.
  auto vec = [](const auto& v) {
    Json out = Json::array();
    for (int i = 0; i < v.length(); ++i) out.push_back(v[i]);
    return out;
  };
  Json out{{"name", name_}, {"shader", shader_}, {"mainTextureOffset", vec(mainTextureOffset_)},
           {"mainTextureScale", vec(mainTextureScale_)}, {"colors", Json::object()}, {"floats", Json::object()}};
  for (auto& [key, colour] : colors_) out["colors"][key] = vec(colour);
  for (auto& [key, value] : floats_) out["floats"][key] = value;
  state = std::move(out);
}

// The name is left out, so two materials that differ only in name hash alike. Each value is mixed
// in after its key, so the same number under another property changes the result.
uint64_t Material::contentHash() const {
  if (hashedVersion_ == version_) return hash_;
  uint64_t h = HashText(shader_);
  for (auto& [k, v] : floats_) h = Mix(Mix(h, HashText(k)), Bits(v));
  for (auto& [k, v] : colors_)
    for (int i = 0; i < 4; ++i) h = Mix(Mix(h, HashText(k)), Bits(v[i]));
  // A texture counts by its address: two objects with equal pixels hash differently, and
  // repainting one in place changes nothing here. The hash is thus only good within one run and
  // must not be stored.
  for (auto& [k, v] : textures_) h = Mix(Mix(h, HashText(k)), reinterpret_cast<uintptr_t>(v.get()));
  for (float f : {mainTextureOffset_.x, mainTextureOffset_.y, mainTextureScale_.x, mainTextureScale_.y}) h = Mix(h, Bits(f));
  hash_ = h;
  hashedVersion_ = version_;
  return h;
}

std::shared_ptr<Material> Material::Load(const std::string& name, std::string& error) {
  return std::const_pointer_cast<Material>(AssetLibrary::Instance().TryLoad<Material>(name, error));
}

// Never returns null: a failed load is reported on stderr and yields a new unlit magenta material
// under the requested name, so the fault shows on screen.
std::shared_ptr<Material> Material::Load(const std::string& name) {
  std::string error;
  if (auto m = Load(name, error)) return m;
  std::fprintf(stderr, "engine: material \"%s\": %s\n", name.c_str(), error.c_str());
  auto standIn = std::make_shared<Material>(name, "unlit");
  standIn->SetColor(Vec4(1.0f, 0.0f, 1.0f, 1.0f));
  return standIn;
}

std::shared_ptr<Material> Material::FromJson(const std::string& name, const std::string& json, std::string& error) {
  // Malformed JSON and bad fields both end up here as exceptions and become a null result with the
  // message in error. On success error is left as it was.
  try {
    auto m = std::make_shared<Material>(name);
    ReadMaterial(*m, Json::parse(json), &AssetLibrary::Instance(), AssetLibrary::Instance().content());
    return m;
  } catch (const std::exception& e) {
    error = e.what();
    return nullptr;
  }
}

// Loaders build every material as a mutable instance: the library shares it
// as const, and Material.h's field codec hands the same instance out mutable.
BOTFORGE_REGISTER_ASSET_KIND(Material, "material", "materials", ({".json"}), LoadMaterialAsset);

}  // namespace engine
