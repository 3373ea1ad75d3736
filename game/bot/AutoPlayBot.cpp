#include "game/bot/AutoPlayBot.h"

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>

#include "engine/anim/Animator.h"
#include "engine/input/InputEvent.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/campaign/BaseDefanceManager.h"
#include "game/campaign/Chest.h"
#include "game/combat/EnemyAIManager.h"
#include "game/resources/PlayerController.h"
#include "game/campaign/EnemyBuildManager.h"
#include "game/campaign/SelectToAttackTheBuild.h"
#include "game/production/MergeMachineController.h"
#include "game/production/OpenMachine.h"
#include "game/resources/CollectArea.h"
#include "game/resources/CollectManager.h"
#include "game/resources/DropArea.h"
#include "game/resources/Mine.h"
#include "game/tutorial/Tutorial.h"
#include "game/tutorial/TutorialCamera.h"
#include "game/player/CamereFollowPlayer.h"

namespace {

using engine::Vec3;

bool IsRawOre(ObjectType t) { return t == ObjectType::RawIron || t == ObjectType::RawCopper; }
bool IsIngot(ObjectType t) { return t == ObjectType::IronIngot || t == ObjectType::CopperIngot; }

float FlatDistance(const Vec3& a, const Vec3& b) { return glm::length(engine::Vec2(a.x - b.x, a.z - b.z)); }

// The nearest of candidates (by flat distance from `from`), if any.
template <class Range, class Accept>
auto* Nearest(Range&& candidates, const Vec3& from, Accept accept) {
  std::remove_cvref_t<decltype(*candidates.begin())> best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (auto* c : candidates) {
    if (!accept(*c)) continue;
    float d = FlatDistance(c->transform().position(), from);
    if (d < bestDistance) {
      bestDistance = d;
      best = c;
    }
  }
  return best;
}

bool BuildingHasDefenders(const EnemyBuildManager& building) {
  for (auto& e : building.enemyAIManagers)
    if (e) return true;
  return false;
}

// The screen pixel at the centre of a shown control, as the last layout drew
// it; false when it is hidden or not on a screen canvas.
bool ControlOnScreen(engine::Scene& scene, const engine::Button& button, engine::Vec2& pixel) {
  if (!button.isActiveAndEnabled() || !button.interactable) return false;
  auto* rect = button.gameObject().GetComponent<engine::RectTransform>();
  if (!rect) return false;
  if (auto* ui = scene.GetSystem<engine::UiSystem>()) ui->Layout();
  engine::Canvas* root = nullptr;
  for (auto* t = &button.transform(); t; t = t->parent())
    if (auto* canvas = t->gameObject().GetComponent<engine::Canvas>()) root = canvas;
  if (!root || root->renderMode != engine::Canvas::RenderMode::ScreenSpace) return false;
  engine::Vec4 centre = rect->canvasMatrix() * engine::Vec4(rect->rect().center(), 0.0f, 1.0f);
  pixel = engine::Vec2(centre) * root->scaleFactor();
  return true;
}

// The first shown control that loads the next level, on the screen.
bool NextLevelControlOnScreen(engine::Scene& scene, engine::Vec2& pixel) {
  for (engine::Button* button : scene.ObjectsOfType<engine::Button>()) {
    bool loadsNext = false;
    for (auto& binding : button->onClick) loadsNext = loadsNext || binding.operation == "NextSceneBut";
    if (loadsNext && ControlOnScreen(scene, *button, pixel)) return true;
  }
  return false;
}

// A camera tour of the tutorial is running: the camera does not follow.
bool TourRunning(engine::Scene& scene) {
  for (Tutorial* tutorial : scene.ObjectsOfType<Tutorial>()) {
    const TutorialCamera* tour = tutorial->tutorialCamera.Get();
    const CamereFollowPlayer* follow = tour ? tour->_camereFollowPlayer.Get() : nullptr;
    if (follow && !follow->enabled()) return true;
  }
  return false;
}

// A tutorial input area keeps its arrow until it holds five objects at once,
// so ore for it is brought in one load of at least that many while a rock
// still has ore to make up the load.
bool ReadyForTutorialArea(const DropArea& area, size_t carriedOfKind, bool oreLeftToDig) {
  constexpr size_t kArrowGoesWith = 5;
  const engine::GameObject* arrow = area._tutorialArrow.Get();
  if (!area._tutorialMode || !arrow || arrow->destroyQueued()) return true;
  return !oreLeftToDig || area.droppedObjects.size() + carriedOfKind >= kArrowGoesWith;
}

size_t CountOf(const std::vector<CollectedObjectPtr>& carried, ObjectType kind) {
  size_t n = 0;
  for (auto& record : carried)
    if (record && record->objectType == kind) ++n;
  return n;
}

}  // namespace

