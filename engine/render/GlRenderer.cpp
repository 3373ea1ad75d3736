/*
 * Draws a scene with OpenGL, one camera after another, and offers further passes for particles and
 * interface triangles on top. For each camera the lights and fog go into camera_, the draw list is
 * gathered against the view, the shadow map is drawn, and then the meshes, through lit programs
 * built per set of features. Meshes and textures are uploaded on first use and cached by address,
 * beside a reference that expires with its owner. RenderScene comes first in a frame: it resets
 * the stats and stores the viewport and main view that later passes use.
 */
#include "engine/render/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "engine/render/Camera.h"
#include "engine/render/FogFreeRows.h"
#include "engine/render/GlShaders.h"
#include "engine/render/Light.h"
#include "engine/render/LineDrawing.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSimulation.h"
#include "engine/render/ShadowFit.h"
#include "engine/render/Sky.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

// Point lights: a batch is lit by at most eight, those that reach it, out of
// the scene's first 32.
constexpr int kMaxPointLights = 8;
// A batch names its lights by one bit each in a uint32_t (ApplyPointLights), so 32 is also the
// most that mask can hold.
constexpr int kMaxSceneLights = 32;

// The caller owns the shader it gets. A failure throws with the driver's log, cut to the buffer's
// size.
unsigned Compile(GLenum kind, const char* source) {
  unsigned shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  int ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    throw std::runtime_error(std::string("shader does not compile: ") + log);
  }
  return shader;
}

unsigned Link(const char* vertex, const char* fragment) {
  unsigned vs = Compile(GL_VERTEX_SHADER, vertex), fs = Compile(GL_FRAGMENT_SHADER, fragment);
  unsigned program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // An attached shader is only marked for deletion here; GL frees it together with the program, so
  // the program's id is all that has to be kept.
  glDeleteShader(vs);
  glDeleteShader(fs);
  int ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    throw std::runtime_error(std::string("shader program does not link: ") + log);
  }
  return program;
}

// Gives -1 for a uniform the linked program does not use. The glUniform calls ignore -1, so
// callers may set uniforms that a feature set has left out.
int Loc(unsigned program, const char* name) { return glGetUniformLocation(program, name); }

// Writes to the program in use, so glUseProgram(program) has to come first. No transpose: glm
// stores matrices column by column, as GL reads them.
void SetMat4(unsigned program, const char* name, const Mat4& m) {
  glUniformMatrix4fv(Loc(program, name), 1, GL_FALSE, &m[0][0]);
}

// Copied byte for byte into the instance buffer: the attribute setup in the constructor depends on
// this order, centre in xyz, size in w, then colour.
struct ParticleInstance {
  Vec4 centerSize;
  Vec4 color;
};

// Also copied as it is into a vertex buffer, two for each segment; attributes 0 and 1 of the line
// vertex array follow this layout.
struct LineVertex {
  Vec3 position;
  Vec4 color;
};

}  // namespace

// Needs a current GL context, since programs are compiled at once; one that does not build throws
// from here. The lit programs are left to UseLit, which builds them when first needed.
GlRenderer::GlRenderer() {
  particleProgram_ = Link(shaders::kParticleVertex, shaders::kParticleFragment);
  lineProgram_ = Link(shaders::kLineVertex, shaders::kLineFragment);
  uiProgram_ = Link(shaders::kUiVertex, shaders::kUiFragment);
  shadowProgram_ = Link(shaders::kShadowVertex, shaders::kShadowFragment);
  skyProgram_ = Link(shaders::kSkyVertex, shaders::kSkyFragment);
  // The sky is drawn without vertex buffers, but a core profile still wants a vertex array bound
  // for a draw, so this one stays empty.
  glGenVertexArrays(1, &skyVao_);

  // The sun's depth map: compared in the lit shader with filtering. Float
  // depth: the software rasteriser reads it back without unpacking.
  glGenTextures(1, &shadowDepth_);
  glBindTexture(GL_TEXTURE_2D, shadowDepth_);
  // Only a first size: DrawShadowMap gives the same texture new storage when the fitted box calls
  // for it.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32F, shadowMapSize_[0], shadowMapSize_[1], 0, GL_DEPTH_COMPONENT, GL_FLOAT,
               nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Past the map's edge the sun shines: the outer ring of texels is never
  // drawn (it holds the far plane), and lookups beyond it clamp to it,
  // which is cheaper than a border colour.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // With a compare mode set, a lookup yields the outcome of the depth comparison instead of the
  // depth, and linear filtering can then blend neighbouring outcomes into a soft edge.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFramebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowDepth_, 0);
  // The framebuffer has no colour attachment; without these two calls some GL versions count it as
  // incomplete.
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    std::fprintf(stderr, "engine: no shadow map on this GPU; drawing without shadows\n");
    glDeleteFramebuffers(1, &shadowFramebuffer_);
    // Zero is the sign DrawCamera checks: it then fits no shadow box and the lit programs are
    // built without shadows.
    shadowFramebuffer_ = 0;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  white_ = Texture::White();
  const GLubyte* name = glGetString(GL_RENDERER);
  stats_.glRenderer = name ? reinterpret_cast<const char*>(name) : "unknown";

  // Particles: one quad, per-instance centre, size and colour.
  const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
  glGenVertexArrays(1, &particleVao_);
  glBindVertexArray(particleVao_);
  glGenBuffers(1, &particleQuad_);
  glBindBuffer(GL_ARRAY_BUFFER, particleQuad_);
  // Two triangles with corners half a unit from the centre, so an instance's size is the full
  // width of its quad.
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  glGenBuffers(1, &particleInstances_);
  glBindBuffer(GL_ARRAY_BUFFER, particleInstances_);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance), nullptr);
  // A divisor of 1 moves the attribute on once per instance, so all six corners of a quad share
  // one centre and size.
  glVertexAttribDivisor(1, 1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance), reinterpret_cast<void*>(sizeof(Vec4)));
  glVertexAttribDivisor(2, 1);

  glGenVertexArrays(1, &lineVao_);
  glBindVertexArray(lineVao_);
  glGenBuffers(1, &lineVbo_);
  glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
  glEnableVertexAttribArray(0);
  // The vertex array remembers which buffer was bound at this call. DrawLines can therefore refill
  // lineVbo_ without setting the pointers again.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex), reinterpret_cast<void*>(sizeof(Vec3)));

  glGenVertexArrays(1, &uiVao_);
  glBindVertexArray(uiVao_);
  glGenBuffers(1, &uiVbo_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(UiDrawVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiDrawVertex), reinterpret_cast<void*>(offsetof(UiDrawVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiDrawVertex), reinterpret_cast<void*>(offsetof(UiDrawVertex, color)));
  glBindVertexArray(0);
}

