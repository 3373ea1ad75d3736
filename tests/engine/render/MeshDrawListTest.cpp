// The draw list the renderer builds from mesh renderers: which submesh each
// material draws, extra passes, instancing of alike copies and shadow casters.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshDrawList.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// Sees (and lights) the 100 x 100 square around the origin, looking down -z.
const Mat4 kView = glm::ortho(-50.0f, 50.0f, -50.0f, 50.0f, -100.0f, 100.0f);

MeshDrawList::View Seen(const Mat4& light = kView, const Vec3& sun = Vec3(0, 0, -1)) {
  MeshDrawList::View view;
  view.viewProjection = kView;
  view.eye = Vec3(0, 0, 100);
  view.lightViewProjection = &light;
  view.sunDirection = sun;
  return view;
}

MaterialPtr Colored(const std::string& name, float red) {
  auto m = std::make_shared<Material>(name);
  m->SetColor({red, 0.5f, 0.5f, 1.0f});
  return m;
}

// "submesh:material models/casters", with "+" for an extra pass; sorted.
std::vector<std::string> Describe(const MeshDrawList& list) {
  std::vector<std::string> out;
  for (const auto& [key, b] : list.batches())
    out.push_back(std::to_string(b.submesh) + ":" + b.material->name() + (b.extraPass ? "+ " : " ") +
                  std::to_string(b.models.size()) + "/" + std::to_string(b.casters.size()));
  std::sort(out.begin(), out.end());
  return out;
}

// A box split into two submeshes: the first four faces and the last two.
std::shared_ptr<Mesh> TwoPartBox() {
  auto mesh = Mesh::Box();
  const auto total = static_cast<uint32_t>(mesh->indices.size());
  mesh->submeshes = {{0, 24}, {24, total - 24}};
  return mesh;
}

MeshRenderer* AddRenderer(Scene& scene, MeshPtr mesh, std::vector<MaterialPtr> materials, Vec3 position = Vec3(0.0f)) {
  GameObject* o = scene.CreateObject("part");
  o->transform().SetPosition(position);
  auto* r = o->AddComponent<MeshRenderer>();
  r->mesh = std::move(mesh);
  r->sharedMaterials = std::move(materials);
  return r;
}

}  // namespace

TEST(MeshDrawList, EachMaterialDrawsItsSubmeshAndExtrasRepeatTheLast) {
  const MaterialPtr a = Colored("a", 0.1f), b = Colored("b", 0.2f), c = Colored("c", 0.3f);
  struct Case {
    const char* what;
    bool twoSubmeshes;
    std::vector<MaterialPtr> materials;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"one material", false, {a}, {"0:a 1/1"}},
      {"second pass over a one-submesh mesh casts no shadow", false, {a, b}, {"0:a 1/1", "0:b+ 1/0"}},
      {"three passes", false, {a, b, c}, {"0:a 1/1", "0:b+ 1/0", "0:c+ 1/0"}},
      {"one material per submesh", true, {a, b}, {"0:a 1/1", "1:b 1/1"}},
      {"a third material repeats the last submesh", true, {a, b, c}, {"0:a 1/1", "1:b 1/1", "1:c+ 1/0"}},
      {"a submesh without material is not drawn", true, {a}, {"0:a 1/1"}},
      {"no materials: the default one", false, {}, {"0:default 1/1"}},
      {"an empty entry: the default one", false, {a, nullptr}, {"0:a 1/1", "0:default+ 1/0"}},
  };
  for (const Case& k : cases) {
    Scene scene;
    AddRenderer(scene, k.twoSubmeshes ? TwoPartBox() : Mesh::Box(), k.materials);
    MeshDrawList list;
    list.Build(scene, Seen());
    EXPECT_EQ(Describe(list), k.expected) << k.what;
  }
}

TEST(MeshDrawList, AlikeCopiesShareBatchesUntilOneDiverges) {
  Scene scene;
  const MaterialPtr body = Colored("body", 0.3f), glow = Colored("glow", 0.9f);
  glow->SetColor({1.0f, 0.6f, 0.2f, 0.4f});  // a see-through layer over the body
  const MeshPtr sphere = Mesh::Sphere();
  std::vector<MeshRenderer*> robots;
  for (int i = 0; i < 4; ++i) {
    robots.push_back(AddRenderer(scene, sphere, {body, glow}, {3.0f * static_cast<float>(i), 0, 0}));
    robots.back()->materials();  // own copies, alike so far
  }
  MeshDrawList list;
  list.Build(scene, Seen());
  EXPECT_EQ(Describe(list), (std::vector<std::string>{"0:body 4/4", "0:glow+ 4/0"}));

  // One robot dissolves: its passes split off and its body stops casting.
  for (const MaterialPtr& m : robots[0]->materials()) m->SetFloat("_Dissolve", 0.5f);
  robots[1]->castShadows = false;
  robots[3]->gameObject().SetActive(false);
  list.Build(scene, Seen());
  EXPECT_EQ(Describe(list), (std::vector<std::string>{"0:body 1/0", "0:body 2/1", "0:glow+ 1/0", "0:glow+ 2/0"}));
  int instances = 0;
  for (const auto& [key, b] : list.batches()) instances += static_cast<int>(b.models.size());
  EXPECT_EQ(instances, 6);
}