AutoPlayBot::Load AutoPlayBot::ReadLoad(const CollectManager& carrier) {
  Load load;
  load.at = carrier.transform().position();
  for (auto& record : carrier.collectedObjects) {
    if (!record) continue;
    if (IsRawOre(record->objectType) && !load.ore) {
      load.ore = true;
      load.oreKind = record->objectType;
    }
    load.ingotCount += IsIngot(record->objectType) ? 1 : 0;
  }
  load.oreOfKind = load.ore ? CountOf(carrier.collectedObjects, load.oreKind) : 0;
  load.ingots = load.ingotCount > 0;
  load.count = carrier.collectedObjects.size();
  load.hasRoom = static_cast<int>(load.count) < carrier.stackLimit;
  return load;
}

bool AutoPlayBot::ChooseTarget(const CollectManager& carrier, Vec3& target, float& arriveRadius) const {
  Load load = ReadLoad(carrier);
  DeliverableOre(carrier, load);
  Goal goal;
  Errand errand = FollowTheAttackArrow(goal);
  if (errand == Errand::Skip) errand = OrderTheAttack(load, goal);
  if (errand == Errand::Skip) errand = OpenAChest(load, goal);
  if (errand == Errand::Skip) errand = Unlock(load, goal);
  if (errand == Errand::Skip) errand = DeliverOre(load, false, goal);
  if (errand == Errand::Skip) errand = DeliverIngots(carrier, load, false, goal);
  if (errand == Errand::Skip) errand = TakeIngots(load, goal);
  if (errand == Errand::Skip) errand = Dig(carrier, load, goal);
  if (errand == Errand::Skip) errand = TakeMinedOre(load, goal);
  if (errand == Errand::Skip) errand = DeliverOre(load, true, goal);
  if (errand == Errand::Skip) errand = DeliverIngots(carrier, load, true, goal);
  if (errand != Errand::Go) return false;
  target = goal.target;
  arriveRadius = goal.arriveRadius;
  return true;
}

// The tutorial's arrow over the attack station shows once the first soldier
// stands at its post: the tutorial asks for the attack with that one soldier.
AutoPlayBot::Errand AutoPlayBot::FollowTheAttackArrow(Goal& goal) const {
  BaseDefanceManager* army = BaseDefanceManager::baseDefanceManager.Get();
  if (!army || army->soldierList.empty()) return Errand::Skip;
  for (Tutorial* tutorial : scene_.ObjectsOfType<Tutorial>()) {
    const engine::GameObject* arrow = tutorial->_attackButtonArrow.Get();
    if (!arrow || !arrow->activeInHierarchy()) continue;
    auto stations = scene_.ObjectsOfType<SelectToAttackTheBuild>();
    auto* station = Nearest(stations, arrow->transform().position(), [](SelectToAttackTheBuild&) { return true; });
    if (!station) return Errand::Skip;
    goal = {station->transform().position(), 0.4f};
    return Errand::Go;
  }
  return Errand::Skip;
}

AutoPlayBot::Errand AutoPlayBot::OpenAChest(const Load& load, Goal& goal) const {
  auto chests = ChestsToOpen();
  auto* chest = Nearest(chests, load.at, [](Chest&) { return true; });
  if (!chest) return Errand::Skip;
  goal = {chest->transform().position(), 0.4f};
  return Errand::Go;
}

AutoPlayBot::Errand AutoPlayBot::Unlock(const Load& load, Goal& goal) const {
  auto stations = scene_.ObjectsOfType<OpenMachine>();
  auto* station = Nearest(stations, load.at, [](OpenMachine& s) { return static_cast<bool>(s.openObject); });
  if (!station) return Errand::Skip;
  goal = {station->transform().position(), 0.4f};
  return Errand::Go;
}