GlRenderer::~GlRenderer() { Release(); }

// Deletes the GL objects once; released_ lets the destructor follow an explicit call. The context
// must still be current. Afterwards RenderScene, DrawOverlayParticles and DrawUi return without
// drawing.
void GlRenderer::Release() {
  if (released_) return;
  released_ = true;
  for (auto& [key, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    unsigned buffers[] = {m.vbo, m.ebo, m.instances};
    glDeleteBuffers(3, buffers);
  }
  for (auto& [key, t] : textures_) glDeleteTextures(1, &t.id);
  unsigned buffers[] = {particleQuad_, particleInstances_, lineVbo_, uiVbo_};
  glDeleteBuffers(4, buffers);
  unsigned arrays[] = {particleVao_, lineVao_, uiVao_, skyVao_};
  glDeleteVertexArrays(4, arrays);
  for (auto& [features, p] : litPrograms_) glDeleteProgram(p.id);
  litPrograms_.clear();
  for (unsigned p : {particleProgram_, lineProgram_, uiProgram_, shadowProgram_, skyProgram_}) glDeleteProgram(p);
  if (shadowFramebuffer_) glDeleteFramebuffers(1, &shadowFramebuffer_);
  glDeleteTextures(1, &shadowDepth_);
  meshes_.clear();
  textures_.clear();
}

// Returns the GPU copy of a mesh, made on first use. A mesh that is still alive is found by
// address and its vertices are not looked at again. A new upload leaves no vertex array bound, so
// DrawInstanced binds the mesh's own after this call.
GlRenderer::GpuMesh* GlRenderer::Upload(const MeshPtr& mesh) {
  auto it = meshes_.find(mesh.get());
  if (it != meshes_.end() && !it->second.source.expired()) return &it->second;
  if (it != meshes_.end()) {  // the address was reused by a new mesh
    glDeleteVertexArrays(1, &it->second.vao);
    unsigned buffers[] = {it->second.vbo, it->second.ebo, it->second.instances};
    glDeleteBuffers(3, buffers);
    meshes_.erase(it);
  }
  GpuMesh g;
  g.source = mesh;
  glGenVertexArrays(1, &g.vao);
  glBindVertexArray(g.vao);
  glGenBuffers(1, &g.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices.size() * sizeof(MeshVertex)), mesh->vertices.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
  // Location 7, because 3 to 6 are taken by the four columns of the instance matrix below.
  glEnableVertexAttribArray(7);
  glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, color)));
  glGenBuffers(1, &g.ebo);
  // The index buffer binding belongs to the bound vertex array, so this has to happen while g.vao
  // is bound, and g.vao has to be unbound before another index buffer is.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
  // DrawInstanced picks submeshes by first index and count, so the reordered list must keep each
  // submesh's triangles inside its own range.
  const std::vector<uint32_t> indices = mesh->IndicesHighestFirst();
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  glGenBuffers(1, &g.instances);
  glBindBuffer(GL_ARRAY_BUFFER, g.instances);
  // A matrix attribute fills four locations, one column each: column 2 goes to location 5 and
  // starts 32 bytes into the matrix. The divisor gives each instance one whole matrix.
  for (int column = 0; column < 4; ++column) {
    glEnableVertexAttribArray(static_cast<unsigned>(3 + column));
    glVertexAttribPointer(static_cast<unsigned>(3 + column), 4, GL_FLOAT, GL_FALSE, sizeof(Mat4),
                          reinterpret_cast<void*>(sizeof(Vec4) * static_cast<size_t>(column)));
    glVertexAttribDivisor(static_cast<unsigned>(3 + column), 1);
  }
  glBindVertexArray(0);
  return &(meshes_[mesh.get()] = g);
}

