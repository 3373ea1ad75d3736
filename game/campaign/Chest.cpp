/*
 * Fills a bar while the player stands in the chest, then opens a panel from which a weighted
 * lottery can be started. Weights are laid out once at start as adjoining ranges; each lottery
 * draws one number, flashes the icons and remembers the element whose range holds it. That
 * remembered index, k, links the lottery to the gifts created at its end. Filling and lottery are
 * routines, so the player may leave or the panel may close between their steps.
 */
#include "game/campaign/Chest.h"

#include "engine/reflect/ComponentRegistry.h"
#include "engine/math/Random.h"
#include "engine/trace/Trace.h"
#include "engine/scene/Scene.h"
#include "engine/trace/Trace.h"

BOTFORGE_REGISTER_COMPONENT(Chest, engine::Field("processBar", &Chest::processBar),
                            engine::Field("chestImage", &Chest::chestImage),
                            engine::Field("openedSprite", &Chest::openedSprite),
                            engine::Field("closedSprite", &Chest::closedSprite),
                            engine::Field("openButton", &Chest::openButton),
                            engine::Field("_playerIsHere", &Chest::_playerIsHere),
                            engine::Field("totalChanse", &Chest::totalChanse), engine::Field("k", &Chest::k),
                            engine::Field("robotTransform", &Chest::robotTransform),
                            engine::Field("robotLevel", &Chest::robotLevel),
                            engine::Field("chestUiElements", &Chest::chestUiElements),
                            engine::Field("randomChestUi", &Chest::randomChestUi),
                            engine::Operation("Open", &Chest::Open), engine::Operation("Exit", &Chest::Exit));

void Chest::Start() { CalculateChanse(); }

// The ranges start at the authored total; the draw always starts at 0.
void Chest::CalculateChanse() {
  // With a starting total of 0 and weights 5, 3 and 2 the ranges are 0-4, 5-7 and 8-9, and the
  // total ends at 10. A weight of 0 gives an empty range that no draw can hit. A second call would
  // continue from the raised total.
  for (ChestUiElement& element : chestUiElements) {
    element.chanseStartPoint = totalChanse;
    element.chanseEndPoint = totalChanse + element.chansePoint;
    totalChanse += element.chansePoint;
  }
}

void Chest::FillTheBar(PlayerController& /*playerController*/, bool playerIsHere) {
  _playerIsHere = playerIsHere;
  if (playerIsHere) {
    // Starts a new chain of Fill routines on each call with true, so callers should report an
    // arrival once per stay, not every frame.
    engine::StartRoutine(*this, Fill());
    return;
  }
  if (engine::Image* bar = processBar.Get()) bar->SetFillAmount(0.0f);
  ShowPanel(false);
}

// A link that wakes after the player left simply ends: leaving already emptied the bar.
engine::Routine Chest::Fill() {
  co_await StepTheBar(processBar);
  engine::Image* bar = processBar.Get();
  if (!bar) co_return;
  // A full bar ends the chain, so the panel opens once per arrival; otherwise each link starts the
  // next while the player is still here.
  if (bar->fillAmount() >= 1.0f) {
    bar->SetFillAmount(0.0f);
    engine::Trace::Event("chest_filled", {{"object", gameObject().IdInScene()}});
    ShowPanel(true);
  } else if (_playerIsHere) {
    engine::StartRoutine(*this, Fill());
  }
}

void Chest::Open() {
  // Nothing to draw from: the control stays usable.
  if (chestUiElements.empty()) {
    SetOpenControl(true);
    return;
  }
  for (size_t i = 0; i < chestUiElements.size(); ++i) ShowIcon(i, false);
  // Disabled before the routine starts, so that a second tap cannot run another lottery over the
  // same icons and k.
  SetOpenControl(false);
  engine::StartRoutine(*this, Lottery());
}

void Chest::Exit() { ShowPanel(false); }

engine::Routine Chest::Lottery() {
  // The result is fixed before the first flash; the rounds are only show. With four rewards and
  // the third winning, there are 12 flashes plus 3, about 1.5 seconds.
  const int chance = engine::Random::Range(0, totalChanse);
  for (int round = 0; round < kLotteryRounds; ++round)
    for (size_t i = 0; i < chestUiElements.size(); ++i) co_await FlashIcon(i);
  for (size_t i = 0; i < chestUiElements.size(); ++i) {
    co_await FlashIcon(i);
    // The index is tested again because the list may have changed while the flash was waiting.
    if (i < chestUiElements.size() && chestUiElements[i].Holds(chance)) {
      // FlashIcon has just hidden this icon, so the winner is lit again and stays lit until the
      // next Open hides it.
      ShowIcon(i, true);
      ShowChest(openedSprite);
      engine::Trace::Event("chest_reward", {{"object", gameObject().IdInScene()}, {"reward", static_cast<int>(i)}});
      // Written only when a range holds the draw; otherwise CreateGifts works with the earlier
      // value.
      k = static_cast<int>(i);
      break;
    }
  }
  co_await engine::Wait(kOpenedSeconds);
  ShowPanel(false);
  CreateGifts();
  // Enabled again only after the gifts are made, so a new lottery cannot replace k before it is
  // used.
  SetOpenControl(true);
  ShowChest(closedSprite);
}

engine::Routine Chest::FlashIcon(size_t element) {
  engine::Trace::Event("chest_flash", {{"object", gameObject().IdInScene()}});
  ShowIcon(element, true);
  co_await engine::Wait(kIconSeconds);
  ShowIcon(element, false);
}

// Gifts stack in pairs: heights +0, +0, +1, +1, +2...
void Chest::CreateGifts() {
  engine::GameObject* point = robotTransform.Get();
  // k may be authored outside the list: such a chest gives nothing.
  if (!point || k < 0 || static_cast<size_t>(k) >= chestUiElements.size()) return;
  const ChestUiElement& winner = chestUiElements[static_cast<size_t>(k)];
  if (!winner.chestGift) return;
  engine::Trace::Event("chest_paid_out", {{"object", gameObject().IdInScene()}, {"gifts", winner.count}});
  const engine::Vec3 base = point->transform().position();
  const engine::Quat rotation = point->transform().rotation();
  // The integer division happens before the cast and makes the pairs: i = 3 gives height 1, where
  // a float division would give 1.5.
  for (int i = 0; i < winner.count; ++i)
    scene().Instantiate(*winner.chestGift, base + engine::Vec3(0.0f, static_cast<float>(i / 2), 0.0f), rotation);
}

void Chest::ShowIcon(size_t element, bool shown) {
  // FlashIcon calls this again after a wait, so an index past the end is ignored.
  if (element >= chestUiElements.size()) return;
  if (engine::GameObject* icon = chestUiElements[element].icon.Get()) icon->SetActive(shown);
}

void Chest::ShowPanel(bool shown) {
  if (engine::GameObject* panel = randomChestUi.Get()) panel->SetActive(shown);
}

void Chest::ShowChest(const engine::SpritePtr& sprite) {
  if (engine::Image* picture = chestImage.Get()) picture->sprite = sprite;
}

void Chest::SetOpenControl(bool interactable) {
  if (engine::Button* button = openButton.Get()) button->interactable = interactable;
}