AutoPlayBot::Errand AutoPlayBot::OrderTheAttack(const Load& load, Goal& goal) const {
  BaseDefanceManager* army = BaseDefanceManager::baseDefanceManager.Get();
  if (!army || army->soldierList.size() < kArmyToAttack) return Errand::Skip;
  auto stations = scene_.ObjectsOfType<SelectToAttackTheBuild>();
  auto* station = Nearest(stations, load.at, [](SelectToAttackTheBuild& s) {
    auto* building = s.gameObject().GetComponentInParent<EnemyBuildManager>();
    return !building || BuildingHasDefenders(*building);
  });
  if (!station) return Errand::Skip;
  goal = {station->transform().position(), 0.4f};
  return Errand::Go;
}

// Ore goes to a furnace once a few are carried (or the stack is full); with
// anyAmount, whatever is left over.
AutoPlayBot::Errand AutoPlayBot::DeliverOre(const Load& load, bool anyAmount, Goal& goal) const {
  constexpr size_t kWorthAWalk = 4;
  if (!load.ore || (!anyAmount && load.hasRoom && load.count < kWorthAWalk)) return Errand::Skip;
  auto areas = scene_.ObjectsOfType<DropArea>();
  const bool oreLeft = load.hasRoom && AnyRockLeft();
  auto fits = [&](DropArea& a, bool full) {
    return a.dropAreaType == load.oreKind && (full || static_cast<int>(a.droppedObjects.size()) < a.stackLimit) &&
           ReadyForTutorialArea(a, load.oreOfKind, oreLeft);
  };
  auto* area = Nearest(areas, load.at, [&](DropArea& a) { return fits(a, false); });
  if (!area && anyAmount) area = Nearest(areas, load.at, [&](DropArea& a) { return fits(a, true); });
  if (!area) return Errand::Skip;
  goal = {area->transform().position(), 0.5f};
  return Errand::Go;
}

// Ingots go to the assembly machine's input stockpile of their kind once a
// few are carried, the machine has none of a carried kind left to take, no
// output has more to take or the stack is full; with anyAmount, at once.
AutoPlayBot::Errand AutoPlayBot::DeliverIngots(const CollectManager& carrier, const Load& load, bool anyAmount,
                                               Goal& goal) const {
  constexpr size_t kWorthAWalk = 5;
  if (!load.ingots) return Errand::Skip;
  auto carries = [&carrier](ObjectType kind) {
    for (auto& record : carrier.collectedObjects)
      if (record && record->objectType == kind) return true;
    return false;
  };
  auto piles = scene_.ObjectsOfType<CollectArea>();
  auto hasRoom = [](const CollectArea& p) { return static_cast<int>(p.collectableObjects.size()) < p.maxCount; };
  const MergeMachineController* machine = MachineToFill(carries);
  auto feeds = [&](const CollectArea& p) {
    return !p.isCollect && p._mergeMachineController && p._mergeMachineController.Get() == machine &&
           carries(p.collectAreaType);
  };
  const bool machineStarves =
      std::any_of(piles.begin(), piles.end(), [&](CollectArea* p) { return feeds(*p) && p->collectableObjects.empty(); });
  // A starving machine waits the few steps it takes to empty the output underfoot.
  const bool waitFor = !machineStarves || TakingIngotsAt(load.at);
  if (!anyAmount && load.hasRoom && load.ingotCount < kWorthAWalk && waitFor && IngotsWaitOnAnOutput())
    return Errand::Skip;
  auto* pile = Nearest(piles, load.at, [&](CollectArea& p) { return feeds(p) && hasRoom(p); });
  if (!pile) return Errand::Skip;
  goal = {pile->transform().position(), 0.5f};
  return Errand::Go;
}

// With more than one assembly machine the ingots go to one at a time: the
// machine nearest to its next robot (received and stockpiled together) that
// has room for a carried kind, so that both metals meet in the same machine.
const MergeMachineController* AutoPlayBot::MachineToFill(const std::function<bool(ObjectType)>& carries) const {
  const MergeMachineController* best = nullptr;
  int bestProgress = -1;
  for (MergeMachineController* machine : scene_.ObjectsOfType<MergeMachineController>()) {
    if (!machine->isActiveAndEnabled()) continue;
    int progress = 0;
    bool room = false;
    for (const InputResource& input : machine->inputResource) {
      const CollectArea* pile = input.dropArea.Get();
      const int stocked = pile ? static_cast<int>(pile->collectableObjects.size()) : 0;
      progress += input.sumOfResource + stocked;
      room = room || (pile && carries(pile->collectAreaType) && stocked < pile->maxCount);
    }
    if (room && progress > bestProgress) {
      best = machine;
      bestProgress = progress;
    }
  }
  return best;
}

