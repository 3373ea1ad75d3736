/*
 * Draws a debug window over the game with Dear ImGui: a tree of the scene's objects, and the
 * selected object's transform and components, edited in place. The constructor, ProcessEvent and
 * Draw share one ImGui context, so events have to be passed in before the Draw that should react
 * to them. DrawTree sets selected_ and DrawSelection reads it in the same frame. Edits go to the
 * objects at once.
 */
#include "engine/app/Inspector.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <string>
#include <vector>

#include "engine/app/FieldEditor.h"
#include "engine/reflect/ComponentRegistry.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

// Takes value as a copy, so dragging changes the object only through apply.
void Vec3Row(const char* label, Vec3 value, void (*apply)(Transform&, const Vec3&), Transform& t) {
  if (ImGui::DragFloat3(label, &value.x, 0.05f)) apply(t, value);
}

}  // namespace

Inspector::Inspector(SDL_Window* window, void* glContext) {
  IMGUI_CHECKVERSION();
  // The context must exist before the settings, the style and both backends, which all work on it.
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;  // nothing written next to the game
  ImGui::StyleColorsDark();
  ImGui_ImplSDL2_InitForOpenGL(window, glContext);
  ImGui_ImplOpenGL3_Init("#version 330");
}

// Reverse order of the constructor: the backends need the context until they are shut down.
Inspector::~Inspector() {
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
}

bool Inspector::ProcessEvent(const SDL_Event& event) {
  // Passed on even while hidden, so ImGui's key and mouse state is current when the window is
  // shown again.
  ImGui_ImplSDL2_ProcessEvent(&event);
  if (!visible_) return false;
  ImGuiIO& io = ImGui::GetIO();
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL: return io.WantCaptureMouse;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT: return io.WantCaptureKeyboard;
    default: return false;
  }
}

void Inspector::Draw(Scene& scene, const RenderStats& stats, float frameSeconds) {
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  // Only the window is skipped when hidden; NewFrame and Render stay paired in each call.
  if (visible_) {
    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(420, 700), ImGuiCond_FirstUseEver);
    // The close button clears visible_. End is called whatever Begin returns, as ImGui requires.
    if (ImGui::Begin("Inspector (F1)", &visible_)) {
      ImGui::Text("%.0f fps  %d draw calls  %d instances  %d particles", frameSeconds > 0 ? 1.0f / frameSeconds : 0.0f,
                  stats.drawCalls, stats.instances, stats.particles);
      ImGui::TextDisabled("%s | %s | %zu objects", stats.glRenderer.c_str(), scene.name().c_str(), scene.objects().size());
      ImGui::Separator();
      ImGui::BeginChild("tree", ImVec2(0, 260), true);
      std::vector<GameObject*> roots = scene.RootObjects();
      // Also picks a new object when the selected one is gone.
      if (!selected_ && !roots.empty()) selected_ = roots.front();
      for (GameObject* root : roots) DrawTree(*root);
      ImGui::EndChild();
      DrawSelection();
    }
    ImGui::End();
  }
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void Inspector::DrawTree(GameObject& object) {
  if (object.destroyed()) return;
  ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
  if (object.transform().childCount() == 0) flags |= ImGuiTreeNodeFlags_Leaf;
  if (selected_.Get() == &object) flags |= ImGuiTreeNodeFlags_Selected;
  if (!object.activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.5f, 0.5f, 0.5f, 1));
  // The serial is the node's id, so objects with equal names open and close separately.
  bool open = ImGui::TreeNodeEx(reinterpret_cast<void*>(static_cast<uintptr_t>(object.serial())), flags, "%s",
                                object.name().c_str());
  // Same test as the push, which keeps ImGui's colour stack balanced.
  if (!object.activeInHierarchy()) ImGui::PopStyleColor();
  if (ImGui::IsItemClicked()) selected_ = &object;
  if (open) {
    for (Transform* child : object.transform().children()) DrawTree(child->gameObject());
    // Only an open node has pushed a level to pop.
    ImGui::TreePop();
  }
}

void Inspector::DrawSelection() {
  GameObject* o = selected_.Get();
  if (!o) {
    ImGui::TextDisabled("select an object");
    return;
  }
  bool active = o->activeSelf();
  if (ImGui::Checkbox(o->name().c_str(), &active)) o->SetActive(active);
  ImGui::SameLine();
  ImGui::TextDisabled("layer %d  tag %s", o->layer(), o->tag().c_str());
  Transform& t = o->transform();
  Vec3Row("position", t.localPosition(), [](Transform& x, const Vec3& v) { x.SetLocalPosition(v); }, t);
  Vec3Row("rotation", t.localEulerAngles(), [](Transform& x, const Vec3& v) { x.SetLocalEulerAngles(v); }, t);
  Vec3Row("scale", t.localScale(), [](Transform& x, const Vec3& v) { x.SetLocalScale(v); }, t);

  int index = 0;
  for (auto& owned : o->components()) {
    Component& c = *owned;
    // Components repeat labels such as "enabled"; the index gives each its own widget ids.
    ImGui::PushID(index++);
    const ComponentType* type = ComponentRegistry::Instance().TypeOf(c);
    std::string title = ComponentTypeName(c);
    if (ImGui::CollapsingHeader(title.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
      bool enabled = c.enabled();
      if (ImGui::Checkbox("enabled", &enabled)) c.SetEnabled(enabled);
      // A component with no registered type still gets its header and enabled box, but no field
      // rows.
      if (type) FieldEditor::Draw(c, *type);
    }
    ImGui::PopID();
  }
}

}  // namespace engine
