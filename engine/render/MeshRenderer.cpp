/*
 * Keeps a renderer's material array in one of two states, told apart by ownCopies_. While it is
 * false, the shared array or the mesh's materials are drawn; material() and materials() clone what
 * is drawn at that moment and turn it true. SetSharedMaterials drops the copies and goes back.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/reflect/ComponentRegistry.h"
#include "engine/reflect/JsonView.h"

namespace engine {

void MeshRenderer::MakeOwnCopies() {
  if (ownCopies_) return;
  own_.clear();
  const auto& source = drawnMaterials();
  own_.reserve(source.size());
  // A null entry becomes a default Material, so positions stay the same and submesh i still finds
  // its material.
  for (auto& shared : source) own_.push_back(std::make_shared<Material>(shared ? *shared : Material()));
  ownCopies_ = true;
}

void MeshRenderer::DumpState(nlohmann::json& state) const {
  if (!ownCopies_) return;
  JsonOut list = JsonOut(state)["materials"].MakeArray();
  for (const MaterialPtr& m : own_) {
    // The entry is appended before the null check, which keeps list positions equal to material
    // indices.
    JsonOut entry = list.Append();
    if (m) m->WriteState(entry.json());
  }
}

Material& MeshRenderer::material() {
  MakeOwnCopies();
  if (own_.empty()) own_.push_back(std::make_shared<Material>());
  return *own_.front();
}

const std::vector<MaterialPtr>& MeshRenderer::materials() {
  MakeOwnCopies();
  return own_;
}

void MeshRenderer::SetMaterials(std::vector<MaterialPtr> materials) {
  own_ = std::move(materials);
  ownCopies_ = true;
}

void MeshRenderer::SetSharedMaterials(std::vector<MaterialPtr> materials) {
  sharedMaterials = std::move(materials);
  own_.clear();
  ownCopies_ = false;
}

BOTFORGE_REGISTER_COMPONENT(MeshRenderer, Field("mesh", &MeshRenderer::mesh),
                            Field("materials", &MeshRenderer::sharedMaterials),
                            Field("castShadows", &MeshRenderer::castShadows));

}  // namespace engine
