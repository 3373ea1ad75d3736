/*
 * Runs a furnace cycle as a chain of timed steps. Control checks the inputs and FillMachine claims
 * the machine and picks the objects; Fill then sends them in step by step, restarting itself until
 * all are counted. Processing waits and MakeProduct spawns the product and hands it to the press.
 * ProductStored ends the cycle by clearing isFull and calling Control again, so stocked inputs
 * start the next cycle at once. Callbacks hold Refs and resolve them again, because objects can
 * vanish during the seconds a cycle takes.
 */
#include "game/production/MachineManager.h"

#include <algorithm>
#include <cmath>

#include "engine/reflect/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/tween/Tweens.h"
#include "game/core/ColactableBodyPart.h"
#include "game/production/PressMachine.h"
#include "game/resources/CollectArea.h"

BOTFORGE_REGISTER_COMPONENT(MachineManager, engine::Field("pressPoint", &MachineManager::pressPoint),
                            engine::Field("machineDropPoint", &MachineManager::machineDropPoint),
                            engine::Field("spawnResaourcesPoint", &MachineManager::spawnResaourcesPoint),
                            engine::Field("machineLevel", &MachineManager::machineLevel),
                            engine::Field("machineSpeed", &MachineManager::machineSpeed),
                            engine::Field("isFull", &MachineManager::isFull),
                            engine::Field("_fireLight", &MachineManager::_fireLight),
                            engine::Field("_productResources", &MachineManager::_productResources),
                            engine::Field("_pressMachine", &MachineManager::_pressMachine),
                            engine::Field("_collectAreaCount", &MachineManager::_collectAreaCount),
                            engine::Field("inputResources", &MachineManager::inputResources),
                            engine::Field("totalCount", &MachineManager::totalCount),
                            engine::Field("_ingotBuild", &MachineManager::_ingotBuild),
                            engine::Operation("Control", &MachineManager::Control));

namespace {
constexpr float kBarStepsBeyondCount = 4.0f;
constexpr float kSingleInputBarSteps = 5.0f;
}  // namespace

// Higher levels give shorter steps: level 1 gives 2 / 2.2 = 0.91 seconds, level 5 about 0.59.
float MachineManager::SpeedOfLevel(int level) {
  return 2.0f / (std::pow(static_cast<float>(level), 1.2f) / 5.0f + 2.0f);
}

// Replaces any loaded machineSpeed. Code that changes machineLevel later must set machineSpeed
// again itself.
void MachineManager::Start() { machineSpeed = SpeedOfLevel(machineLevel); }

float MachineManager::BarDuration() const {
  if (inputResources.size() >= 2) {
    // The larger Count decides, since both inputs are sent in side by side. At level 1, Counts 3
    // and 2 give 0.91 * (3 + 4) + 1.4, about 7.8 seconds.
    const int most = std::max(inputResources[0].Count, inputResources[1].Count);
    return machineSpeed * (static_cast<float>(most) + kBarStepsBeyondCount) + kProcessingExtra;
  }
  // One input: the same bar whatever its Count.
  return machineSpeed * kSingleInputBarSteps + kProcessingExtra;
}

void MachineManager::Control() {
  // Rebuilt on each call, even during a cycle in which Fill compares against it, so the Counts
  // must not change until that cycle has ended.
  totalCount = 0;
  bool enough = true;
  for (const InputObject& input : inputResources) {
    totalCount += input.Count;
    const DropArea* area = input.dropArea.Get();
    // A missing area counts as short. FillMachine relies on this when it uses each dropArea
    // without a check of its own.
    if (!area || static_cast<int>(area->droppedObjects.size()) < input.Count) enough = false;
  }
  if (enough) FillMachine();
}

void MachineManager::ProductStored() {
  // Must come before Control, because FillMachine refuses to start while isFull is set.
  isFull = false;
  Control();
}

void MachineManager::FillMachine() {
  // A furnace authored without its press or output cannot finish a product,
  // so it never starts one.
  const PressMachine* press = _pressMachine.Get();
  const CollectArea* output = press ? press->_collectArea.Get() : nullptr;
  // With a limit of 5, a stockpile of 4 still allows a cycle and one of 5 does not.
  if (isFull || !output || static_cast<int>(output->collectableObjects.size()) >= _collectAreaCount) return;

  // The bar is display only: it runs on its own timer beside the cycle, and no step waits for it.
  if (engine::Image* bar = _ingotBuild.Get()) {
    engine::Ref<engine::Image> barRef(bar);
    engine::Tweens::Float(
        *bar, [barRef] { return barRef->fillAmount(); }, [barRef](float v) { barRef->SetFillAmount(v); }, 1.0f,
        BarDuration())
        .From(0.0f)
        .SetEase(engine::Ease::Linear)
        .OnComplete([barRef] {
          if (engine::Image* done = barRef.Get()) done->SetFillAmount(0.0f);
        });
  }
  // Set before the first wait: the gathered objects still lie in their piles, so another Control
  // call would otherwise find enough and pick them again.
  isFull = true;

  // The topmost Count objects of each pile, topmost first; they stay in the
  // pile until they are sent in.
  std::vector<ProcessedObjectsList> gathered(inputResources.size());
  for (size_t i = 0; i < inputResources.size(); ++i) {
    const auto& pile = inputResources[i].dropArea->droppedObjects;
    const int n = static_cast<int>(pile.size());
    // A pile of 7 with Count 3 yields indexes 6, 5, 4. Control has already made sure that n is at
    // least Count, so the index cannot go below zero.
    for (int j = 1; j <= inputResources[i].Count; ++j)
      gathered[i].processedObjects.push_back(pile[static_cast<size_t>(n - j)]);
  }
  engine::StartRoutine(*this, Fill(std::move(gathered), 0, 0));
}