// Returns the GL name of a texture, uploading it when it is new or its version has changed; null
// stands for the white texture. An upload binds to the active texture unit, so callers select unit
// 0 first, or the shadow map on unit 1 would be displaced.
unsigned GlRenderer::TextureId(const TexturePtr& texture) {
  const TexturePtr& t = texture ? texture : white_;
  // A texture not met before gets an empty entry here, with id 0, which the checks below take as
  // not yet uploaded.
  GpuTexture& g = textures_[t.get()];
  if (g.id != 0 && g.source.expired()) {  // the address was reused
    glDeleteTextures(1, &g.id);
    g = GpuTexture{};
  }
  if (g.id != 0 && g.version == t->version()) return g.id;
  // A changed texture keeps its GL name and only gets new contents.
  if (g.id == 0) glGenTextures(1, &g.id);
  g.source = t;
  g.version = t->version();
  glBindTexture(GL_TEXTURE_2D, g.id);
  // Texture rows run top down; GL's v runs up.
  const size_t row = static_cast<size_t>(t->width()) * 4;
  std::vector<uint8_t> flipped(t->pixels().size());
  // Row y moves to height - 1 - y: in an image of 4 rows, row 0 lands in row 3 and row 1 in row 2.
  for (int y = 0; y < t->height(); ++y)
    std::copy_n(t->pixels().begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * row), row,
                flipped.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(t->height() - 1 - y) * row));
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
  // Built from the level just uploaded, so it has to follow glTexImage2D at every upload, or the
  // smaller levels would show old pixels.
  glGenerateMipmap(GL_TEXTURE_2D);
  // The repeat and smooth settings are read only during an upload; a change to them shows once the
  // version changes too.
  GLint wrap = t->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, t->smooth ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, t->smooth ? GL_LINEAR : GL_NEAREST);
  return g.id;
}

// Frees the GL objects whose mesh or texture no longer exists. Upload and TextureId only notice a
// dead entry when its address comes up again, so without this sweep the others would stay until
// Release.
void GlRenderer::CollectGarbage() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.source.expired()) {
      glDeleteVertexArrays(1, &it->second.vao);
      unsigned buffers[] = {it->second.vbo, it->second.ebo, it->second.instances};
      glDeleteBuffers(3, buffers);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.source.expired()) {
      glDeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

void GlRenderer::RenderScene(Scene& scene, const Vec2& size) {
  if (released_) return;
  // The counts run until the next call, so overlay particles and interface drawn after the scene
  // are included.
  stats_.drawCalls = stats_.instances = stats_.triangles = stats_.particles = stats_.uiQuads = 0;
  stats_.meshInstances.clear();
  // Every 600 frames, which is ten seconds at 60 frames a second.
  if (++frame_ % 600 == 0) {
    CollectGarbage();
    drawList_.ForgetDeadMeshes();
  }
  viewport_ = size;
  glViewport(0, 0, static_cast<GLsizei>(size.x), static_cast<GLsizei>(size.y));
  glEnable(GL_DEPTH_TEST);
  // glClear obeys the depth mask: with writes off, the depth buffer would not be cleared.
  glDepthMask(GL_TRUE);

  std::vector<Camera*> cameras;
  for (Camera* c : scene.FindObjectsOfType<Camera>())
    if (c->isActiveAndEnabled()) cameras.push_back(c);
  // Lower depth draws first and higher depth over it. The stable sort keeps cameras of equal depth
  // in the order they were found.
  std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });

  // Kept beyond this call, for DrawOverlayParticles, which gets no camera of its own.
  Camera* main = Camera::main(scene);
  hasMainCamera_ = main != nullptr;
  if (main) {
    mainView_ = main->drawnViewMatrix();
    mainViewProjection_ = main->projectionMatrix() * mainView_;
  }

  if (cameras.empty()) {
    // A level without a camera still shows something: a view from above
    // and behind the origin, and a message once.
    if (!warnedNoCamera_) std::fprintf(stderr, "engine: the level has no camera; showing a default view\n");
    warnedNoCamera_ = true;
    Vec3 eye(0, 18, -20);
    // Same conventions as Camera: looking along +z maps to eye -z.
    Mat4 view = glm::lookAt(eye, Vec3(0.0f), Vec3(0, 1, 0));
    // The lower bound of 1 avoids a division by zero when the window has no height.
    Mat4 projection = glm::perspective(glm::radians(60.0f), size.x / std::max(size.y, 1.0f), 0.3f, 1000.0f);
    mainViewProjection_ = projection * view;
    hasMainCamera_ = true;
    // This view does not mirror, so outward faces are counterclockwise here, unlike with the
    // scene's cameras below.
    glFrontFace(GL_CCW);
    DrawCamera(scene, nullptr, view, projection, eye, true, {0.19f, 0.30f, 0.47f, 1.0f});
    return;
  }
  // Only the first camera clears the colour. Later ones clear depth alone and so draw over the
  // picture that is already there.
  bool first = true;
  for (Camera* c : cameras) {
    // The camera's view mirrors z, so outward faces arrive clockwise.
    glFrontFace(GL_CW);
    DrawCamera(scene, c, c->drawnViewMatrix(), c->projectionMatrix(), c->drawnPosition(), first, c->backgroundColor);
    first = false;
  }
  glFrontFace(GL_CCW);
  if (GLenum error = glGetError(); error != GL_NO_ERROR && !warnedGlError_) {
    std::fprintf(stderr, "engine: OpenGL reported error 0x%x while drawing\n", error);
    warnedGlError_ = true;
  }
}