TEST(MeshDrawList, OffScreenCastersDrawOnlyAShadowThatReachesTheView) {
  // A box right of the view, inside the light's box; the sun shines along x.
  const Mat4 wideLight = glm::ortho(-100.0f, 100.0f, -100.0f, 100.0f, -100.0f, 100.0f);
  const struct {
    const char* what;
    Vec3 sun;
    std::vector<std::string> expected;
  } cases[] = {
      {"its shadow falls into the view", {-1, 0, 0}, {"0:a 0/1"}},
      {"its shadow falls away from the view", {1, 0, 0}, {}},
  };
  for (const auto& k : cases) {
    Scene scene;
    AddRenderer(scene, Mesh::Box(), {Colored("a", 0.1f), Colored("outline", 0.0f)}, {80, 0, 0});
    MeshDrawList list;
    list.Build(scene, Seen(wideLight, k.sun));
    EXPECT_EQ(Describe(list), k.expected) << k.what;
    MeshDrawList::View noShadows = Seen();
    noShadows.lightViewProjection = nullptr;
    list.Build(scene, noShadows);
    EXPECT_TRUE(list.batches().empty()) << k.what;
  }
}

TEST(MeshDrawList, BatchesKnowTheirDistanceAndTheLightsThatReachThem) {
  Scene scene;
  // Seen from z = 100: a near box, a far box, and a wide ground under both.
  AddRenderer(scene, Mesh::Box(), {Colored("near", 0.1f)}, {-20, 0, 40});
  AddRenderer(scene, Mesh::Box(), {Colored("far", 0.2f)}, {20, 0, -40});
  AddRenderer(scene, Mesh::Box(), {Colored("ground", 0.3f)}, {0, 0, -50})->transform().SetLocalScale({100, 100, 1});
  MeshDrawList::View view = Seen();
  view.pointLights = {Vec4(-20, 0, 43, 3), Vec4(0, 30, 60, 1), Vec4(20, 0, -40, 100)};
  MeshDrawList list;
  list.Build(scene, view);
  std::map<std::string, const MeshDrawList::Batch*> by;
  for (const auto& [key, b] : list.batches()) by[b.material->name()] = &b;
  ASSERT_EQ(by.size(), 3u);
  // Nearest first for opaque drawing, the ground under everything last.
  EXPECT_LT(by["near"]->nearKey, by["far"]->nearKey);
  EXPECT_LT(by["far"]->nearKey, by["ground"]->nearKey);
  EXPECT_GT(by["far"]->farKey, by["near"]->farKey);
  // The lowest point of their boxes, scale included (fog needs it).
  EXPECT_NEAR(by["near"]->lowest, -0.5f, 1e-4f);
  EXPECT_NEAR(by["ground"]->lowest, -50.0f, 1e-3f);
  // The first light reaches the near box only; the second nothing; the
  // third, wide, everything.
  EXPECT_EQ(by["near"]->pointLights, 0b101u);
  EXPECT_EQ(by["far"]->pointLights, 0b100u);
  EXPECT_EQ(by["ground"]->pointLights, 0b100u);
}

TEST(Mesh, SubmeshRangesAreClippedToTheIndexList) {
  Mesh mesh("m");
  mesh.indices.assign(12, 0);
  EXPECT_EQ(mesh.submeshCount(), 1);
  EXPECT_EQ(mesh.submesh(0).indexCount, 12u);
  mesh.submeshes = {{0, 6}, {6, 30}, {40, 3}};
  const struct {
    int index;
    uint32_t first, count;
  } cases[] = {{0, 0, 6}, {1, 6, 6}, {2, 12, 0}, {3, 12, 0}, {-1, 12, 0}};
  for (const auto& k : cases) {
    EXPECT_EQ(mesh.submesh(k.index).firstIndex, k.first) << k.index;
    EXPECT_EQ(mesh.submesh(k.index).indexCount, k.count) << k.index;
  }
}

