// MeshRenderer: draws a mesh at its object's transform with an array of
// materials. Submesh i draws with material i; materials past the mesh's
// submeshes draw its last submesh again, as extra passes (an outline or a
// glow layer over a one-submesh shape). The first material is the main one.
//
// The authored array holds shared materials. The first call of material() or
// materials() gives the renderer its own copies (one new material per entry),
// and from then on it draws with those: changing them changes this object
// only. SetMaterials replaces the whole array with the given instances.
#pragma once
#include <memory>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace engine {

class MeshRenderer : public Component {
 public:
  // Authored: "mesh" (a shape or mesh name) and "materials" (material names).
  MeshPtr mesh;
  std::vector<MaterialPtr> sharedMaterials;
  bool castShadows = true;

  // This object's own copy of the first material (made on first use).
  Material& material();
  // This object's own copies of all materials (made on first use).
  const std::vector<MaterialPtr>& materials();
  // Replaces the whole array; the renderer then draws exactly these instances.
  void SetMaterials(std::vector<MaterialPtr> materials);
  void SetSharedMaterials(std::vector<MaterialPtr> materials);
  void SetMaterial(MaterialPtr material) { SetMaterials({std::move(material)}); }

  // What is drawn now: the own copies once made, else the shared array, else
  // (an empty array) the model's own materials.
  const std::vector<MaterialPtr>& drawnMaterials() const {
    if (ownCopies_) return own_;
    return sharedMaterials.empty() && mesh ? mesh->materials : sharedMaterials;
  }
  bool hasOwnMaterials() const { return ownCopies_; }

  // The own copies as they look now (changed in play), under "materials".
  void DumpState(nlohmann::json& state) const override;

 private:
  void MakeOwnCopies();
  std::vector<MaterialPtr> own_;
  bool ownCopies_ = false;
};

}  // namespace engine
