/*
 * Turns canvases into rectangles and matrices, then uses them to find which button the pointer
 * hits. Layout walks each active root canvas from the top down, and a child's rectangle and matrix
 * build on those of its parent. Joystick state is gathered per canvas just before its walk and
 * overrides where those elements land or whether they show. Pointer edges found in PollInput lead
 * to PointerDown and PointerUp, which lay out again before testing the canvases front to back.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <map>

#include "engine/scene/Scene.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/JoystickVisual.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// Scale and turn about the pivot, as the element's Transform says.
Mat4 PivotMatrix(const RectTransform& rt) {
  const Transform& t = rt.transform();
  Vec2 pivot = rt.rect().At(rt.pivot);
  Mat4 m = glm::translate(Mat4(1.0f), Vec3(pivot, 0.0f));
  m = m * glm::mat4_cast(t.localRotation());
  m = glm::scale(m, t.localScale());
  // Read right to left: move the pivot to the origin, scale, turn, move back, so the pivot itself
  // stays put. With scale 2 and pivot (10, 10), the point (15, 10) lands on (20, 10).
  return glm::translate(m, Vec3(-pivot, 0.0f));
}

// Screen canvases, frontmost first.
std::vector<Canvas*> ScreenCanvases(const Scene& scene) {
  std::vector<Canvas*> out;
  for (Canvas* c : scene.FindObjectsOfType<Canvas>())
    if (c->isActiveAndEnabled() && c->renderMode == Canvas::RenderMode::ScreenSpace && c->IsRoot()) out.push_back(c);
  // Stable, so canvases with equal sortingOrder keep the order the scene listed them in.
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder > b->sortingOrder; });
  return out;
}

template <class T>
T* TopmostAt(Canvas& canvas, const Vec2& point) {
  // Later siblings draw over earlier ones, so the last hit wins.
  T* found = nullptr;
  for (T* c : canvas.gameObject().GetComponentsInChildren<T>()) {
    if (!c->isActiveAndEnabled()) continue;
    RectTransform* rt = c->gameObject().template GetComponent<RectTransform>();
    // An element without a RectTransform, or one the last layout culled, can't be hit.
    if (rt && !rt->culled() && rt->ContainsCanvasPoint(point)) found = c;
  }
  return found;
}

}  // namespace

Vec2 UiSystem::ScreenToCanvas(const Canvas& canvas, const Vec2& pixels) const {
  // With a scale factor of 2, pixel (200, 100) is canvas point (100, 50).
  float scale = CanvasScaleFactor(screen_, canvas.referenceResolution, canvas.matchWidthOrHeight);
  return pixels / scale;
}

void UiSystem::Layout() {
  for (Canvas* c : scene_.FindObjectsOfType<Canvas>())
    if (c->isActiveAndEnabled() && c->IsRoot()) LayoutCanvas(*c);
}

void UiSystem::LayoutCanvas(Canvas& canvas) {
  // Must come before LayoutChildren, which reads the maps this refills; they hold one canvas's
  // joysticks at a time.
  PlaceJoysticks(canvas);
  RectTransform* own = canvas.gameObject().GetComponent<RectTransform>();
  UiRect rect;
  float scale = 1.0f;
  if (canvas.renderMode == Canvas::RenderMode::ScreenSpace) {
    scale = CanvasScaleFactor(screen_, canvas.referenceResolution, canvas.matchWidthOrHeight);
    rect.max = screen_ / scale;
  } else {
    Vec2 size = own ? own->sizeDelta : Vec2(100.0f);
    Vec2 pivot = own ? own->pivot : Vec2(0.5f);
    // Puts the pivot at the canvas origin: a size of 100 by 100 with pivot 0.5 runs from -50 to 50
    // on both axes.
    rect.min = -size * pivot;
    rect.max = rect.min + size;
  }
  canvas.SetLayout(rect, scale);
  if (own) {
    own->SetComputedRect(rect);
    own->SetCanvasMatrix(Mat4(1.0f));
  }
  LayoutChildren(canvas.transform(), rect, Mat4(1.0f));
}

void UiSystem::LayoutChildren(Transform& parent, const UiRect& parentRect, const Mat4& parentMatrix) {
  LayoutGroup* group = parent.gameObject().GetComponent<LayoutGroup>();
  if (group && !group->isActiveAndEnabled()) group = nullptr;

  std::vector<UiRect> arranged;
  if (group) {
    std::vector<Vec2> sizes;
    for (Transform* child : parent.children()) {
      if (!child->gameObject().activeSelf() || child->gameObject().destroyQueued()) continue;
      if (RectTransform* rt = child->gameObject().GetComponent<RectTransform>()) sizes.push_back(rt->sizeDelta);
    }
    arranged = group->Arrange(parentRect, sizes);
  }

  size_t next = 0;
  for (Transform* child : parent.children()) {
    GameObject& o = child->gameObject();
    // A row destroyed this frame gives up its place at once.
    if (!o.activeSelf() || o.destroyQueued() || o.destroyed()) continue;
    RectTransform* rt = o.GetComponent<RectTransform>();
    if (!rt) {
      // A plain object in a UI tree passes its parent's rectangle on.
      LayoutChildren(*child, parentRect, parentMatrix);
      continue;
    }
    // Slots are used up in child order by children with a RectTransform; if the group gave too
    // few, the rest resolve by their own anchors.
    UiRect r = group && next < arranged.size() ? arranged[next++] : rt->ResolveIn(parentRect);
    if (auto it = placed_.find(rt); it != placed_.end()) {
      // The placed point is in canvas units, so the parent's matrix is undone first. Under a
      // parent scaled by 2 about the origin, (100, 100) becomes (50, 50), and a 20 by 20 element
      // spans 40 to 60.
      Vec2 local = Vec2(glm::inverse(parentMatrix) * Vec4(it->second, 0.0f, 1.0f));
      Vec2 size = r.size();
      r.min = local - size * 0.5f;
      r.max = r.min + size;
    }
    auto hidden = hidden_.find(rt);
    RectTransform* parentRt = parent.gameObject().GetComponent<RectTransform>();
    rt->SetCulled((hidden != hidden_.end() && hidden->second) || (parentRt && parentRt->culled()));
    // Set before PivotMatrix, which reads this rectangle to find the pivot.
    rt->SetComputedRect(r);
    Mat4 m = parentMatrix * PivotMatrix(*rt);
    rt->SetCanvasMatrix(m);
    LayoutChildren(*child, r, m);
  }
}

void UiSystem::PlaceJoysticks(Canvas& canvas) {
  placed_.clear();
  hidden_.clear();
  const float scale = canvas.renderMode == Canvas::RenderMode::ScreenSpace
                          ? CanvasScaleFactor(screen_, canvas.referenceResolution, canvas.matchWidthOrHeight)
                          : 1.0f;
  for (JoystickVisual* v : canvas.gameObject().GetComponentsInChildren<JoystickVisual>()) {
    RectTransform* bg = v->background.Get();
    RectTransform* knob = v->handle.Get();
    // A disabled visual leaves no entries, so its parts follow the ordinary layout.
    if (!v->isActiveAndEnabled()) continue;
    if (v->shownHeld()) {
      if (bg) placed_[bg] = v->shownCenter() / scale;
      if (knob) placed_[knob] = v->shownHandle() / scale;
    } else {
      if (bg) hidden_[bg] = v->hideWhenReleased;
      if (knob) hidden_[knob] = v->hideWhenReleased;
    }
  }
}

void UiSystem::PollInput(Scene& scene) {
  InputSystem* input = scene.GetSystem<InputSystem>();
  if (!input) return;
  screen_ = input->screenSize();
  const InputState& state = input->state();
  bool down = false;
  Vec2 pointer = lastPointer_;
  if (state.touchCount() > 0) {
    // Only the first touch counts, and while there is one the mouse is ignored. An ended touch
    // still supplies its position, so the release is tested where the finger lifted.
    const Touch& t = state.touches()[0];
    pointer = t.position;
    down = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
  } else {
    pointer = state.mousePosition();
    down = state.GetMouseButton(0) && !state.GetMouseButtonUp(0);
  }
  // Only changes act; a pointer held down or moved between them sends nothing.
  if (down && !pointerWasDown_) PointerDown(pointer);
  if (!down && pointerWasDown_) PointerUp(pointer);
  pointerWasDown_ = down;
  lastPointer_ = pointer;
}

bool UiSystem::PointerDown(const Vec2& pixels) {
  Layout();
  // A press still outstanding is let go without a click.
  if (Button* old = pressedButton_.Get()) old->SetPressed(false);
  pressedButton_ = nullptr;
  for (Canvas* canvas : ScreenCanvases(scene_))
    if (Button* b = TopmostAt<Button>(*canvas, ScreenToCanvas(*canvas, pixels))) {
      pressedButton_ = b;
      b->SetPressed(true);
      return true;
    }
  return false;
}

bool UiSystem::PointerUp(const Vec2& pixels) {
  Button* b = pressedButton_.Get();
  // Cleared before Click runs, so code reached from the click finds no pressed button here.
  pressedButton_ = nullptr;
  if (!b) return false;
  b->SetPressed(false);
  Layout();
  // A click is a release over the button that was pressed.
  for (Canvas* canvas : ScreenCanvases(scene_))
    if (Button* over = TopmostAt<Button>(*canvas, ScreenToCanvas(*canvas, pixels))) {
      // Pressing one button and releasing over another clicks neither, yet still returns true.
      if (over == b) b->Click();
      return true;
    }
  return false;
}

}  // namespace engine