bool AutoPlayBot::BaysHaveRoomFor(ObjectType kind) const {
  for (DropArea* area : scene_.ObjectsOfType<DropArea>())
    if (area->dropAreaType == kind && static_cast<int>(area->droppedObjects.size()) < area->stackLimit) return true;
  return false;
}

// Ore of a kind whose input areas are all full waits on the stack; the
// errands carry another kind it holds first, if any.
void AutoPlayBot::DeliverableOre(const CollectManager& carrier, Load& load) const {
  if (!load.ore || BaysHaveRoomFor(load.oreKind)) return;
  for (auto& record : carrier.collectedObjects)
    if (record && IsRawOre(record->objectType) && BaysHaveRoomFor(record->objectType)) {
      load.oreKind = record->objectType;
      load.oreOfKind = CountOf(carrier.collectedObjects, load.oreKind);
      return;
    }
}

bool AutoPlayBot::AnyRockLeft() const {
  for (Mine* mine : scene_.ObjectsOfType<Mine>())
    if (mine->health > 0) return true;
  return false;
}

bool AutoPlayBot::IngotsWaitOnAnOutput() const {
  for (CollectArea* pile : scene_.ObjectsOfType<CollectArea>())
    if (pile->isCollect && IsIngot(pile->collectAreaType) && !pile->collectableObjects.empty()) return true;
  return false;
}

bool AutoPlayBot::TakingIngotsAt(const Vec3& at) const {
  constexpr float kUnderfoot = 1.5f;
  for (CollectArea* pile : scene_.ObjectsOfType<CollectArea>())
    if (pile->isCollect && IsIngot(pile->collectAreaType) && !pile->collectableObjects.empty() &&
        glm::distance(pile->transform().position(), at) < kUnderfoot)
      return true;
  return false;
}

// The metal the machines have least of on hand goes first, so that one
// furnace's output does not stand full while the other metal is ferried.
AutoPlayBot::Errand AutoPlayBot::TakeIngots(const Load& load, Goal& goal) const {
  if (!load.hasRoom || load.ore) return Errand::Skip;
  auto piles = scene_.ObjectsOfType<CollectArea>();
  // Each walks every pile or machine: worked out once per kind, not per pile.
  struct KindFigures {
    bool known = false;
    bool room = false;
    int onHand = 0;
  };
  std::array<KindFigures, kObjectTypeCount> figures{};
  auto of = [&](ObjectType kind) -> const KindFigures& {
    KindFigures& f = figures[static_cast<size_t>(kind)];
    if (!f.known) f = {true, MachinesHaveRoomFor(kind, load.ingotCount), OnHandForMachines(kind)};
    return f;
  };
  auto takes = [&](const CollectArea& p) {
    return p.isCollect && IsIngot(p.collectAreaType) && !p.collectableObjects.empty() && of(p.collectAreaType).room;
  };
  int fewest = std::numeric_limits<int>::max();
  for (CollectArea* p : piles)
    if (takes(*p)) fewest = std::min(fewest, of(p->collectAreaType).onHand);
  auto* pile =
      Nearest(piles, load.at, [&](CollectArea& p) { return takes(p) && of(p.collectAreaType).onHand == fewest; });
  if (!pile) return Errand::Skip;
  goal = {pile->transform().position(), 0.5f};
  return Errand::Go;
}

// Ingots of a kind are worth taking only while the machines' input stockpiles
// of that kind have room beyond what is carried: a stack full of ingots that
// no stockpile takes would wait for ever, and the machine with it.
// A level without a machine for the kind (an economy of furnaces alone)
// takes its ingots home.
bool AutoPlayBot::MachinesHaveRoomFor(ObjectType kind, size_t carried) const {
  int room = 0;
  bool fed = false;
  for (CollectArea* pile : scene_.ObjectsOfType<CollectArea>()) {
    if (pile->isCollect || !pile->_mergeMachineController || pile->collectAreaType != kind) continue;
    fed = true;
    if (pile->isActiveAndEnabled()) room += pile->maxCount - static_cast<int>(pile->collectableObjects.size());
  }
  return !fed || room > static_cast<int>(carried);
}

