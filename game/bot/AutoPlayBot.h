// AutoPlayBot: the built-in player behind --autoplay. It is an input source:
// each frame it looks at the level, picks the next errand of the main chain
// and steers the character there with a synthetic finger, exactly as a
// player's thumb would (so it exercises the real input path).
//
// Errands, first that applies wins (one small function each):
//   1. enough soldiers wait at their posts and a building still has
//      defenders: stand on that building's attack station;
//   2. a seized building's reward chest not yet opened: stand in it and,
//      when its panel shows, tap the panel's Open control;
//   3. an unlock station shows: stand on it;
//   4. carrying raw ore: walk into a furnace input area that takes it;
//   5. carrying ingots and none left to take: drop them on the assembly
//      machine's input stockpile of their kind;
//   6. an output stockpile holds ingots and the stack has room: take them;
//   7. otherwise dig at the nearest mine that still has ore, or take raw
//      ore from an automatic miner's pile once the rocks are used up;
//   8. nothing left to dig or take: deliver what is carried.
// On the tutorial level it stands still while a camera tour shows the next
// step, and brings a tutorial input area its first load in one go (five or
// more), so that the area's arrow goes; the attack station's arrow sends it
// there with the first soldier.
// Once the level is won and every chest is opened, it lifts the finger and
// taps the level-end screen's control, so an autoplayed campaign plays on
// from level to level.
#pragma once
#include <functional>
#include <vector>

#include "engine/input/InputSource.h"
#include "engine/math/Math.h"
#include "engine/scene/ComponentLookup.h"
#include "engine/scene/Ref.h"
#include "game/core/ObjectType.h"

namespace engine {
class Animator;
class GameObject;
class Scene;
}  // namespace engine

class Chest;
class CollectManager;
class MergeMachineController;

class AutoPlayBot final : public engine::InputSource {
 public:
  explicit AutoPlayBot(engine::Scene& scene) : scene_(scene) {}

  void Pump(double unscaledTime, std::vector<engine::InputEvent>& out) override;

  // Where the carrier should head this frame, or false when it should stand still.
  bool ChooseTarget(const CollectManager& carrier, engine::Vec3& target, float& arriveRadius) const;

  // Screen pixels the finger lands on (low, where a thumb rests, so the
  // joystick drawn under it leaves the view clear); steering pulls away from it.
  static constexpr engine::Vec2 kFingerHome{360.0f, 200.0f};
  static constexpr float kPullPixels = 60.0f;
  // Soldiers that must wait at their posts before the bot orders an attack.
  static constexpr size_t kArmyToAttack = 2;
  // A tap that loaded nothing (the control not laid out yet) is tried again.
  static constexpr double kTapRetrySeconds = 1.0;
  // How long after a win the bot still walks to chests it has not opened: a
  // chest behind the idle army may be out of its reach, and the next level
  // matters more than the reward.
  static constexpr double kChestsAfterWinSeconds = 30.0;

 private:
  // What one errand decided.
  enum class Errand { Skip, Go, Stay };
  struct Goal {
    engine::Vec3 target{0.0f};
    float arriveRadius = 0.0f;
  };
  // What the carrier holds, read once per frame.
  struct Load {
    engine::Vec3 at{0.0f};
    bool ore = false;
    ObjectType oreKind = ObjectType::RawIron;
    size_t oreOfKind = 0;  // carried objects of oreKind
    bool ingots = false;
    size_t ingotCount = 0;
    size_t count = 0;
    bool hasRoom = false;
  };
  static Load ReadLoad(const CollectManager& carrier);

  Errand FollowTheAttackArrow(Goal& goal) const;
  Errand OrderTheAttack(const Load& load, Goal& goal) const;
  Errand OpenAChest(const Load& load, Goal& goal) const;
  Errand Unlock(const Load& load, Goal& goal) const;
  Errand DeliverOre(const Load& load, bool anyAmount, Goal& goal) const;
  Errand DeliverIngots(const CollectManager& carrier, const Load& load, bool anyAmount, Goal& goal) const;
  Errand TakeIngots(const Load& load, Goal& goal) const;
  Errand Dig(const CollectManager& carrier, const Load& load, Goal& goal) const;
  Errand TakeMinedOre(const Load& load, Goal& goal) const;
  bool IngotsWaitOnAnOutput() const;
  bool TakingIngotsAt(const engine::Vec3& at) const;
  bool AnyRockLeft() const;
  bool BaysHaveRoomFor(ObjectType kind) const;
  void DeliverableOre(const CollectManager& carrier, Load& load) const;
  const MergeMachineController* MachineToFill(const std::function<bool(ObjectType)>& carries) const;
  bool MachinesHaveRoomFor(ObjectType kind, size_t carried) const;
  int OnHandForMachines(ObjectType kind) const;

  // After a win: lifts the steering finger, then taps the control that loads
  // the next level. False while the level is still being played.
  bool PlayOnAfterWinning(double now, std::vector<engine::InputEvent>& out);
  // In a chest whose panel shows: lifts the finger and taps the Open control;
  // a chest whose lottery runs counts as opened. True while it deals with one.
  bool TapChestOpen(double now, std::vector<engine::InputEvent>& out);
  bool Opened(const Chest& chest) const;
  // The shown chests the bot has not opened yet.
  std::vector<Chest*> ChestsToOpen() const;
  // Lifts the finger (if down) and taps the control at pixel; retried after
  // kTapRetrySeconds when nothing came of it.
  void Tap(const engine::Vec2& pixel, double now, std::vector<engine::InputEvent>& out);

  // Steering toward the target, or sideways for a while after getting stuck
  // against a machine in the way.
  engine::Vec2 SteerDirection(const engine::Vec3& at, const engine::Vec3& target, double now);
  void StepOutOfASpentStation(const engine::Vec3& at, engine::Vec3& target, float& radius, double now);

  engine::Scene& scene_;
  bool fingerDown_ = false;
  engine::Vec3 lastCheckPosition_{0.0f};
  double lastCheckTime_ = 0.0;
  double detourUntil_ = -1.0;
  float detourSide_ = 1.0f;
  double nextTapTime_ = 0.0;
  std::vector<engine::Ref<Chest>> openedChests_;
  double wonAt_ = -1.0;  // when the bot first saw this level won
  double inStationSince_ = -1.0;
  double leaveStationUntil_ = -1.0;
  engine::Vec3 stationLeft_{0.0f};
  mutable engine::ComponentLookup<engine::Animator> carrierAnimator_;  // asked most frames
};
