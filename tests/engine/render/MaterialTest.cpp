// Material properties, per-object copies, material files and the shapes of
// the procedural meshes.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/assets/AssetLibrary.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"

using namespace engine;

// Asking for an unset property gives zero, white or null and does not create it, which is why
// HasProperty is still false after the reads.
TEST(Material, StoresNamedPropertiesWithDefaultsForUnset) {
  Material m("m");
  EXPECT_EQ(m.GetFloat("_Dissolve"), 0.0f);
  EXPECT_EQ(m.GetColor("_BaseColor"), Vec4(1.0f));
  EXPECT_EQ(m.GetTexture("_MainTex"), nullptr);
  EXPECT_FALSE(m.HasProperty("_Dissolve"));

  uint64_t before = m.version();
  m.SetFloat("_Dissolve", 0.25f);
  m.SetColor("_BaseColor", {0.1f, 0.2f, 0.3f, 1.0f});
  m.SetMainTexture(Texture::Generate("checker", 8));
  m.SetMainTextureOffset({0.0f, -0.05f});
  // Only growth of the version is required, not a step of one for each setter.
  EXPECT_GT(m.version(), before);
  EXPECT_EQ(m.GetFloat("_Dissolve"), 0.25f);
  // The unnamed colour is the property "_BaseColor", just as the main texture is "_MainTex", so
  // either way of access sees what the other wrote.
  EXPECT_EQ(m.color(), Vec4(0.1f, 0.2f, 0.3f, 1.0f));
  EXPECT_TRUE(m.HasTexture("_MainTex"));
  EXPECT_EQ(m.mainTextureOffset(), Vec2(0.0f, -0.05f));
  // A float and a colour of the same name do not overwrite each other.
  m.SetFloat("_BaseColor", 3.0f);
  EXPECT_EQ(m.color(), Vec4(0.1f, 0.2f, 0.3f, 1.0f));
}

// The copy takes over the values at the moment of copying. Later writes to it, to a property the
// source had set or to one it had not, leave the source as it was.
TEST(Material, CopyIsIndependentOfItsSource) {
  Material source("source");
  source.SetFloat("_Dissolve", 0.0f);
  Material copy(source);
  copy.SetFloat("_Dissolve", 0.5f);
  copy.SetColor({0, 1, 0, 1});
  EXPECT_EQ(source.GetFloat("_Dissolve"), 0.0f);
  EXPECT_EQ(source.color(), Vec4(1.0f));
  EXPECT_EQ(copy.GetFloat("_Dissolve"), 0.5f);
}

// Each renderer gets two entries that name one shared material, so the tests can tell copying per
// entry from copying per material, and one renderer's changes from another's.
class RendererMaterials : public ::testing::Test {
 protected:
  Scene scene;
  MaterialPtr shared = std::make_shared<Material>("tile");
  MeshRenderer* Renderer(const char* name) {
    auto* r = scene.CreateObject(name)->AddComponent<MeshRenderer>();
    r->sharedMaterials = {shared, shared};
    return r;
  }
};

TEST_F(RendererMaterials, OwnMaterialChangesOnlyThatObject) {
  MeshRenderer* a = Renderer("a");
  MeshRenderer* b = Renderer("b");
  // Asking for the renderer's own material replaces its entries with copies before the colour is
  // written. The shared one stays white, and so does the other renderer that still draws with it.
  a->material().SetColor({0.13725491f, 0.9019608f, 0.23529412f, 1});
  EXPECT_EQ(shared->color(), Vec4(1.0f));
  EXPECT_EQ(b->drawnMaterials()[0]->color(), Vec4(1.0f));
  EXPECT_EQ(a->drawnMaterials()[0]->color(), Vec4(0.13725491f, 0.9019608f, 0.23529412f, 1));
  // Both entries were copied separately, even though they named one material.
  ASSERT_EQ(a->materials().size(), 2u);
  EXPECT_NE(a->materials()[0], a->materials()[1]);
  // The copy is made once: later calls hand out the same instance.
  EXPECT_EQ(&a->material(), a->materials()[0].get());
}

TEST_F(RendererMaterials, SharedMaterialChangesReachRenderersWithoutCopies) {
  MeshRenderer* a = Renderer("a");
  shared->SetMainTextureOffset({0, -0.5f});
  // Nothing has asked this renderer for its own material, so it still draws the shared instance
  // and sees the new offset at once.
  EXPECT_EQ(a->drawnMaterials()[0]->mainTextureOffset(), Vec2(0, -0.5f));
}

TEST_F(RendererMaterials, SetMaterialsDrawsExactlyTheGivenInstances) {
  MeshRenderer* a = Renderer("a");
  auto finished = std::make_shared<Material>("finished");
  a->SetMaterials({finished});
  ASSERT_EQ(a->drawnMaterials().size(), 1u);
  EXPECT_EQ(a->drawnMaterials()[0], finished);
  // Instances handed over by SetMaterials already count as the renderer's own. Were they copied
  // here, the write would miss the material the caller still holds.
  a->material().SetFloat("_Dissolve", 0.3f);  // no second copy
  EXPECT_EQ(finished->GetFloat("_Dissolve"), 0.3f);
}