// Draws one complete view. The order matters: lights before gathering, gathering before the shadow
// fit, and the shadow map before the clear. camera may be null, as for the default view; then only
// its post-render step is left out.
void GlRenderer::DrawCamera(Scene& scene, Camera* camera, const Mat4& view, const Mat4& projection, const Vec3& eye,
                            bool clearColor, const Vec4& background) {
  const Mat4 viewProjection = projection * view;
  const Sky* sky = nullptr;
  for (Sky* s : scene.FindObjectsOfType<Sky>())
    if (s->isActiveAndEnabled()) {
      sky = s;
      break;
    }
  const Sun sun = SetLights(scene, sky);
  SetFog(sky);
  MeshDrawList::View seen;
  seen.viewProjection = viewProjection;
  seen.eye = eye;
  seen.sunDirection = sun.direction;
  // SetLights has just filled this list. A light's index in it is its bit in a batch's
  // pointLights, so the list has to stay as it is until the meshes are drawn.
  seen.pointLights = camera_.pointPositions;
  drawList_.Gather(scene, seen);
  // The fit uses the lowest and highest points the draw list has seen, so it has to come after
  // Gather.
  const ShadowFit fit = sun.shadows && shadowFramebuffer_ != 0 ? FitShadows(sun, view, viewProjection) : ShadowFit{};
  const bool shadows = fit.fitted;
  // Needed without shadows too: the null matrix tells the list that this view has no shadow box.
  drawList_.PickCasters(shadows ? &fit.lightViewProjection : nullptr);
  if (shadows) DrawShadowMap(fit);
  // Cleared after the shadow map, so the clear goes with this view's own
  // drawing rather than being flushed through the screen on its own. Where
  // the sky paints nothing but its ground colour, that colour is the clear.
  const bool skyShows = clearColor && sky && SkyShows(glm::inverse(viewProjection), eye);
  const Vec4 clear = clearColor && sky ? sky->groundColor : background;
  glClearColor(clear.x, clear.y, clear.z, 1.0f);
  glClear(clearColor ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_DEPTH_BUFFER_BIT);
  // The ray values set below are a scale and an offset per axis. With a width of 800 and
  // projection[0][0] of 2, pixel 400 gives 400 * 2 / 1600 - 0.5 = 0, the middle, and pixel 800
  // gives 0.5, the right edge at depth 1.
  camera_.viewProjection = viewProjection;
  // Read after DrawShadowMap, which may have changed the map's size.
  camera_.lightViewProjection = fit.Sampling(shadowMapSize_[0], shadowMapSize_[1]);
  // Fog reads the eye's distance back from the pixel and its depth.
  camera_.pixelToRay = Vec4(2.0f / (viewport_.x * projection[0][0]), 2.0f / (viewport_.y * projection[1][1]),
                            -1.0f / projection[0][0], -1.0f / projection[1][1]);
  // An orthographic matrix has 0 here, a perspective one -1, since only the latter divides by
  // depth.
  const bool flat = projection[2][3] == 0.0f;
  // For an orthographic matrix this is far minus near, and the second value below comes out as
  // near. With near 1 and far 101, projection[2][2] is -0.02 and projection[3][2] is -1.02, giving
  // a span of 100 and 100 * 0.02 * 0.5 = 1.
  const float depthSpan = flat ? -2.0f / projection[2][2] : 0.0f;
  camera_.depthToEye = flat ? Vec2(depthSpan, depthSpan * (-projection[3][2] - 1.0f) * 0.5f) : Vec2(0.0f, 1.0f);
  camera_.shadows = shadows;
  camera_.inverseViewProjection = glm::inverse(viewProjection);
  camera_.eye = Vec3(glm::inverse(view)[3]);  // where the fog's distances start
  camera_.perspective = !flat;
  // Tells each lit program to load camera_ again on its next use, so it has to come after camera_
  // is filled; else programs would keep the previous view's values.
  ++cameraStamp_;
  // The lit programs read the shadow map from unit 1. Unit 0 is made active again because material
  // textures are bound there.
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowDepth_);
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  // Opaque surfaces first, then the sky in the pixels they left open, then the see-through
  // surfaces, which have to blend over both.
  DrawMeshes(false);
  if (skyShows) DrawSky(*sky, viewProjection, eye);
  DrawMeshes(true);
  glDisable(GL_CULL_FACE);
  DrawParticles(scene, view, viewProjection, false);
  // Comes before DrawLines, so that any line segments queued during it can still be drawn in this
  // view.
  if (camera) camera->RunPostRender();
  DrawLines(viewProjection);
}

// Tells whether any part of the view shows more than the sky's ground colour. When it says no,
// DrawCamera skips the sky, as the clear colour already fills those pixels.
bool GlRenderer::SkyShows(const Mat4& inverseViewProjection, const Vec3& eye) {
  // The sky's colour is its ground colour wherever the view ray points
  // this far below the horizon (as in its shader).
  constexpr float kAllGround = -0.25f - 0.005f;
  // Finds the world point at the far plane for a screen position; the height of the unit ray
  // towards it is the sine of its angle above the horizon. The limit of -0.255 is about 14.8
  // degrees below.
  auto rayHeight = [&](float x, float y) {
    const Vec4 far = inverseViewProjection * Vec4(x, y, 1.0f, 1.0f);
    return Normalized(Vec3(far) / far.w - eye).y;
  };
  // Looking up, the highest ray may lie inside the screen; else it lies on
  // the screen's edge (the rays under a rectangle form a convex patch of
  // directions, which holds no peak of the height).
  if (rayHeight(0.0f, 0.0f) >= 0.0f) return true;
  constexpr int kSteps = 48;
  // Tests 49 points along each of the four edges: i = 0 is one corner, i = 24 the middle (t = 0)
  // and i = 48 the other corner.
  for (int i = 0; i <= kSteps; ++i) {
    const float t = -1.0f + 2.0f * static_cast<float>(i) / kSteps;
    for (float h : {rayHeight(t, -1.0f), rayHeight(t, 1.0f), rayHeight(-1.0f, t), rayHeight(1.0f, t)})
      if (h > kAllGround) return true;
  }
  return false;
}

