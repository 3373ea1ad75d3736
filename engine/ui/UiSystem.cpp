#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <map>

#include "engine/scene/Scene.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

bool IsRootCanvas(const Canvas& canvas) {
  for (Transform* t = canvas.transform().parent(); t; t = t->parent())
    if (t->gameObject().GetComponent<Canvas>()) return false;
  return true;
}

// Scale and turn about the pivot, as the element's Transform says.
Mat4 PivotMatrix(const RectTransform& rt) {
  const Transform& t = rt.transform();
  Vec2 pivot = rt.rect().At(rt.pivot);
  Mat4 m = glm::translate(Mat4(1.0f), Vec3(pivot, 0.0f));
  m = m * glm::mat4_cast(t.localRotation());
  m = glm::scale(m, t.localScale());
  return glm::translate(m, Vec3(-pivot, 0.0f));
}

// Screen canvases, frontmost first.
std::vector<Canvas*> ScreenCanvases(const Scene& scene) {
  std::vector<Canvas*> out;
  for (Canvas* c : scene.FindObjectsOfType<Canvas>())
    if (c->isActiveAndEnabled() && c->renderMode == Canvas::RenderMode::ScreenSpace && IsRootCanvas(*c)) out.push_back(c);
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
    if (rt && rt->ContainsCanvasPoint(point)) found = c;
  }
  return found;
}

}  // namespace

Vec2 UiSystem::ScreenToCanvas(const Canvas& canvas, const Vec2& pixels) const {
  float scale = CanvasScaleFactor(screen_, canvas.referenceResolution, canvas.matchWidthOrHeight);
  return Vec2(pixels.x, screen_.y - pixels.y) / scale;
}

void UiSystem::Layout() {
  for (Canvas* c : scene_.FindObjectsOfType<Canvas>())
    if (c->isActiveAndEnabled() && IsRootCanvas(*c)) LayoutCanvas(*c);
}

void UiSystem::LayoutCanvas(Canvas& canvas) {
  joystickCenters_.clear();
  for (Joystick* j : canvas.gameObject().GetComponentsInChildren<Joystick>())
    if (j->mode == Joystick::Mode::Floating && j->held())
      if (RectTransform* bg = j->background.Get()) joystickCenters_[bg] = j->center();

  RectTransform* own = canvas.gameObject().GetComponent<RectTransform>();
  UiRect rect;
  float scale = 1.0f;
  if (canvas.renderMode == Canvas::RenderMode::ScreenSpace) {
    scale = CanvasScaleFactor(screen_, canvas.referenceResolution, canvas.matchWidthOrHeight);
    rect.max = screen_ / scale;
  } else {
    Vec2 size = own ? own->sizeDelta : Vec2(100.0f);
    Vec2 pivot = own ? own->pivot : Vec2(0.5f);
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
      if (!child->gameObject().activeSelf()) continue;
      if (RectTransform* rt = child->gameObject().GetComponent<RectTransform>()) sizes.push_back(rt->sizeDelta);
    }
    arranged = group->Arrange(parentRect, sizes);
  }

  size_t next = 0;
  for (Transform* child : parent.children()) {
    GameObject& o = child->gameObject();
    if (!o.activeSelf()) continue;
    RectTransform* rt = o.GetComponent<RectTransform>();
    if (!rt) {
      // A plain object in a UI tree passes its parent's rectangle on.
      LayoutChildren(*child, parentRect, parentMatrix);
      continue;
    }
    UiRect r = group && next < arranged.size() ? arranged[next++] : rt->ResolveIn(parentRect);
    if (auto it = joystickCenters_.find(rt); it != joystickCenters_.end()) {
      Vec2 local = Vec2(glm::inverse(parentMatrix) * Vec4(it->second, 0.0f, 1.0f));
      r.min += local - r.center();
      r.max = r.min + rt->sizeDelta;
    }
    rt->SetComputedRect(r);
    Mat4 m = parentMatrix * PivotMatrix(*rt);
    rt->SetCanvasMatrix(m);
    LayoutChildren(*child, r, m);
  }
}

bool UiSystem::PointerDown(const Vec2& pixels) {
  Layout();
  pressedButton_ = nullptr;
  heldJoystick_ = nullptr;
  captured_ = false;
  for (Canvas* canvas : ScreenCanvases(scene_)) {
    Vec2 p = ScreenToCanvas(*canvas, pixels);
    if (Button* b = TopmostAt<Button>(*canvas, p)) {
      pressedButton_ = b;
      b->SetPressed(true);
      captured_ = true;
      return true;
    }
    if (Joystick* j = TopmostAt<Joystick>(*canvas, p)) {
      heldJoystick_ = j;
      heldCanvas_ = canvas;
      j->PointerDown(p);
      captured_ = true;
      return true;
    }
  }
  return false;
}

void UiSystem::PointerMove(const Vec2& pixels) {
  Joystick* j = heldJoystick_.Get();
  Canvas* canvas = heldCanvas_.Get();
  if (j && canvas) j->PointerDrag(ScreenToCanvas(*canvas, pixels));
}

bool UiSystem::PointerUp(const Vec2& pixels) {
  bool had = captured_;
  captured_ = false;
  if (Joystick* j = heldJoystick_.Get()) j->PointerUp();
  heldJoystick_ = nullptr;
  Button* b = pressedButton_.Get();
  pressedButton_ = nullptr;
  if (!b) return had;
  b->SetPressed(false);
  Layout();
  // A click is a release over the button that was pressed.
  for (Canvas* canvas : ScreenCanvases(scene_)) {
    Vec2 p = ScreenToCanvas(*canvas, pixels);
    if (TopmostAt<Button>(*canvas, p) == b) {
      b->Click();
      return true;
    }
  }
  return had;
}

}  // namespace engine
