/*
 * Draws the scene's canvases, world-space ones first and screen ones over them. Render refreshes
 * the layout, and DrawCanvas then walks each root canvas with DrawTree, which builds triangles for
 * images and texts. Record notes where each landed on the window, and Emit gathers them into
 * batches that Flush sends to the renderer. The batch shares mvp_ and depthTest_, so it has to be
 * flushed before either changes.
 */
#include "engine/ui/UiRenderer.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/DrawnPoses.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Billboard.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FontAtlas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ImageFill.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

// A Simple image covers its whole rectangle whatever its fillMethod says.
ImageFillMethod FillOf(const Image& image) {
  if (image.type != Image::Type::Filled) return ImageFillMethod::None;
  switch (image.fillMethod) {
    case Image::FillMethod::Horizontal: return ImageFillMethod::Horizontal;
    case Image::FillMethod::Vertical: return ImageFillMethod::Vertical;
    case Image::FillMethod::Radial360: return ImageFillMethod::Radial360;
  }
  return ImageFillMethod::None;
}

// The largest rectangle of the sprite's shape centred in r.
UiRect KeepAspect(const UiRect& r, const Vec2& spriteSize) {
  if (spriteSize.x <= 0 || spriteSize.y <= 0) return r;
  Vec2 size = r.size();
  float aspect = spriteSize.x / spriteSize.y;
  // The wider shape is limited by height, the taller by width: a square sprite in a 200 by 100
  // rectangle becomes 100 by 100.
  Vec2 fitted = size.x / size.y > aspect ? Vec2(size.y * aspect, size.y) : Vec2(size.x, size.x / aspect);
  UiRect out;
  out.min = r.center() - fitted * 0.5f;
  out.max = out.min + fitted;
  return out;
}

}  // namespace

UiRenderer::UiRenderer(std::shared_ptr<GlRenderer> renderer, UiSystem& layout)
    : renderer_(std::move(renderer)), layout_(layout) {}