void GlRenderer::DrawSky(const Sky& sky, const Mat4& viewProjection, const Vec3& eye) {
  glUseProgram(skyProgram_);
  SetMat4(skyProgram_, "uInverseViewProjection", glm::inverse(viewProjection));
  glUniform3fv(Loc(skyProgram_, "uEye"), 1, &eye[0]);
  glUniform3fv(Loc(skyProgram_, "uZenith"), 1, &sky.zenithColor[0]);
  glUniform3fv(Loc(skyProgram_, "uHorizon"), 1, &sky.horizonColor[0]);
  glUniform3fv(Loc(skyProgram_, "uGroundColor"), 1, &sky.groundColor[0]);
  // At the far plane, behind everything drawn so far: the depth test leaves
  // only the open pixels to paint.
  glDisable(GL_CULL_FACE);
  // Cleared depth is 1 and the sky lies at 1 as well, so the usual GL_LESS would reject all of it.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glBindVertexArray(skyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  // The state DrawCamera had set is put back, because the see-through meshes are drawn next.
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  ++stats_.drawCalls;
}

// Fog counts as on only when its end lies beyond its start. Without a sky both are 0, so it is
// off.
void GlRenderer::SetFog(const Sky* sky) {
  camera_.fogColor = sky ? Vec3(sky->fogColor) : Vec3(0.0f);
  camera_.fogRange = sky ? Vec2(sky->fogStart, sky->fogEnd) : Vec2(0.0f);
  camera_.fog = camera_.fogRange.y > camera_.fogRange.x;
}

// Fills the light part of camera_ and returns the sun. The first enabled directional light is the
// sun and further ones are passed over; with none, the built-in direction and grey colour stay,
// with shadows on.
GlRenderer::Sun GlRenderer::SetLights(Scene& scene, const Sky* sky) {
  Vec3 sunDirection = glm::normalize(Vec3(0.35f, -1.0f, 0.45f));
  Vec3 sunColor(0.7f);
  bool haveSun = false, shadows = true;
  std::vector<Vec4>& positions = camera_.pointPositions;
  std::vector<Vec3>& colors = camera_.pointColors;
  positions.clear();
  colors.clear();
  for (Light* l : scene.FindObjectsOfType<Light>()) {
    if (!l->isActiveAndEnabled()) continue;
    // A negative intensity counts as 0, so a light cannot take brightness away.
    Vec3 c = Vec3(l->color) * std::max(l->intensity, 0.0f);
    if (l->type == Light::Type::Directional) {
      if (haveSun) continue;
      haveSun = true;
      sunDirection = Normalized(l->direction());
      // A light without a usable direction shines straight down, which keeps a zero vector out of
      // the shadow fit and the shader.
      if (IsZero(sunDirection)) sunDirection = Vec3(0, -1, 0);
      sunColor = c;
      shadows = l->shadows && l->intensity > 0.0f;
    } else if (static_cast<int>(positions.size()) < kMaxSceneLights && l->intensity > 0.0f) {
      // The range travels in w. Position and colour are added together, so the same index in both
      // lists means the same light.
      positions.push_back(Vec4(l->transform().position(), l->range));
      colors.push_back(c);
    }
  }
  camera_.sunDirection = sunDirection;
  camera_.sunColor = sunColor;
  // A bright sky and a warm ground: the low-poly look keeps colours flat.
  camera_.sky = sky ? Vec3(sky->ambientSky) : Vec3(0.40f, 0.42f, 0.47f);
  camera_.ground = sky ? Vec3(sky->ambientGround) : Vec3(0.26f, 0.24f, 0.22f);
  return Sun{sunDirection, sunColor, shadows};
}

ShadowFit GlRenderer::FitShadows(const Sun& sun, const Mat4& view, const Mat4& viewProjection) const {
  // The map's density is that of a square around the ground point the
  // camera looks at, sized by how far away that point is; the box covers
  // what the view sees of the models' heights, within that square.
  const Mat4 eye = glm::inverse(view);
  // The inverse view's last column is the eye's position and its third the eye's z axis; the view
  // looks along -z, hence the minus sign below.
  const Vec3 position(eye[3]);
  const Vec3 forward = -Normalized(Vec3(eye[2]));
  float distance = 20.0f;
  // The distance along the view ray to the plane y = 0. From (0, 18, -20) towards the origin,
  // forward.y is about -0.669, so the distance is 26.9 and halfSize 24.2. Views that are level or
  // look up keep 20, as the ray would meet the ground very far off or not at all.
  if (forward.y < -0.05f) distance = std::clamp(-position.y / forward.y, 1.0f, 150.0f);
  const Vec3 focus = position + forward * distance;
  const float halfSize = std::clamp(distance * 0.9f, 8.0f, 60.0f);
  return FitShadowBox(glm::inverse(viewProjection), drawList_.seenLowest(), drawList_.seenHighest(), sun.direction, forward,
                      focus, halfSize, kShadowMapSize);
}

