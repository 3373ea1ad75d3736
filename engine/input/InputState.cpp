/*
 * Folds one frame's ordered events into touch slots, button and key records, and the pointer and
 * stick values behind the getters. Advance first closes the previous frame, clearing one-frame
 * flags and carrying out postponed releases, then applies the events, and last copies the slots'
 * touches into the public list. The order matters: an event applied before the frame start would
 * have its down or up flag wiped unseen. Slots persist from frame to frame, and the index from
 * finger id to newest slot must keep matching their positions.
 */
#include "engine/input/InputState.h"

#include <algorithm>

#include "engine/io/WorkCounter.h"

namespace engine {

void InputState::StartFrame(Button& b) {
  b.down = false;
  b.up = false;
  // A key pressed and released in frame 5 reads down and held there, then up and not held in frame
  // 6. A new press in frame 6 sets down as well, so both flags can be true together.
  if (b.releasePending) {
    b.releasePending = false;
    b.held = false;
    b.up = true;
  }
}

void InputState::Press(Button& b) {
  // A repeated press while held gives no second down edge.
  if (b.held) return;
  b.held = true;
  b.down = true;
}

void InputState::Release(Button& b) {
  if (!b.held) return;
  if (b.down) {
    b.releasePending = true;  // seen as held this frame, up in the next
    return;
  }
  b.held = false;
  b.up = true;
}

void InputState::StartTouches() {
  const size_t ended = std::erase_if(slots_, [](const TouchSlot& s) {
    return s.touch.phase == TouchPhase::Ended || s.touch.phase == TouchPhase::Canceled;
  });
  WorkCounter::Add(slots_.size());
  // Unchanged while no touch ended: remade only then, so that holding a
  // finger down costs no heap every frame.
  if (ended > 0) {
    // Erasing ended slots shifts the later ones forward, so stored indexes would point at the
    // wrong finger.
    newestSlot_.clear();
    for (size_t i = 0; i < slots_.size(); ++i) newestSlot_[slots_[i].touch.fingerId] = i;
  }
  for (auto& s : slots_) {
    s.touch.deltaPosition = Vec2(0.0f);
    if (s.endPending) {
      s.endPending = false;
      s.touch.phase = s.pendingPhase;
    } else {
      s.touch.phase = TouchPhase::Stationary;
    }
  }
}

// The pointer leads into slots_ and holds only until a slot is added or erased.
InputState::TouchSlot* InputState::FindTouch(int fingerId) {
  // The newest: a finger that ended may be listed next to its new touch.
  auto it = newestSlot_.find(fingerId);
  return it == newestSlot_.end() ? nullptr : &slots_[it->second];
}

void InputState::Apply(const InputEvent& e) {
  WorkCounter::Add();
  using T = InputEvent::Type;
  switch (e.type) {
    case T::TouchDown: {
      TouchSlot* s = FindTouch(e.id);
      // A finger id that is still listed was lifted without word: start over.
      if (s && s->touch.phase != TouchPhase::Ended && s->touch.phase != TouchPhase::Canceled) {
        *s = TouchSlot{};
      } else {
        slots_.push_back({});
        newestSlot_[e.id] = slots_.size() - 1;
        // Adding a slot may move the storage, so the pointer is taken afresh.
        s = &slots_.back();
      }
      s->touch.fingerId = e.id;
      s->touch.position = e.position;
      s->touch.phase = TouchPhase::Began;
      break;
    }
    case T::TouchMove: {
      TouchSlot* s = FindTouch(e.id);
      if (!s || s->endPending || s->touch.phase == TouchPhase::Ended || s->touch.phase == TouchPhase::Canceled) break;
      // Deltas add up within a frame: from x 0, moves to 10 and then 25 give 10 + 15 = 25. The old
      // position is needed here, so it is overwritten afterwards.
      s->touch.deltaPosition += e.position - s->touch.position;
      s->touch.position = e.position;
      // A touch that landed this frame stays Began even when it moves, or readers would miss the
      // landing.
      if (s->touch.phase != TouchPhase::Began) s->touch.phase = TouchPhase::Moved;
      break;
    }
    case T::TouchUp:
    case T::TouchCancel: {
      TouchSlot* s = FindTouch(e.id);
      if (!s || s->endPending) break;
      TouchPhase end = e.type == T::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled;
      if (e.type == T::TouchUp) {
        s->touch.deltaPosition += e.position - s->touch.position;
        s->touch.position = e.position;
      }
      // Landed and lifted in frame 5, a touch reads Began in 5, Ended in 6 and is gone in 7.
      if (s->touch.phase == TouchPhase::Began) {
        s->endPending = true;
        s->pendingPhase = end;
      } else {
        s->touch.phase = end;
      }
      break;
    }
    case T::MouseDown:
      mousePosition_ = e.position;
      if (ValidButton(e.id)) Press(buttons_[static_cast<size_t>(e.id)]);
      break;
    case T::MouseUp:
      mousePosition_ = e.position;
      if (ValidButton(e.id)) Release(buttons_[static_cast<size_t>(e.id)]);
      break;
    case T::MouseMove:
      mousePosition_ = e.position;
      break;
    case T::KeyDown:
      if (e.key != Key::None) Press(keys_[Index(e.key)]);
      break;
    case T::KeyUp:
      if (e.key != Key::None) Release(keys_[Index(e.key)]);
      break;
    case T::StickMove:
      stick_ = glm::clamp(e.position, Vec2(-1.0f), Vec2(1.0f));
      break;
  }
}

void InputState::PublishTouches() {
  touches_.clear();
  for (auto& s : slots_) touches_.push_back(s.touch);
}

void InputState::Advance(const std::vector<InputEvent>& events) {
  for (auto& b : buttons_) StartFrame(b);
  for (auto& k : keys_) StartFrame(k);
  StartTouches();
  for (const auto& e : events) Apply(e);
  PublishTouches();
}

}  // namespace engine