void UiRenderer::Render(Scene& scene) {
  layout_.SetScreenSize(Camera::screenSize());
  // Must run before any drawing, since DrawTree reads the rectangles, matrices and culled flags it
  // leaves behind.
  layout_.Layout();
  drawn_.clear();
  std::vector<Canvas*> world, screen;
  for (Canvas* c : scene.FindObjectsOfType<Canvas>()) {
    // Nested canvases are skipped here because DrawTree reaches them through their root; listing
    // them too would draw them twice.
    if (!c->isActiveAndEnabled() || !c->IsRoot()) continue;
    (c->renderMode == Canvas::RenderMode::WorldSpace ? world : screen).push_back(c);
  }
  const DrawnPoses drawn(scene);
  if (renderer_->hasMainCamera())
    for (Canvas* c : world) {
      // A billboard label faces the camera at draw time and may stay on top.
      Billboard* billboard = c->gameObject().GetComponent<Billboard>();
      if (billboard && billboard->isActiveAndEnabled()) billboard->Face();
      const bool onTop = billboard && billboard->isActiveAndEnabled() && billboard->onTop;
      // Read by Record during DrawCanvas, and reset afterwards so that screen canvases are not
      // reported as world-space.
      worldSpace_ = true;
      DrawCanvas(*c, renderer_->mainViewProjection() * drawn.WorldMatrix(c->transform()), !onTop);
      worldSpace_ = false;
    }
  // Higher sortingOrder is drawn later and so on top; the stable sort keeps equal canvases in the
  // order they were found.
  std::stable_sort(screen.begin(), screen.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  // Screen canvases map pixels from the bottom left, multiplied by the canvas scale: at a factor
  // of 2, canvas x 100 lands on pixel 200.
  const Vec2 px = Camera::screenSize();
  for (Canvas* c : screen)
    DrawCanvas(*c, glm::scale(glm::ortho(0.0f, px.x, 0.0f, px.y, -1.0f, 1.0f), Vec3(c->scaleFactor(), c->scaleFactor(), 1.0f)),
               false);
  renderer_->DrawOverlayParticles(scene);
}

void UiRenderer::DrawCanvas(Canvas& canvas, const Mat4& mvp, bool depthTest) {
  mvp_ = mvp;
  depthTest_ = depthTest;
  DrawTree(canvas.transform(), 1.0f);
  Flush();
}

// An element is drawn before its children, so they appear over it. An inactive or culled node
// drops its whole subtree, while a node without a RectTransform draws nothing but still passes on
// to its children.
void UiRenderer::DrawTree(Transform& node, float alpha) {
  GameObject& o = node.gameObject();
  if (!o.activeInHierarchy() || o.destroyQueued() || o.destroyed()) return;
  RectTransform* rt = o.GetComponent<RectTransform>();
  if (rt && rt->culled()) return;
  if (rt) {
    const Mat4& m = rt->canvasMatrix();
    Vec4 tint(1.0f);
    // The tint reaches only this object's own image and text, not its children, and the disabled
    // tint wins over the pressed one.
    if (Button* b = o.GetComponent<Button>(); b && b->enabled())
      tint = !b->interactable ? b->disabledTint : b->pressed() ? b->pressedTint : Vec4(1.0f);
    if (Image* image = o.GetComponent<Image>(); image && image->enabled()) {
      Vec4 uv(0, 0, 1, 1);
      TexturePtr texture;
      UiRect r = rt->rect();
      if (image->sprite) {
        uv = image->sprite->uvRect();
        texture = image->sprite->texture();
        // Fitted before the triangles are made, so a partial fill is measured on the visible
        // picture and not on the full rectangle.
        if (image->preserveAspect) r = KeepAspect(r, image->sprite->size());
      }
      Vec4 color = image->color * tint;
      color.w *= alpha;
      std::vector<UiDrawVertex> tris;
      // Vertices are taken to canvas units here, which lets elements with different matrices share
      // one batch under a single mvp_.
      for (const UiVertex& v : ImageTriangles(r, uv, FillOf(*image), image->fillOrigin, image->fillAmount()))
        tris.push_back({Vec3(m * Vec4(v.position, 0.0f, 1.0f)), v.uv, color});
      Record(o, "", tris);
      Emit(tris, texture);
    }
    if (Text* text = o.GetComponent<Text>(); text && text->enabled() && !text->text.empty()) {
      if (const FontAtlas* font = FontAtlas::Get(text->bold)) {
        // Relies on the enum's order, three columns per row: MiddleRight is 5, giving column 2 and
        // row 1.
        int a = static_cast<int>(text->alignment);
        Vec4 color = text->color * tint;
        color.w *= alpha;
        std::vector<UiDrawVertex> tris;
        for (const GlyphQuad& q : font->Layout(text->text, text->fontSize, rt->rect(), a % 3, a / 3)) {
          Vec2 corners[4] = {q.rect.min, {q.rect.max.x, q.rect.min.y}, q.rect.max, {q.rect.min.x, q.rect.max.y}};
          Vec2 uvs[4] = {{q.uv.x, q.uv.y}, {q.uv.z, q.uv.y}, {q.uv.z, q.uv.w}, {q.uv.x, q.uv.w}};
          for (int i : {0, 1, 2, 0, 2, 3}) tris.push_back({Vec3(m * Vec4(corners[i], 0.0f, 1.0f)), uvs[i], color});
        }
        Record(o, text->text, tris);
        Emit(tris, font->texture());
      }
    }
  }
  for (Transform* child : node.children()) DrawTree(*child, alpha);
}

// Where an element landed on the window, for tests and reports.
void UiRenderer::Record(const GameObject& object, const std::string& text, const std::vector<UiDrawVertex>& triangles) {
  if (triangles.empty()) return;
  const Vec2 px = Camera::screenSize();
  Vec2 lo(1e9f), hi(-1e9f);
  for (const UiDrawVertex& v : triangles) {
    const Vec4 clip = mvp_ * Vec4(v.position, 1.0f);
    // One such vertex drops the element's whole entry, because dividing by its w would give a
    // meaningless position; the drawing itself goes on.
    if (clip.w <= 1e-6f) return;  // behind the camera: not on screen
    const Vec2 ndc(clip.x / clip.w, clip.y / clip.w);
    // Window pixels count down from the top left, so y is flipped: ndc (0, 0.5) on a 1000 by 800
    // window is (500, 200).
    const Vec2 p((ndc.x * 0.5f + 0.5f) * px.x, (0.5f - ndc.y * 0.5f) * px.y);
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  drawn_.push_back({object.name(), text, Vec4(lo, hi), worldSpace_, worldSpace_ && !depthTest_});
}

// Only consecutive triangles with the same texture are merged, which keeps the drawing order. The
// old batch is flushed before the new texture is stored, as Flush draws with pendingTexture_ and
// then clears it.
void UiRenderer::Emit(const std::vector<UiDrawVertex>& triangles, const TexturePtr& texture) {
  if (triangles.empty()) return;
  if (texture != pendingTexture_) Flush();
  pendingTexture_ = texture;
  pending_.insert(pending_.end(), triangles.begin(), triangles.end());
}

// With nothing pending no draw call is made, so it may be called at any point.
void UiRenderer::Flush() {
  if (!pending_.empty()) renderer_->DrawUi(pending_, pendingTexture_, mvp_, depthTest_);
  pending_.clear();
  pendingTexture_ = nullptr;
}

}  // namespace engine