// Draws the casters' depth as seen from the sun. It changes framebuffer, viewport and winding, and
// puts all three back for the view's own drawing.
void GlRenderer::DrawShadowMap(const ShadowFit& fit) {
  // The map is as large as the box and its lit ring, made again only when
  // the box outgrows it or needs less than half of it; the whole of it is
  // cleared, which the rasteriser does without drawing.
  const int wide = fit.width + 2, high = fit.height + 2;
  if (wide > shadowMapSize_[0] || high > shadowMapSize_[1] || 2 * wide * high < shadowMapSize_[0] * shadowMapSize_[1]) {
    // Rounded up to a multiple of 64, so small changes of the box do not make new storage each
    // time: 502 by 302 becomes 512 by 320.
    shadowMapSize_[0] = (wide + 63) / 64 * 64;
    shadowMapSize_[1] = (high + 63) / 64 * 64;
    glBindTexture(GL_TEXTURE_2D, shadowDepth_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32F, shadowMapSize_[0], shadowMapSize_[1], 0, GL_DEPTH_COMPONENT,
                 GL_FLOAT, nullptr);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
  glClear(GL_DEPTH_BUFFER_BIT);
  glViewport(fit.x, fit.y, fit.width, fit.height);
  glUseProgram(shadowProgram_);
  SetMat4(shadowProgram_, "uLightViewProjection", fit.lightViewProjection);
  // Only the faces turned to the sun: they hold the depth that matters, and
  // the far sides need not be filled. The sun's view does not mirror.
  GLint cameraFrontFace = GL_CCW;
  // The winding differs between the default view and the scene's cameras, so the current one is
  // read and restored rather than assumed.
  glGetIntegerv(GL_FRONT_FACE, &cameraFrontFace);
  glFrontFace(GL_CCW);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depth a little away from the sun, more on slanted faces, so that a lit
  // surface does not shadow itself through rounding.
  glPolygonOffset(2.0f, 4.0f);
  for (const auto& [key, b] : drawList_.batches()) {
    if (b.casters.empty()) continue;
    DrawInstanced(b, b.casters);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glFrontFace(static_cast<GLenum>(cameraFrontFace));
  glBindVertexArray(0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, static_cast<GLsizei>(viewport_.x), static_cast<GLsizei>(viewport_.y));
}

// Returns the program for a set of features, already in use. It is built the first time the set is
// asked for, so a new combination compiles in the middle of a frame.
GlRenderer::LitProgram& GlRenderer::UseLit(unsigned features) {
  LitProgram& p = litPrograms_[features];
  if (p.id == 0) {
    // The version has to be the first line of a shader, so the defines follow it and the shared
    // sources cannot carry a version line themselves.
    std::string defines = "#version 330 core\n";
    const std::pair<LitFeature, const char*> names[] = {{kLit, "LIT"},           {kTextured, "TEXTURED"},
                                                        {kDissolve, "DISSOLVE"}, {kShadows, "SHADOWS"},
                                                        {kPointLights, "POINT_LIGHTS"}, {kFog, "FOG"}};
    for (const auto& [bit, name] : names)
      if (features & bit) defines += std::string("#define ") + name + "\n";
    p.id = Link((defines + shaders::kLitVertex).c_str(), (defines + shaders::kLitFragment).c_str());
    const unsigned id = p.id;
    // Looked up once per program. A uniform the chosen features leave out gets -1, which
    // ApplyMaterial uses to skip work.
    p.viewProjection = Loc(id, "uViewProjection");
    p.lightViewProjection = Loc(id, "uLightViewProjection");
    p.color = Loc(id, "uColor");
    p.texST = Loc(id, "uTexST");
    p.emission = Loc(id, "uEmission");
    p.mainTex = Loc(id, "uMainTex");
    p.shadowMap = Loc(id, "uShadowMap");
    p.sunDirection = Loc(id, "uSunDirection");
    p.sunColor = Loc(id, "uSunColor");
    p.sky = Loc(id, "uSky");
    p.ground = Loc(id, "uGround");
    p.pixelToRay = Loc(id, "uPixelToRay");
    p.depthToEye = Loc(id, "uDepthToEye");
    p.fogColor = Loc(id, "uFogColor");
    p.fogRange = Loc(id, "uFogRange");
    p.pointCount = Loc(id, "uPointCount");
    p.pointPosition = Loc(id, "uPointPosition");
    p.pointColor = Loc(id, "uPointColor");
    p.dissolve = Loc(id, "uDissolve");
    p.edgeColor = Loc(id, "uEdgeColor");
    p.edgeWidth = Loc(id, "uEdgeWidth");
  }
  glUseProgram(p.id);
  // Uniform values stay with their program, so batches that share a feature set within one view
  // load these only once.
  if (p.cameraStamp != cameraStamp_) {
    p.cameraStamp = cameraStamp_;
    const CameraUniforms& c = camera_;
    glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, &c.viewProjection[0][0]);
    glUniformMatrix4fv(p.lightViewProjection, 1, GL_FALSE, &c.lightViewProjection[0][0]);
    glUniform3fv(p.sunDirection, 1, &c.sunDirection[0]);
    glUniform3fv(p.sunColor, 1, &c.sunColor[0]);
    glUniform3fv(p.sky, 1, &c.sky[0]);
    glUniform3fv(p.ground, 1, &c.ground[0]);
    glUniform4fv(p.pixelToRay, 1, &c.pixelToRay[0]);
    glUniform2fv(p.depthToEye, 1, &c.depthToEye[0]);
    glUniform3fv(p.fogColor, 1, &c.fogColor[0]);
    glUniform2fv(p.fogRange, 1, &c.fogRange[0]);
    glUniform1i(p.mainTex, 0);
    glUniform1i(p.shadowMap, 1);
  }
  return p;
}

// Writes to the program in use, so UseLit has to run first. Properties the material lacks get
// defaults: no emission, an orange dissolve edge and an edge width of 0.08.
void GlRenderer::ApplyMaterial(const LitProgram& p, const Material& m) {
  const Vec4 color = m.color();
  glUniform4fv(p.color, 1, &color[0]);
  Vec4 emission = m.HasColor("_Emission") ? m.GetColor("_Emission") : Vec4(0.0f);
  glUniform3f(p.emission, emission.x, emission.y, emission.z);
  // A location of -1 means this program samples no texture, so none is uploaded or bound.
  if (p.texST >= 0) {
    Vec2 scale = m.mainTextureScale(), offset = m.mainTextureOffset();
    glUniform4f(p.texST, scale.x, scale.y, offset.x, offset.y);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, TextureId(m.mainTexture()));
  }
  if (p.dissolve >= 0) {
    glUniform1f(p.dissolve, m.GetFloat("_Dissolve"));
    Vec4 edge = m.HasColor("_EdgeColor") ? m.GetColor("_EdgeColor") : Vec4(1.0f, 0.55f, 0.1f, 1.0f);
    glUniform3f(p.edgeColor, edge.x, edge.y, edge.z);
    glUniform1f(p.edgeWidth, m.HasFloat("_EdgeWidth") ? m.GetFloat("_EdgeWidth") : 0.08f);
  }
}

