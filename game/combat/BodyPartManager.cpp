/*
 * Takes a robot apart one body part at a time. Start gives the parts their own material copies;
 * DestrotBodyPart then adds the part's animatorID to a running sum and starts a dissolve tween.
 * When the tween ends, the part is destroyed, the sum picks the animator graph and resources drop,
 * and the last part takes the whole unit with it. One index selects the part in bodyTypeHealths
 * and dissolve and is compared with the BodyParts values, so these must stay in the same order.
 */
#include "game/combat/BodyPartManager.h"

#include <algorithm>

#include "engine/reflect/ComponentRegistry.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/trace/Trace.h"
#include "engine/tween/Tweens.h"
#include "game/combat/SoldierAIManager.h"

namespace {
// Materials the head copies and every other part copies.
constexpr size_t kHeadMaterials = 5;
constexpr size_t kPartMaterials = 2;
}  // namespace

void BodyPartManager::Awake() { animator = gameObject().GetComponentInChildren<engine::Animator>(); }

void BodyPartManager::Start() { MakeMaterialCopies(); }

// Copies are needed because a dissolve writes to the material: on shared originals it would show
// on every robot that uses them.
void BodyPartManager::MakeMaterialCopies() {
  for (size_t i = 0; i < bodyTypeHealths.size(); ++i) {
    // The head uses list 0 and all other parts share list 1. If the list is missing, the part
    // keeps the materials it has.
    const size_t source = i == 0 ? 0 : 1;
    if (source >= materialLists.size()) continue;
    const auto& originals = materialLists[source].materials;
    // Limited by what the list holds: with 3 originals the head copies 3 and another part 2.
    const size_t count = std::min(i == 0 ? kHeadMaterials : kPartMaterials, originals.size());
    std::vector<engine::MaterialPtr> copies;
    for (size_t k = 0; k < count; ++k)
      if (originals[k]) copies.push_back(std::make_shared<engine::Material>(*originals[k]));
    BodyTypeHealth& entry = bodyTypeHealths[i];
    // The entry and the renderers get the same copies, which is how MaterialUpdate reaches what is
    // drawn.
    entry.materialLists = copies;
    for (auto& part : entry.parts)
      if (part)
        if (auto* renderer = part->GetComponent<engine::MeshRenderer>()) renderer->SetMaterials(copies);
  }
}

// The index must be valid, and a part must come here just once, since a repeat would add its
// animatorID again and count it twice.
void BodyPartManager::DestrotBodyPart(int index) {
  BodyTypeHealth& entry = bodyTypeHealths[static_cast<size_t>(index)];
  // Added at once, though the graph changes after the dissolve. If two parts dissolve together,
  // the first to finish already uses the sum of both.
  animatorControllerId += entry.animatorID;
  entry.isDestroyed = true;
  ChangeMatirialDessorve(index);
}

void BodyPartManager::ChangeMatirialDessorve(int index) {
  const auto slot = static_cast<size_t>(index);
  // Each part animates its own dissolve slot, so several can dissolve at the same time.
  engine::Tweens::Float(
      *this, [this, slot] { return dissolve[slot]; }, [this, slot](float v) { dissolve[slot] = v; }, kDissolveEnd,
      kDissolveSeconds)
      .From(0.0f)
      .OnUpdate([this, index, slot] {
        MaterialUpdate(static_cast<int>(bodyTypeHealths[slot].materialLists.size()), index);
      })
      .OnComplete([this, index] {
        // Counts finished dissolves, not hits, so the unit stays until its last part has faded.
        ++totalDestroyedPart;
        DestroyPart(index);
        DropResources(index);
        if (totalDestroyedPart == kBodyPartCount) {
          engine::Trace::Event("unit_killed", {{"object", gameObject().IdInScene()}, {"side", "army"}});
          scene().Destroy(&gameObject());
        }
      });
}

void BodyPartManager::MaterialUpdate(int materialLength, int index) {
  auto& materials = bodyTypeHealths[static_cast<size_t>(index)].materialLists;
  for (int k = std::min(materialLength, static_cast<int>(materials.size())) - 1; k >= 0; --k)
    if (auto& m = materials[static_cast<size_t>(k)]) m->SetFloat("_Dissolve", dissolve[static_cast<size_t>(index)]);
}