// Ingots of a kind the active assembly machines hold: received and stockpiled.
int AutoPlayBot::OnHandForMachines(ObjectType kind) const {
  int held = 0;
  for (MergeMachineController* machine : scene_.ObjectsOfType<MergeMachineController>()) {
    if (!machine->isActiveAndEnabled()) continue;
    for (const InputResource& input : machine->inputResource) {
      const CollectArea* pile = input.dropArea.Get();
      if (!pile || pile->collectAreaType != kind) continue;
      held += input.sumOfResource + static_cast<int>(pile->collectableObjects.size());
    }
  }
  return held;
}

AutoPlayBot::Errand AutoPlayBot::Dig(const CollectManager& carrier, const Load& load, Goal& goal) const {
  if (!load.hasRoom) return Errand::Skip;
  auto mines = scene_.ObjectsOfType<Mine>();
  auto* mine = Nearest(mines, load.at, [](Mine& m) { return m.health > 0; });
  if (!mine) return Errand::Skip;
  static const std::string kMining = "isMining";
  engine::Animator* animator = carrierAnimator_.Get(carrier.gameObject());
  if (animator && animator->GetBool(kMining)) return Errand::Stay;  // in its volume: stand and dig
  goal = {mine->transform().position(), 0.0f};  // walk in until the volume takes us
  return Errand::Go;
}

// No rock left: an automatic miner's pile feeds the furnaces too, of a kind
// some furnace still has room for.
AutoPlayBot::Errand AutoPlayBot::TakeMinedOre(const Load& load, Goal& goal) const {
  if (!load.hasRoom) return Errand::Skip;
  auto piles = scene_.ObjectsOfType<CollectArea>();
  auto* pile = Nearest(piles, load.at, [&](CollectArea& p) {
    return p.isCollect && IsRawOre(p.collectAreaType) && !p.collectableObjects.empty() &&
           BaysHaveRoomFor(p.collectAreaType);
  });
  if (!pile) return Errand::Skip;
  goal = {pile->transform().position(), 0.5f};
  return Errand::Go;
}

bool AutoPlayBot::PlayOnAfterWinning(double now, std::vector<engine::InputEvent>& out) {
  BaseDefanceManager* army = BaseDefanceManager::baseDefanceManager.Get();
  if (!army || !army->GameOverEffect) return false;
  if (wonAt_ < 0.0) wonAt_ = now;
  if (now - wonAt_ < kChestsAfterWinSeconds && !ChestsToOpen().empty()) return false;  // the rewards first
  engine::Vec2 pixel;
  if (fingerDown_ || (now >= nextTapTime_ && NextLevelControlOnScreen(scene_, pixel))) Tap(pixel, now, out);
  return true;
}

void AutoPlayBot::Tap(const engine::Vec2& pixel, double now, std::vector<engine::InputEvent>& out) {
  using Type = engine::InputEvent::Type;
  if (fingerDown_) {  // the steering finger lifts first, a frame before the tap
    out.push_back({Type::TouchUp, 0, engine::Key::None, kFingerHome});
    fingerDown_ = false;
    return;
  }
  // Down and up together: the input state reports them over two frames, a tap.
  out.push_back({Type::TouchDown, 0, engine::Key::None, pixel});
  out.push_back({Type::TouchUp, 0, engine::Key::None, pixel});
  nextTapTime_ = now + kTapRetrySeconds;
}

bool AutoPlayBot::Opened(const Chest& chest) const {
  return std::any_of(openedChests_.begin(), openedChests_.end(), [&](const engine::Ref<Chest>& c) { return c.Get() == &chest; });
}

std::vector<Chest*> AutoPlayBot::ChestsToOpen() const {
  std::vector<Chest*> chests;
  for (Chest* c : scene_.ObjectsOfType<Chest>())
    if (!Opened(*c) && !c->chestUiElements.empty()) chests.push_back(c);
  return chests;
}

bool AutoPlayBot::TapChestOpen(double now, std::vector<engine::InputEvent>& out) {
  for (Chest* chest : scene_.ObjectsOfType<Chest>()) {
    const engine::GameObject* panel = chest->randomChestUi.Get();
    engine::Button* open = chest->openButton.Get();
    if (!panel || !panel->activeInHierarchy() || !open) continue;
    if (!open->interactable) {  // the lottery runs: stand still until it gives its gifts
      if (!Opened(*chest)) openedChests_.emplace_back(chest);
      if (fingerDown_) out.push_back({engine::InputEvent::Type::TouchUp, 0, engine::Key::None, kFingerHome});
      fingerDown_ = false;
      return true;
    }
    if (Opened(*chest)) continue;
    engine::Vec2 pixel;
    if (fingerDown_ || (now >= nextTapTime_ && ControlOnScreen(scene_, *open, pixel))) Tap(pixel, now, out);
    return true;
  }
  return false;
}