// Packs the lights named in the mask into the front of the arrays: with bits 1 and 3 set, scene
// lights 1 and 3 go to slots 0 and 1. After eight the loop stops, so lights with a higher index
// are dropped.
void GlRenderer::ApplyPointLights(const LitProgram& p, uint32_t lights) {
  Vec4 positions[kMaxPointLights];
  Vec3 colors[kMaxPointLights];
  int count = 0;
  for (size_t i = 0; i < camera_.pointPositions.size() && count < kMaxPointLights; ++i)
    if (lights & (1u << i)) {
      positions[count] = camera_.pointPositions[i];
      colors[count++] = camera_.pointColors[i];
    }
  glUniform1i(p.pointCount, count);
  glUniform4fv(p.pointPosition, count, &positions[0][0]);
  glUniform3fv(p.pointColor, count, &colors[0][0]);
}

// Draws one submesh once per matrix. Both the shadow map and the visible passes come through here
// and refill the same instance buffer.
void GlRenderer::DrawInstanced(const MeshDrawList::Batch& batch, const std::vector<Mat4>& models) {
  const GpuMesh* mesh = Upload(batch.mesh);
  const SubMesh range = batch.mesh->submesh(batch.submesh);
  glBindVertexArray(mesh->vao);
  glBindBuffer(GL_ARRAY_BUFFER, mesh->instances);
  // New storage for each draw: draws already issued keep the matrices they were given.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(models.size() * sizeof(Mat4)), models.data(), GL_STREAM_DRAW);
  // The offset into the index buffer is in bytes: a first index of 36 gives 144.
  glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(range.indexCount), GL_UNSIGNED_INT,
                          reinterpret_cast<const void*>(static_cast<uintptr_t>(range.firstIndex) * sizeof(uint32_t)),
                          static_cast<GLsizei>(models.size()));
  ++stats_.drawCalls;
}

// Draws either the opaque or the see-through batches; an alpha below 0.999 makes a batch
// see-through. Each call puts the depth and blend state back as it found it in DrawCamera.
void GlRenderer::DrawMeshes(bool transparent) {
  ordered_.clear();
  // The pointers lead into drawList_, so they hold only while the list is left alone, until the
  // next view gathers.
  for (const auto& [key, b] : drawList_.batches())
    if (!b.models.empty() && (b.material->color().w < 0.999f) == transparent) ordered_.push_back(&b);
  // Extra passes after the surfaces they cover. Opaque nearest first, so
  // the depth test skips the shading of what lies behind; see-through
  // farthest first, so each blends over what is behind it.
  std::sort(ordered_.begin(), ordered_.end(), [transparent](const MeshDrawList::Batch* a, const MeshDrawList::Batch* b) {
    // When just one of the two is an extra pass, the other sorts first.
    if (a->extraPass != b->extraPass) return b->extraPass;
    if (transparent ? a->farKey != b->farKey : a->nearKey != b->nearKey)
      return transparent ? a->farKey > b->farKey : a->nearKey < b->nearKey;
    // The last tie-break gives batches at equal distance a fixed order, so they do not swap
    // places.
    return a->firstSeen < b->firstSeen;
  });
  if (transparent) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // See-through surfaces are still tested against depth but do not write it, so one does not
    // hide another drawn after it.
    glDepthMask(GL_FALSE);
  }
  // Extra passes lie exactly over the surface they repeat: equal depth wins.
  glDepthFunc(GL_LEQUAL);
  for (const MeshDrawList::Batch* b : ordered_) {
    const Material& m = *b->material;
    const bool lit = m.shader() == "lit";
    // Each bit selects a piece of shader code, so a batch pays only for what it uses. Shadows and
    // point lights are for lit materials; texture, dissolve and fog work without them.
    unsigned features = 0;
    if (lit) features |= kLit;
    if (m.mainTexture()) features |= kTextured;
    if (m.GetFloat("_Dissolve") > 0.0f) features |= kDissolve;
    if (lit && camera_.shadows) features |= kShadows;
    if (lit && b->pointLights != 0) features |= kPointLights;
    // Fog is the dearest part of a pixel: only where the batch can lie
    // beyond its start, and there only in the rows it can reach.
    const bool fog = camera_.fog && b->farthest > camera_.fogRange.x;
    const ScreenRows clear = fog ? FogFreeRows(camera_.inverseViewProjection, camera_.eye, camera_.perspective, b->lowest,
                                               camera_.fogRange.x, static_cast<int>(viewport_.y))
                                 : ScreenRows{};
    if (!fog) {
      DrawBatch(*b, features);
    } else if (clear.empty()) {
      DrawBatch(*b, features | kFog);
    } else {
      const int width = static_cast<int>(viewport_.x), height = static_cast<int>(viewport_.y);
      // The screen is cut into up to three bands that do not overlap, so no see-through pixel is
      // blended twice. With 1080 rows and clear rows 0 to 400, one draw covers rows 0 to 399
      // without fog and another 400 to 1079 with it. Scissor rows count from the bottom, as
      // ScreenRows does.
      glEnable(GL_SCISSOR_TEST);
      glScissor(0, clear.first, width, clear.end - clear.first);
      DrawBatch(*b, features);
      if (clear.first > 0) {
        glScissor(0, 0, width, clear.first);
        DrawBatch(*b, features | kFog);
      }
      if (clear.end < height) {
        glScissor(0, clear.end, width, height - clear.end);
        DrawBatch(*b, features | kFog);
      }
      // Has to be off again, because the scissor would also limit later clears and draws.
      glDisable(GL_SCISSOR_TEST);
    }
    // Counted once per batch however many bands it took; drawCalls counts each band.
    const int count = static_cast<int>(b->models.size());
    stats_.instances += count;
    stats_.meshInstances[b->mesh->name()] += count;
    stats_.triangles += static_cast<int>(b->mesh->submesh(b->submesh).indexCount / 3) * count;
  }
  glDepthFunc(GL_LESS);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