void BodyPartManager::DestroyPart(int index) {
  BodyTypeHealth& entry = bodyTypeHealths[static_cast<size_t>(index)];
  auto* navAgent = gameObject().GetComponent<engine::NavMeshAgent>();
  if (index == static_cast<int>(BodyParts::LeftArm) || index == static_cast<int>(BodyParts::RightArm)) {
    isHandDestroyed = true;
    // Losing the left arm leaves the gun where it is.
    if (index == static_cast<int>(BodyParts::RightArm)) MoveGun(0);
  }
  if (index == static_cast<int>(BodyParts::LeftLeg) || index == static_cast<int>(BodyParts::RightLeg)) {
    // Relies on the numbering of BodyParts: a leg with value 4 takes oils[0] and one with value 5
    // takes oils[1].
    if (engine::GameObject* oil = oils[static_cast<size_t>(index - 4)].Get()) oil->SetActive(true);
    if (navAgent) navAgent->speed -= kLegSpeedLoss;
  }
  for (auto& part : entry.parts)
    if (part) scene().Destroy(part.Get());

  const auto id = static_cast<size_t>(animatorControllerId);
  // A sum with no graph of its own leaves the current one in place.
  if (animator && animatorControllerId >= 0 && id < animatorController.size())
    animator->SetGraph(animatorController[id]);
  // Searched again now that the parts have been told to go, so later calls use the animator found
  // at this point.
  animator = gameObject().GetComponentInChildren<engine::Animator>();

  // Tests the sum, not the part just lost, so an arm lost by a legless robot comes through here
  // too. The fixed speed replaces the losses taken per leg, and the mount chosen here overrides
  // the right arm's mount 0.
  if (IsLeglessId(animatorControllerId)) {
    noLeg = true;
    if (navAgent) navAgent->speed = kLeglessSpeed;
    MoveGun(animatorControllerId == 14 ? 1 : 2);
  }
}

// The mount must be a valid index of gunPosition; without a mount object or a soldier component
// the gun stays put.
void BodyPartManager::MoveGun(int mount) {
  engine::GameObject* point = gunPosition[static_cast<size_t>(mount)].Get();
  auto* soldier = gameObject().GetComponent<SoldierAIManager>();
  if (point && soldier) soldier->ChangeGunPosition(point->transform());
}

void BodyPartManager::DropResources(int index) {
  BodyTypeHealth& entry = bodyTypeHealths[static_cast<size_t>(index)];
  // Runs after DestroyPart, so it needs the first part object to be still reachable; otherwise
  // nothing drops.
  if (entry.parts.empty() || !entry.parts[0]) return;
  // Read as the part objects go, so it is the part's last position.
  const engine::Vec3 at = entry.parts[0]->transform().position();
  for (const MadeMatirial& made : entry.madeResourcesMatirial) {
    // One fewer than objectCount but at least one: 3 gives 2, while 2, 1 and 0 each give 1.
    const int repeats = std::max(made.objectCount - 1, 1);
    for (int r = 0; r < repeats; ++r) {
      auto match = std::find_if(resourcesMaterials.begin(), resourcesMaterials.end(),
                                [&](const MadeMaterialType& m) { return m.objectType == made.objectType; });
      // A type with no entry or no prefab drops nothing.
      if (match != resourcesMaterials.end() && match->objectPrefab)
        scene().Instantiate(*match->objectPrefab, at, engine::kIdentityRotation);
    }
  }
}

BOTFORGE_REGISTER_COMPONENT(BodyPartManager, engine::Field("bodyTypeHealths", &BodyPartManager::bodyTypeHealths),
                            engine::Field("destroyedLeg", &BodyPartManager::destroyedLeg),
                            engine::Field("resourcesMaterials", &BodyPartManager::resourcesMaterials),
                            engine::Field("animator", &BodyPartManager::animator),
                            engine::Field("animatorController", &BodyPartManager::animatorController),
                            engine::Field("animatorControllerId", &BodyPartManager::animatorControllerId),
                            engine::Field("oils", &BodyPartManager::oils),
                            engine::Field("bodyParts", &BodyPartManager::bodyParts),
                            engine::Field("isHandDestroyed", &BodyPartManager::isHandDestroyed),
                            engine::Field("noLeg", &BodyPartManager::noLeg),
                            engine::Field("gunPosition", &BodyPartManager::gunPosition),
                            engine::Field("materialLists", &BodyPartManager::materialLists),
                            engine::Field("dissolve", &BodyPartManager::dissolve),
                            engine::Field("totalDestroyedPart", &BodyPartManager::totalDestroyedPart));