TEST(Mesh, ALargeGroundDrawsItsHighestTrianglesFirstAndKeepsEachTriangle) {
  // A strip of triangles at scattered heights, each with its own vertices.
  Mesh ground("ground");
  const size_t triangles = Mesh::kSortedTriangles + 10;
  for (size_t t = 0; t < triangles; ++t) {
    const float y = static_cast<float>((t * 37) % 11);
    for (int k = 0; k < 3; ++k) {
      MeshVertex v;
      v.position = Vec3(static_cast<float>(k), y, static_cast<float>(t));
      ground.vertices.push_back(v);
      ground.indices.push_back(static_cast<uint32_t>(ground.vertices.size() - 1));
    }
  }
  const std::vector<uint32_t> sorted = ground.IndicesHighestFirst();
  ASSERT_EQ(sorted.size(), ground.indices.size());
  std::vector<uint32_t> firsts;
  for (size_t t = 0; t < triangles; ++t) {
    // Whole triangles in their own winding.
    EXPECT_EQ(sorted[3 * t + 1], sorted[3 * t] + 1);
    EXPECT_EQ(sorted[3 * t + 2], sorted[3 * t] + 2);
    if (t > 0) {
      EXPECT_GE(ground.vertices[sorted[3 * t - 3]].position.y, ground.vertices[sorted[3 * t]].position.y);
    }
    firsts.push_back(sorted[3 * t]);
  }
  std::sort(firsts.begin(), firsts.end());
  EXPECT_EQ(std::adjacent_find(firsts.begin(), firsts.end()), firsts.end()) << "a triangle twice";
  // Several materials, or a small mesh: drawn as made.
  Mesh parts = ground;
  parts.submeshes = {{0, 30}, {30, static_cast<uint32_t>(parts.indices.size() - 30)}};
  EXPECT_EQ(parts.IndicesHighestFirst(), parts.indices);
  Mesh small = ground;
  small.indices.resize(3 * (Mesh::kSortedTriangles - 1));
  EXPECT_EQ(small.IndicesHighestFirst(), small.indices);
}

TEST(MeshDrawList, APartOfAMovingBodyIsDrawnBetweenTheBodysLastTwoSteps) {
  Scene scene;
  scene.clock().SetInterpolation(true);
  GameObject* cart = scene.CreateObject("cart");
  cart->AddComponent<SphereCollider>();
  auto* body = cart->AddComponent<Rigidbody>();
  body->useGravity = false;
  body->SetVelocity({5, 0, 0});
  MeshRenderer* wheel = AddRenderer(scene, Mesh::Box(), {Colored("a", 0.1f)}, {0, -1, 0});
  wheel->transform().SetParent(&cart->transform());
  scene.Frame(0.02f);
  scene.Frame(0.02f);  // the cart at x = 0.2
  scene.Frame(0.01f);  // half a step left over
  MeshDrawList::View view = Seen();
  view.lightViewProjection = nullptr;
  MeshDrawList list;
  list.Build(scene, view);
  ASSERT_EQ(list.batches().size(), 1u);
  const Mat4& model = list.batches().begin()->second.models.at(0);
  EXPECT_NEAR(model[3].x, 0.15f, 1e-5f);
  EXPECT_NEAR(model[3].y, -1.0f, 1e-5f);
}

TEST(MeshDrawList, BatchesAreMetInTheScenesOrderWhateverTheirKeys) {
  // The submeshes of one model tie on distance; the renderer breaks the tie
  // by the order the build met them, which follows the scene, not addresses.
  Scene scene;
  const MaterialPtr a = Colored("a", 0.1f), b = Colored("b", 0.2f), c = Colored("c", 0.3f);
  AddRenderer(scene, TwoPartBox(), {c, a, b});
  AddRenderer(scene, Mesh::Box(), {b}, {5.0f, 0, 0});
  MeshDrawList list;
  for (int build = 0; build < 2; ++build) {
    list.Build(scene, Seen());
    std::vector<std::pair<uint32_t, std::string>> met;
    for (const auto& [key, batch] : list.batches())
      met.emplace_back(batch.firstSeen, std::to_string(batch.submesh) + ":" + batch.material->name());
    std::sort(met.begin(), met.end());
    std::vector<std::string> order;
    for (const auto& [seen, what] : met) order.push_back(what);
    EXPECT_EQ(order, (std::vector<std::string>{"0:c", "1:a", "1:b", "0:b"})) << "build " << build;
    EXPECT_EQ(met.front().first, 0u);
    EXPECT_EQ(met.back().first, 3u);
  }
}
