// BodyPartManager: carries out the loss of a soldier robot's body parts. A
// lost part dissolves over 0.75 s, then its meshes go, the animation switches
// to the pose set of the parts still there, a lost leg slows the robot, a lost
// right arm or both legs re-mount the gun, and the part drops collectables of
// what the robot was made of. The robot goes when the sixth loss completes.
#pragma once
#include <array>
#include <memory>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/combat/BodyTypeHealth.h"
#include "game/combat/MadeMaterialType.h"
#include "game/combat/MaterialList.h"
#include "game/core/BodyParts.h"

class BodyPartManager : public engine::Component {
 public:
  std::vector<BodyTypeHealth> bodyTypeHealths;
  int destroyedLeg = 0;
  std::vector<MadeMaterialType> resourcesMaterials;
  engine::Ref<engine::Animator> animator;
  std::vector<std::shared_ptr<const engine::AnimationGraph>> animatorController;
  int animatorControllerId = 0;
  std::array<engine::Ref<engine::GameObject>, 2> oils;
  std::vector<engine::Ref<engine::GameObject>> bodyParts;
  bool isHandDestroyed = false;
  bool noLeg = false;
  std::array<engine::Ref<engine::GameObject>, 3> gunPosition;
  std::vector<MaterialList> materialLists;
  std::array<float, kBodyPartCount> dissolve{};
  int totalDestroyedPart = 0;

  static constexpr float kDissolveSeconds = 0.75f;
  static constexpr float kDissolveEnd = 0.5f;
  static constexpr float kLegSpeedLoss = 2.0f;
  static constexpr float kLeglessSpeed = 3.0f;

  void DestrotBodyPart(int index);
  void ChangeMatirialDessorve(int index);
  void MaterialUpdate(int materialLength, int index);
  void DestroyPart(int index);

  void Awake() override;
  void Start() override;

 private:
  void DropResources(int index);
  void MakeMaterialCopies();
  void MoveGun(int mount);
  static bool IsLeglessId(int id) { return id >= 12 && id <= 14; }
};
