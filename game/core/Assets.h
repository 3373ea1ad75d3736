// Asset handles the game's records and components hold. The engine's asset
// library loads them from content/ and shares them.
#pragma once
#include <memory>

namespace engine {
class Sprite;
class Material;
class Template;
}  // namespace engine

using SpriteAsset = std::shared_ptr<const engine::Sprite>;
using MaterialAsset = std::shared_ptr<const engine::Material>;
using TemplateAsset = std::shared_ptr<const engine::Template>;