// One call handles one step: the object at index from each input. x carries the number handled so
// far; Counts 3 and 2 give x = 2, 4, 5, and 5 equals totalCount, which ends the filling.
engine::Routine MachineManager::Fill(std::vector<ProcessedObjectsList> list, int index, int x) {
  co_await engine::Wait(machineSpeed);
  const size_t k = static_cast<size_t>(index);
  // Only the first two inputs are animated and counted.
  for (size_t input = 0; input < std::min<size_t>(list.size(), 2); ++input) {
    auto& objects = list[input].processedObjects;
    // The input with the smaller Count runs out first and sits out the remaining steps.
    if (k >= objects.size()) continue;
    const CollectedObjectPtr& record = objects[k];
    if (engine::GameObject* object = record->collectedObject.Get()) SendIn(inputResources[input], *object);
    if (DropArea* area = inputResources[input].dropArea.Get()) {
      auto& pile = area->droppedObjects;
      // Searched by record, not by position, because the pile may have changed during the waits.
      if (auto it = std::find(pile.begin(), pile.end(), record); it != pile.end()) pile.erase(it);
    }
    // Counts even when the object or its area is gone; otherwise x would fall short of totalCount
    // and the filling would not end.
    ++x;
  }
  if (x == totalCount)
    engine::StartRoutine(*this, Processing());
  else
    engine::StartRoutine(*this, Fill(std::move(list), index + 1, x));
}

void MachineManager::SendIn(const InputObject& input, engine::GameObject& object) {
  // Two legs of machineSpeed seconds each, to the entry and then inside, where the arrival
  // triggers the glow. Fill does not wait for them, so flights of successive steps overlap.
  engine::Ref<MachineManager> self(this);
  engine::Ref<engine::GameObject> moved(&object);
  engine::Ref<engine::GameObject> inside = input.machinePoint2;
  const engine::GameObject* entry = input.machinePoint1.Get();
  if (!entry) return;  // no way in: the object stays where it is
  engine::Tweens::MoveTo(object.transform(), entry->transform().position(), machineSpeed)
      .SetEase(engine::Ease::Linear)
      .OnComplete([self, moved, inside] {
        MachineManager* machine = self.Get();
        engine::GameObject* o = moved.Get();
        if (!machine || !o || !inside) return;
        engine::Tweens::MoveTo(o->transform(), inside->transform().position(), machine->machineSpeed)
            .SetEase(engine::Ease::Linear)
            .OnComplete([self] {
              if (MachineManager* m = self.Get()) m->Glow();
            });
      });
}

void MachineManager::Glow() {
  engine::Light* light = _fireLight.Get();
  if (!light) return;
  engine::Ref<engine::Light> glow(light);
  auto get = [glow] { return glow->intensity; };
  auto set = [glow](float v) { glow->intensity = v; };
  // Each arrival starts again from dark: up to kGlowPeak within one step, then back to zero in
  // kGlowFall seconds.
  engine::Tweens::Float(*light, get, set, kGlowPeak, machineSpeed)
      .From(0.0f)
      .SetEase(engine::Ease::Linear)
      .OnComplete([glow, get, set] {
        if (engine::Light* l = glow.Get())
          engine::Tweens::Float(*l, get, set, 0.0f, kGlowFall).From(kGlowPeak).SetEase(engine::Ease::Linear);
      });
}

engine::Routine MachineManager::Processing() {
  // At level 1 this is 0.91 + 1.4 = 2.31 seconds, longer than the 1.82 seconds of the last
  // object's two legs, so that object is inside before the product appears.
  co_await engine::Wait(machineSpeed + kProcessingExtra);
  // Without a press point (or a product to make) no product is made and the
  // machine stays busy.
  if (!pressPoint || !_productResources) co_return;
  MakeProduct();
}

void MachineManager::MakeProduct() {
  // The cycle takes seconds: the spawn point or an input area may be gone by now.
  const engine::GameObject* spawnPoint = spawnResaourcesPoint.Get();
  if (!spawnPoint) return;
  const engine::Transform& origin = spawnPoint->transform();
  engine::GameObject* product = scene().Instantiate(*_productResources, origin.position(), origin.rotation());
  // Records on the product what it was made of, one entry per input whose area still exists.
  if (auto* part = product->GetComponent<ColactableBodyPart>())
    for (const InputObject& input : inputResources)
      if (const DropArea* area = input.dropArea.Get()) part->madeMatirials.emplace_back(area->dropAreaType, input.Count);

  engine::Transform& press = pressPoint->transform();
  // Rotation and scale jump to the press point's values; only the position is animated.
  product->transform().SetRotation(press.rotation());
  product->transform().SetLocalScale(press.localScale());
  engine::Ref<MachineManager> self(this);
  engine::Ref<engine::GameObject> made(product);
  engine::Tweens::MoveTo(product->transform(), press.position(), machineSpeed).OnComplete([self, made] {
    MachineManager* machine = self.Get();
    engine::GameObject* item = made.Get();
    PressMachine* pressMachine = machine ? machine->_pressMachine.Get() : nullptr;
    engine::GameObject* dropPoint = machine ? machine->machineDropPoint.Get() : nullptr;
    if (!item || !pressMachine || !dropPoint) return;
    // isFull is still set here; the cycle stays open until ProductStored is called.
    pressMachine->Press(machine->machineSpeed, *item, *dropPoint);
  });
}