TEST(MaterialFile, ReadsEveryPropertyKind) {
  std::string error;
  auto m = Material::FromJson("belt", R"({"shader": "unlit", "color": [1, 0.5, 0],
      "floats": {"_Dissolve": 0.2}, "colors": {"_EdgeColor": [1, 1, 0, 1]},
      "textures": {"_MainTex": "stripes"}, "mainTextureOffset": [0.5, 0.25]})",
                                   error);
  ASSERT_TRUE(m) << error;
  EXPECT_EQ(m->shader(), "unlit");
  // Three numbers are enough for a colour; the alpha is then 1.
  EXPECT_EQ(m->color(), Vec4(1, 0.5f, 0, 1));
  EXPECT_FLOAT_EQ(m->GetFloat("_Dissolve"), 0.2f);
  EXPECT_EQ(m->GetColor("_EdgeColor"), Vec4(1, 1, 0, 1));
  ASSERT_TRUE(m->mainTexture());
  EXPECT_EQ(m->mainTexture()->width(), 64);
  EXPECT_EQ(m->mainTextureOffset(), Vec2(0.5f, 0.25f));
}

// A refused description yields no material and a message that names the offending field or value.
// Only a part of each message is compared, so the rest of its wording may change.
TEST(MaterialFile, RefusesBadDescriptionsWithTheReason) {
  struct Case {
    const char* json;
    const char* reason;
  } cases[] = {
      {R"({"colour": [1, 1, 1]})", "unknown material field \"colour\""},
      {R"({"shader": "glass"})", "shader"},
      {R"({"color": [1, 1]})", "color"},
      {R"({"floats": {"_Dissolve": "half"}})", "floats._Dissolve"},
      {R"({"textures": {"_MainTex": "no-such-texture"}})", "no-such-texture"},
      {R"([1, 2])", "JSON object"},
  };
  for (const Case& c : cases) {
    // A fresh string for each case, so that a message left by an earlier one cannot satisfy the
    // check.
    std::string error;
    EXPECT_FALSE(Material::FromJson("bad", c.json, error)) << c.json;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.json << " gave: " << error;
  }
}

// Every triangle of every shape faces the way its normals say (so back-face
// culling keeps the outside), and the shapes have the sizes volumes expect.
TEST(ProceduralMesh, TrianglesFaceOutwardAndShapesHaveUnitSizes) {
  struct Case {
    std::shared_ptr<Mesh> mesh;
    // A size of 0 means the axis is not checked: the hexagonal tile is measured in height only,
    // and the flat axes of the plane and the quad are skipped.
    Vec3 size;
  } cases[] = {
      {Mesh::Box(), {1, 1, 1}},       {Mesh::Cylinder(), {1, 2, 1}}, {Mesh::Capsule(), {1, 2, 1}},
      {Mesh::Sphere(), {1, 1, 1}},    {Mesh::Plane(4), {10, 0, 10}}, {Mesh::HexTile(), {0, 0.2f, 0}},
      {Mesh::Quad(), {1, 1, 0}},
  };
  for (const Case& c : cases) {
    const Mesh& m = *c.mesh;
    ASSERT_EQ(m.indices.size() % 3, 0u) << m.name();
    ASSERT_FALSE(m.indices.empty()) << m.name();
    for (size_t i = 0; i < m.indices.size(); i += 3) {
      const MeshVertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]], &v = m.vertices[m.indices[i + 2]];
      // The cross product points to the side from which the corners run counter-clockwise:
      // (0,0,0), (1,0,0), (0,1,0) give +z. Swapping two indices flips it, and the dot product with
      // the summed normals turns negative.
      Vec3 face = glm::cross(b.position - a.position, v.position - a.position);
      // A triangle with almost no area has no dependable direction, so the sign of its dot product
      // would be rounding noise.
      if (glm::length(face) < 1e-7f) continue;  // a pole's sliver
      EXPECT_GT(glm::dot(face, a.normal + b.normal + v.normal), 0.0f) << m.name() << " triangle " << i / 3;
    }
    Vec3 extent = m.boundsMax() - m.boundsMin();
    for (int axis = 0; axis < 3; ++axis) {
      if (c.size[axis] > 0) {
        EXPECT_NEAR(extent[axis], c.size[axis], 1e-4f) << m.name() << " axis " << axis;
      }
    }
  }
}

TEST(MeshFile, CombinesPlacedShapesAndNamesABadPart) {
  auto& library = AssetLibrary::Instance();
  auto mesh = library.Load<Mesh>(Json::parse(R"({"parts": [
      {"shape": "box"},
      {"shape": "box", "position": [0, 1, 0], "scale": [2, 0.5, 2]}]})"));
  ASSERT_TRUE(mesh);
  // Two boxes of 24 vertices, four for each face so that every face keeps its own normal.
  EXPECT_EQ(mesh->vertices.size(), 48u);
  // The second box is centred at y = 1 and 0.5 high, so its top is at 1 + 0.25. It is 2 wide,
  // which puts the lowest x at -1, beyond the first box's -0.5.
  EXPECT_NEAR(mesh->boundsMax().y, 1.25f, 1e-5f);
  EXPECT_NEAR(mesh->boundsMin().x, -1.0f, 1e-5f);
  try {
    library.Load<Mesh>(Json::parse(R"({"parts": [{"shape": "box"}, {"shape": "teapot"}]})"));
    ADD_FAILURE() << "accepted an unknown shape";
  } catch (const AssetError& e) {
    // Parts are counted from zero, so the unknown shape in second place is reported as parts[1].
    EXPECT_NE(std::string(e.what()).find("parts[1]"), std::string::npos) << e.what();
  }
}
