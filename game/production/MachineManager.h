// A furnace. It never polls: its input areas and its output stockpile call
// Control, and when every input holds enough it runs one cycle: objects fly in
// one step per machineSpeed seconds while the furnace glows, the product is
// made, pressed and laid on the output stockpile. isFull guards the cycle
// until the stockpile has taken the product in.
#pragma once
#include <vector>

#include "engine/render/Light.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "game/core/Assets.h"
#include "game/core/ISmeltingMachine.h"
#include "game/production/InputObject.h"
#include "game/production/ProcessedObjectsList.h"

class PressMachine;

class MachineManager : public ISmeltingMachine {
 public:
  engine::Ref<engine::GameObject> pressPoint;
  engine::Ref<engine::GameObject> machineDropPoint;
  engine::Ref<engine::GameObject> spawnResaourcesPoint;
  int machineLevel = 1;
  float machineSpeed = 0.0f;  // seconds per step, from machineLevel at start
  bool isFull = false;
  engine::Ref<engine::Light> _fireLight;
  TemplateAsset _productResources;
  engine::Ref<PressMachine> _pressMachine;
  int _collectAreaCount = 5;  // output limit
  std::vector<InputObject> inputResources;
  int totalCount = 0;
  engine::Ref<engine::Image> _ingotBuild;

  void Control() override;
  void ProductStored() override;
  const engine::GameObject* DeliveryPoint() const override { return machineDropPoint.Get(); }

  void Start() override;

  // 2 / (level^1.2 / 5 + 2), in single precision.
  static float SpeedOfLevel(int level);
  // How long the progress bar of one cycle takes.
  float BarDuration() const;

  static constexpr float kProcessingExtra = 1.4f;
  static constexpr float kGlowPeak = 5.0f;
  static constexpr float kGlowFall = 0.25f;

 private:
  void FillMachine();
  engine::Routine Fill(std::vector<ProcessedObjectsList> list, int index, int x);
  engine::Routine Processing();
  void SendIn(const InputObject& input, engine::GameObject& object);
  void Glow();
  void MakeProduct();
};
