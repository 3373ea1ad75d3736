/*
 * Watches a unit's health and shows a bar that fades after the last hit. Start records the
 * authored colours and the starting health, then hides the bar. LateUpdate compares health with
 * the previous frame, restarts the timer on a drop, and sets the fill and the fade through Show
 * and Hide.
 */
#include "game/combat/HealthBar.h"

#include <algorithm>

#include "engine/reflect/ComponentRegistry.h"
#include "engine/scene/Scene.h"

BOTFORGE_REGISTER_COMPONENT(HealthBar, engine::Field("bar", &HealthBar::bar), engine::Field("back", &HealthBar::back),
                            engine::Field("panel", &HealthBar::panel), engine::Field("showSeconds", &HealthBar::showSeconds),
                            engine::Field("fadeSeconds", &HealthBar::fadeSeconds));

void HealthBar::Start() {
  unit_ = gameObject().GetComponentInParent<AIManager>();
  if (engine::Image* b = bar.Get()) barColor_ = b->color;
  if (engine::Image* b = back.Get()) backColor_ = b->color;
  if (AIManager* unit = unit_.Get()) full_ = last_ = unit->health;
  Hide();
}

void HealthBar::LateUpdate() {
  AIManager* unit = unit_.Get();
  if (!unit) return;
  const float health = unit->health;
  // Full health follows the highest value seen, so the fill never exceeds 1.
  full_ = std::max(full_, health);
  if (health < last_) shownFor_ = 0.0f;  // hit: show it again from the start
  last_ = health;
  if (!shown()) return;
  shownFor_ += scene().clock().deltaTime();
  if (engine::Image* b = bar.Get()) b->SetFillAmount(full_ > 0.0f ? std::max(health, 0.0f) / full_ : 0.0f);
  // With the defaults, 2.3 s after a hit gives (2.3 - 2) / 0.6 = 0.5, so the bar is half faded.
  // Before 2 s the value is negative and is clamped to full opacity; a fadeSeconds of 0 cuts the
  // bar off at once.
  const float fade = fadeSeconds > 0.0f ? (shownFor_ - showSeconds) / fadeSeconds : (shownFor_ > showSeconds ? 1.0f : 0.0f);
  if (fade >= 1.0f) {
    Hide();
    return;
  }
  Show(1.0f - std::clamp(fade, 0.0f, 1.0f));
}

void HealthBar::Show(float alpha) {
  if (engine::GameObject* p = panel.Get(); p && !p->activeSelf()) p->SetActive(true);
  // Scales the authored alpha rather than the current one, which would compound the fade from
  // frame to frame.
  if (engine::Image* b = bar.Get()) b->color = {barColor_.x, barColor_.y, barColor_.z, barColor_.w * alpha};
  if (engine::Image* b = back.Get()) b->color = {backColor_.x, backColor_.y, backColor_.z, backColor_.w * alpha};
}

void HealthBar::Hide() {
  // A negative timer is what shown() reads as hidden, and it stops LateUpdate early until the next
  // hit.
  shownFor_ = -1.0f;
  if (engine::GameObject* p = panel.Get(); p && p->activeSelf()) p->SetActive(false);
}
