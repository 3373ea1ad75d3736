#include "game/bot/AutoPlayBot.h"

#include <limits>

#include "engine/anim/Animator.h"
#include "engine/input/InputEvent.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/campaign/BaseDefanceManager.h"
#include "game/combat/EnemyAIManager.h"
#include "game/resources/PlayerController.h"
#include "game/campaign/EnemyBuildManager.h"
#include "game/campaign/SelectToAttackTheBuild.h"
#include "game/resources/CollectArea.h"
#include "game/resources/CollectManager.h"
#include "game/resources/DropArea.h"
#include "game/resources/Mine.h"

namespace {

using engine::Vec3;

bool IsRawOre(ObjectType t) { return t == ObjectType::RawIron || t == ObjectType::RawCopper; }
bool IsIngot(ObjectType t) { return t == ObjectType::IronIngot || t == ObjectType::CopperIngot; }

float FlatDistance(const Vec3& a, const Vec3& b) { return glm::length(engine::Vec2(a.x - b.x, a.z - b.z)); }

// The nearest of candidates (by flat distance from `from`), if any.
template <class T, class Accept>
T* Nearest(const std::vector<T*>& candidates, const Vec3& from, Accept accept) {
  T* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (T* c : candidates) {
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

// The screen pixel at the centre of the first shown control that loads the
// next level, as the last layout drew it; false when none is shown.
bool NextLevelControlOnScreen(engine::Scene& scene, engine::Vec2& pixel) {
  if (auto* ui = scene.GetSystem<engine::UiSystem>()) ui->Layout();
  for (engine::Button* button : scene.FindObjectsOfType<engine::Button>()) {
    if (!button->isActiveAndEnabled() || !button->interactable) continue;
    bool loadsNext = false;
    for (auto& binding : button->onClick) loadsNext = loadsNext || binding.operation == "NextSceneBut";
    auto* rect = button->gameObject().GetComponent<engine::RectTransform>();
    if (!loadsNext || !rect) continue;
    engine::Canvas* root = nullptr;
    for (auto* t = &button->transform(); t; t = t->parent())
      if (auto* canvas = t->gameObject().GetComponent<engine::Canvas>()) root = canvas;
    if (!root || root->renderMode != engine::Canvas::RenderMode::ScreenSpace) continue;
    engine::Vec4 centre = rect->canvasMatrix() * engine::Vec4(rect->rect().center(), 0.0f, 1.0f);
    pixel = engine::Vec2(centre) * root->scaleFactor();
    return true;
  }
  return false;
}

}  // namespace

bool AutoPlayBot::PlayOnAfterWinning(double now, std::vector<engine::InputEvent>& out) {
  using Type = engine::InputEvent::Type;
  BaseDefanceManager* army = BaseDefanceManager::baseDefanceManager.Get();
  if (!army || !army->GameOverEffect) return false;
  if (fingerDown_) {
    out.push_back({Type::TouchUp, 0, engine::Key::None, kFingerHome});
    fingerDown_ = false;
    return true;
  }
  engine::Vec2 pixel;
  if (now < nextTapTime_ || !NextLevelControlOnScreen(scene_, pixel)) return true;
  // Down and up together: the input state reports them over two frames, a tap.
  out.push_back({Type::TouchDown, 0, engine::Key::None, pixel});
  out.push_back({Type::TouchUp, 0, engine::Key::None, pixel});
  nextTapTime_ = now + kTapRetrySeconds;
  return true;
}

bool AutoPlayBot::ChooseTarget(const CollectManager& carrier, Vec3& target, float& arriveRadius) const {
  const Vec3 at = carrier.transform().position();

  BaseDefanceManager* army = BaseDefanceManager::baseDefanceManager.Get();
  if (army && !army->soldierList.empty()) {
    auto stations = scene_.FindObjectsOfType<SelectToAttackTheBuild>();
    auto* station = Nearest(stations, at, [](SelectToAttackTheBuild& s) {
      auto* building = s.gameObject().GetComponentInParent<EnemyBuildManager>();
      return !building || BuildingHasDefenders(*building);
    });
    if (station) {
      target = station->transform().position();
      arriveRadius = 0.4f;
      return true;
    }
  }

  const auto& carried = carrier.collectedObjects;
  ObjectType oreKind = ObjectType::RawIron;
  bool carryingOre = false;
  for (auto& record : carried)
    if (record && IsRawOre(record->objectType)) {
      oreKind = record->objectType;
      carryingOre = true;
      break;
    }
  const bool hasRoom = static_cast<int>(carried.size()) < carrier.stackLimit;

  if (carryingOre && (!hasRoom || carried.size() >= 4)) {
    auto areas = scene_.FindObjectsOfType<DropArea>();
    if (auto* area = Nearest(areas, at, [&](DropArea& a) {
          return a.dropAreaType == oreKind && static_cast<int>(a.droppedObjects.size()) < a.stackLimit;
        })) {
      target = area->transform().position();
      arriveRadius = 0.5f;
      return true;
    }
  }

  if (hasRoom && !carryingOre) {
    auto piles = scene_.FindObjectsOfType<CollectArea>();
    if (auto* pile = Nearest(piles, at, [](CollectArea& p) {
          return IsIngot(p.collectAreaType) && !p.collectableObjects.empty();
        })) {
      target = pile->transform().position();
      arriveRadius = 0.5f;
      return true;
    }
  }

  if (hasRoom) {
    auto mines = scene_.FindObjectsOfType<Mine>();
    if (auto* mine = Nearest(mines, at, [](Mine& m) { return m.health > 0; })) {
      auto* animator = carrier.gameObject().GetComponent<engine::Animator>();
      if (animator && animator->GetBool("isMining")) return false;  // in its volume: stand and dig
      target = mine->transform().position();
      arriveRadius = 0.0f;  // walk in until the volume takes us
      return true;
    }
  }
  if (hasRoom && !carryingOre) {  // no rock left: an automatic miner's pile feeds the furnaces too
    auto piles = scene_.FindObjectsOfType<CollectArea>();
    if (auto* pile = Nearest(piles, at, [](CollectArea& p) {
          return IsRawOre(p.collectAreaType) && !p.collectableObjects.empty();
        })) {
      target = pile->transform().position();
      arriveRadius = 0.5f;
      return true;
    }
  }
  if (carryingOre) {  // nothing left to dig or take: deliver what we have
    auto areas = scene_.FindObjectsOfType<DropArea>();
    if (auto* area = Nearest(areas, at, [&](DropArea& a) { return a.dropAreaType == oreKind; })) {
      target = area->transform().position();
      arriveRadius = 0.5f;
      return true;
    }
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

void AutoPlayBot::Pump(double unscaledTime, std::vector<engine::InputEvent>& out) {
  using Type = engine::InputEvent::Type;
  if (PlayOnAfterWinning(unscaledTime, out)) return;
  Vec3 target;
  float radius = 0.0f;
  CollectManager* carrier = scene_.FindObjectOfType<CollectManager>();
  bool steer = carrier && ChooseTarget(*carrier, target, radius) &&
               FlatDistance(target, carrier->transform().position()) > radius;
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
