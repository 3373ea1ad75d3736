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
// Materials are shared and may change at run time (a scrolling belt, a
// dissolve); engine/render/Material.h reads them from levels.
using MaterialAsset = std::shared_ptr<engine::Material>;
using TemplateAsset = std::shared_ptr<const engine::Template>;
