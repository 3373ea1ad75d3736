/*
 * Stateless helpers: each call works only on the text, collider or marker it is given.
 */
#include "game/production/AreaCounter.h"

#include <charconv>
#include <string_view>

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "game/resources/PlayerController.h"

// Every counter writes its figures each frame: to_chars, as printf is not cheap.
void AreaCounter::Show(engine::Text& text, int count, int limit) {
  // An int takes at most 11 characters, so two of them and the slash need 23 and the results of
  // to_chars need no error check.
  char figures[32];
  char* end = std::to_chars(figures, figures + 15, count).ptr;
  *end++ = '/';
  end = std::to_chars(end, figures + sizeof figures, limit).ptr;
  const std::string_view shown(figures, static_cast<size_t>(end - figures));
  if (text.text != shown) text.text = shown;
}

bool AreaCounter::IsPlayer(const engine::Collider& other) {
  // The component is looked for on the collider's own object.
  return other.gameObject().GetComponent<PlayerController>() != nullptr;
}

void AreaCounter::ScaleMarker(engine::Image& marker, const engine::Vec3& from, const engine::Vec3& to) {
  engine::Tweens::ScaleTo(marker.transform(), to, kScaleSeconds).From(from).SetEase(engine::Ease::Linear);
}