engine::Vec2 AutoPlayBot::SteerDirection(const Vec3& at, const Vec3& target, double now) {
  constexpr double kCheckEvery = 0.5;
  constexpr float kStuckDistance = 0.2f;
  constexpr double kDetourSeconds = 0.8;
  if (now - lastCheckTime_ >= kCheckEvery) {
    if (now >= detourUntil_ && FlatDistance(at, lastCheckPosition_) < kStuckDistance) {
      detourUntil_ = now + kDetourSeconds;
      detourSide_ = -detourSide_;
    }
    lastCheckPosition_ = at;
    lastCheckTime_ = now;
  }
  engine::Vec2 toward = engine::Normalized(engine::Vec2(target.x - at.x, target.z - at.z));
  if (now < detourUntil_) return engine::Vec2(-toward.y, toward.x) * detourSide_;
  return toward;
}

// A station gives its order once per entry: a bot still standing in it when
// more soldiers arrive at their posts steps out and comes back in. So does a
// bot that stands in an input area for a while with its load still carried
// (the area's contact was lost), rather than stand there for ever.
void AutoPlayBot::StepOutOfASpentStation(const Vec3& at, Vec3& target, float& radius, double now) {
  constexpr double kHoldSeconds = 1.5;
  constexpr double kStepOutSeconds = 1.0;
  constexpr float kStepOutDistance = 4.0f;
  if (now < leaveStationUntil_) {
    target = stationLeft_ - Vec3(0.0f, 0.0f, kStepOutDistance);
    radius = 0.2f;
    return;
  }
  bool atStation = false;
  for (SelectToAttackTheBuild* station : scene_.ObjectsOfType<SelectToAttackTheBuild>())
    atStation = atStation || FlatDistance(station->transform().position(), target) < 0.01f;
  for (DropArea* area : scene_.ObjectsOfType<DropArea>())
    atStation = atStation || FlatDistance(area->transform().position(), target) < 0.01f;
  if (!atStation || FlatDistance(at, target) > radius) {
    inStationSince_ = -1.0;
    return;
  }
  if (inStationSince_ < 0.0) inStationSince_ = now;
  if (now - inStationSince_ < kHoldSeconds) return;
  inStationSince_ = -1.0;
  stationLeft_ = target;
  leaveStationUntil_ = now + kStepOutSeconds;
}

void AutoPlayBot::Pump(double unscaledTime, std::vector<engine::InputEvent>& out) {
  using Type = engine::InputEvent::Type;
  if (TapChestOpen(unscaledTime, out) || PlayOnAfterWinning(unscaledTime, out)) return;
  if (TourRunning(scene_)) {  // watch where the tutorial points next
    if (fingerDown_) out.push_back({Type::TouchUp, 0, engine::Key::None, kFingerHome});
    fingerDown_ = false;
    return;
  }
  Vec3 target;
  float radius = 0.0f;
  CollectManager* carrier = scene_.FindObjectOfType<CollectManager>();
  bool steer = carrier && ChooseTarget(*carrier, target, radius);
  if (steer) StepOutOfASpentStation(carrier->transform().position(), target, radius, unscaledTime);
  steer = steer && FlatDistance(target, carrier->transform().position()) > radius;
  if (!steer) {
    if (fingerDown_) out.push_back({Type::TouchUp, 0, engine::Key::None, kFingerHome});
    fingerDown_ = false;
    return;
  }
  if (!fingerDown_) {
    out.push_back({Type::TouchDown, 0, engine::Key::None, kFingerHome});
    fingerDown_ = true;
    return;  // the centre lands first; steering starts next frame
  }
  // Screen x follows world x and screen y (up) follows world z.
  engine::Vec2 pull = SteerDirection(carrier->transform().position(), target, unscaledTime) * kPullPixels;
  out.push_back({Type::TouchMove, 0, engine::Key::None, kFingerHome + pull});
}