// UseLit goes first, as the other steps write uniforms to the program in use. Point lights are set
// only when the features ask for them.
void GlRenderer::DrawBatch(const MeshDrawList::Batch& batch, unsigned features) {
  const LitProgram& program = UseLit(features);
  ApplyMaterial(program, *batch.material);
  if (features & kPointLights) ApplyPointLights(program, batch.pointLights);
  DrawInstanced(batch, batch.models);
}

// Draws the particle systems marked drawOverUi, using the main view stored by the last
// RenderScene, so it belongs after that call. The depth test is off, so the scene cannot cover
// them.
void GlRenderer::DrawOverlayParticles(Scene& scene) {
  if (released_ || !hasMainCamera_) return;
  glDisable(GL_DEPTH_TEST);
  DrawParticles(scene, mainView_, mainViewProjection_, true);
  glEnable(GL_DEPTH_TEST);
}

// Draws the systems whose drawOverUi equals overUi, one instanced draw each; a scene without a
// particle simulation draws none.
void GlRenderer::DrawParticles(Scene& scene, const Mat4& view, const Mat4& viewProjection, bool overUi) {
  ParticleSimulation* sim = scene.GetSystem<ParticleSimulation>();
  if (!sim) return;
  // The first two columns of the inverse view are the camera's right and up in world space; the
  // quads are spread along them and so face the camera.
  Mat4 inverseView = glm::inverse(view);
  Vec3 right = Vec3(inverseView[0]), up = Vec3(inverseView[1]);
  std::vector<ParticleInstance> instances;
  glUseProgram(particleProgram_);
  SetMat4(particleProgram_, "uViewProjection", viewProjection);
  glUniform3fv(Loc(particleProgram_, "uRight"), 1, &right[0]);
  glUniform3fv(Loc(particleProgram_, "uUp"), 1, &up[0]);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glBindVertexArray(particleVao_);
  for (ParticleSystem* ps : sim->Systems()) {
    if (ps->particles().empty() || ps->drawOverUi != overUi) continue;
    instances.clear();
    // A system without a material keeps its particles' own colours.
    Vec4 tint = ps->material ? ps->material->color() : Vec4(1.0f);
    for (const Particle& p : ps->particles()) instances.push_back({Vec4(ps->WorldPosition(p), p.size), p.color * tint});
    // The vertex array does not hold the GL_ARRAY_BUFFER binding itself, so the buffer is bound
    // again before each refill.
    glBindBuffer(GL_ARRAY_BUFFER, particleInstances_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(ParticleInstance)), instances.data(),
                 GL_STREAM_DRAW);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(instances.size()));
    ++stats_.drawCalls;
    stats_.particles += static_cast<int>(instances.size());
  }
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void GlRenderer::DrawLines(const Mat4& viewProjection) {
  std::vector<LineDrawing::Segment> segments = LineDrawing::TakeSegments();
  if (segments.empty()) return;
  glUseProgram(lineProgram_);
  glBindVertexArray(lineVao_);
  glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
  // World lines go first and the overlay second, so the overlay ends up on top.
  for (bool overlay : {false, true}) {
    std::vector<LineVertex> vertices;
    for (auto& s : segments)
      if (s.overlay == overlay) {
        vertices.push_back({s.from, s.color});
        vertices.push_back({s.to, s.color});
      }
    if (vertices.empty()) continue;
    // The overlay spans 0..1 across the screen, drawn over everything.
    SetMat4(lineProgram_, "uMatrix", overlay ? glm::ortho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f) : viewProjection);
    if (overlay) glDisable(GL_DEPTH_TEST);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(LineVertex)), vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(vertices.size()));
    // Put back after both rounds, since the overlay turns it off.
    glEnable(GL_DEPTH_TEST);
    ++stats_.drawCalls;
  }
  glBindVertexArray(0);
}

// Draws a list of triangles with one texture; a null texture means plain white, which leaves the
// vertex colours. The depth test is optional, for interface placed in the scene, but depth is not
// written.
void GlRenderer::DrawUi(const std::vector<UiDrawVertex>& triangles, const TexturePtr& texture, const Mat4& mvp, bool depthTest) {
  if (triangles.empty() || released_) return;
  glUseProgram(uiProgram_);
  SetMat4(uiProgram_, "uMatrix", mvp);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, TextureId(texture));
  glUniform1i(Loc(uiProgram_, "uTexture"), 0);
  glDisable(GL_CULL_FACE);
  if (depthTest)
    glEnable(GL_DEPTH_TEST);
  else
    glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so the target's coverage stays right: 0.5 over an opaque 1 gives 0.5
  // + 1 * 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(triangles.size() * sizeof(UiDrawVertex)), triangles.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(triangles.size()));
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  ++stats_.drawCalls;
  // A quad is two triangles, six vertices, so 12 vertices count as 2.
  stats_.uiQuads += static_cast<int>(triangles.size() / 6);
}

}  // namespace engine
