// glTF models: files are made here byte by byte, so each fault is exactly
// the one under test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/assets/AssetLibrary.h"
#include "engine/level/LevelLoader.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "engine/scene/Scene.h"

namespace {

namespace fs = std::filesystem;
using engine::Json;

// Appends the value's bytes as they lie in memory, so T must be a plain type without pointers or
// padding. The byte order is the host's; glTF binary data is little-endian.
template <class T>
void Put(std::vector<uint8_t>& bytes, const T& value) {
  const auto* p = reinterpret_cast<const uint8_t*>(&value);
  bytes.insert(bytes.end(), p, p + sizeof value);
}

// A .glb: header, JSON chunk, binary chunk (both padded to 4 bytes).
std::vector<uint8_t> Glb(const Json& gltf, std::vector<uint8_t> bin) {
  // Both chunks are padded before any length is written, because the lengths below count the
  // padding. The JSON is filled with spaces, which a parser skips, where zero bytes would not be
  // valid JSON.
  std::string text = gltf.dump();
  while (text.size() % 4) text += ' ';
  while (bin.size() % 4) bin.push_back(0);
  std::vector<uint8_t> out;
  Put(out, uint32_t{0x46546C67});
  Put(out, uint32_t{2});
  // The length of the whole file: 12 bytes of header, 8 bytes ahead of each chunk, and the padded
  // chunks. With 12 bytes of JSON and 8 of binary data that is 12 + 8 + 12 + 8 + 8 = 48.
  Put(out, static_cast<uint32_t>(12 + 8 + text.size() + (bin.empty() ? 0 : 8 + bin.size())));
  Put(out, static_cast<uint32_t>(text.size()));
  Put(out, uint32_t{0x4E4F534A});
  out.insert(out.end(), text.begin(), text.end());
  // Without binary data the chunk is left out altogether, as the files whose buffer names a
  // separate file need it.
  if (!bin.empty()) {
    Put(out, static_cast<uint32_t>(bin.size()));
    Put(out, uint32_t{0x004E4942});
    out.insert(out.end(), bin.begin(), bin.end());
  }
  return out;
}

// Two triangles: "Body" at the origin with a red material and vertex colours,
// its child "Head" one unit up with a blue one; "run" turns and lifts Head.
struct Toy {
  // The description and the bytes it points into stay apart until Glb packs them, so a test can
  // spoil one detail of either and leave the rest intact.
  Json gltf;
  std::vector<uint8_t> bin;
};

Toy MakeToy() {
  Toy t;
  // Appends the values and returns the offset where they start, for use in a buffer view.
  auto floats = [&](std::initializer_list<float> values) {
    size_t offset = t.bin.size();
    for (float v : values) Put(t.bin, v);
    return offset;
  };
  size_t positions = floats({0, 0, 0, 1, 0, 0, 0, 1, 0});
  size_t colors = floats({1, 1, 1, 1, 0.25f, 0.25f, 0.25f, 1, 0, 0, 0, 1});
  size_t times = floats({0, 1});
  // Quaternions in the order x, y, z, w: no turn, then a quarter turn about y, since 0.7071068 is
  // both the sine and the cosine of half of 90 degrees.
  size_t rotations = floats({0, 0, 0, 1, 0, 0.7071068f, 0, 0.7071068f});
  // The lift starts at height 1, where the Head node rests, and ends at 3.
  size_t lifts = floats({0, 1, 0, 0, 3, 0});
  // The indices come last because they are two bytes each; the floats before them all start at
  // multiples of four. The offsets are 0, 36, 84, 92 and 124 for the floats and 148 here, 154
  // bytes in all.
  size_t indices = t.bin.size();
  for (uint16_t i : {0, 1, 2}) Put(t.bin, i);
  auto view = [](size_t offset, size_t length) { return Json{{"buffer", 0}, {"byteOffset", offset}, {"byteLength", length}}; };
  // Accessors, buffer views, meshes and nodes refer to each other by position in their lists.
  // Accessor n reads view n, and the views are listed with the indices third although their bytes
  // come last. Both meshes use the same positions, but the head has neither indices nor colours,
  // so its three vertices are taken in order. Inserting an entry means renumbering whatever refers
  // to those after it.
  t.gltf = {
      {"asset", {{"version", "2.0"}}},
      {"scene", 0},
      {"scenes", Json::array({{{"nodes", {0}}}})},
      {"nodes", Json::array({{{"name", "Body"}, {"mesh", 0}, {"children", {1}}},
                             {{"name", "Head"}, {"mesh", 1}, {"translation", {0, 1, 0}}}})},
      {"meshes", Json::array({{{"name", "body"}, {"primitives", Json::array({{{"attributes", {{"POSITION", 0}, {"COLOR_0", 1}}}, {"indices", 2}, {"material", 0}}})}},
                              {{"name", "head"}, {"primitives", Json::array({{{"attributes", {{"POSITION", 0}}}, {"material", 1}}})}}})},
      {"materials", Json::array({{{"name", "Red"}, {"pbrMetallicRoughness", {{"baseColorFactor", {1, 0, 0, 1}}}}},
                                 {{"name", "Blue"}, {"pbrMetallicRoughness", {{"baseColorFactor", {0, 0, 1, 1}}}}}})},
      {"animations", Json::array({{{"name", "run"},
                                   {"samplers", Json::array({{{"input", 3}, {"output", 4}}, {{"input", 3}, {"output", 5}}})},
                                   {"channels", Json::array({{{"sampler", 0}, {"target", {{"node", 1}, {"path", "rotation"}}}},
                                                             {{"sampler", 1}, {"target", {{"node", 1}, {"path", "translation"}}}}})}}})},
      {"accessors", Json::array({
                        {{"bufferView", 0}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"}, {"min", {0, 0, 0}}, {"max", {1, 1, 0}}},
                        {{"bufferView", 1}, {"componentType", 5126}, {"count", 3}, {"type", "VEC4"}},
                        {{"bufferView", 2}, {"componentType", 5123}, {"count", 3}, {"type", "SCALAR"}},
                        {{"bufferView", 3}, {"componentType", 5126}, {"count", 2}, {"type", "SCALAR"}, {"min", {0}}, {"max", {1}}},
                        {{"bufferView", 4}, {"componentType", 5126}, {"count", 2}, {"type", "VEC4"}},
                        {{"bufferView", 5}, {"componentType", 5126}, {"count", 2}, {"type", "VEC3"}},
                    })},
      {"bufferViews", Json::array({view(positions, 36), view(colors, 48), view(indices, 6), view(times, 8), view(rotations, 32),
                                   view(lifts, 24)})},
      {"buffers", Json::array({{{"byteLength", t.bin.size()}}})},
  };
  return t;
}

// Each test runs against a content folder of its own holding a sound models/toy.glb. The asset
// library is one instance for the whole process, so the fixture swaps its content root on the way
// in and puts the old one back on the way out.
class ModelFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's folders. The
    // extra "content" level leaves a place outside the root that still belongs to the test.
    root_ = fs::temp_directory_path() / ("botforge-model-" + std::to_string(::getpid())) / "content";
    fs::create_directories(root_ / "models");
    // The old root must be kept before it is replaced, or TearDown would restore the temporary
    // folder.
    previous_ = library().content();
    library().SetContent(engine::ContentRoot(root_));
    Toy toy = MakeToy();
    Write("models/toy.glb", Glb(toy.gltf, toy.bin));
  }
  void TearDown() override {
    library().SetContent(previous_);
    // The tests all use the same reference names, and a repeated load returns the same object, so
    // nothing loaded here should stay behind for the next test.
    library().Clear();
    // Removes the parent, which takes along the file one test writes beside the root.
    fs::remove_all(root_.parent_path());
  }
  static engine::AssetLibrary& library() { return engine::AssetLibrary::Instance(); }
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    // The stream is a temporary, so it is closed at the end of this statement and the bytes are in
    // the file before anything loads it.
    std::ofstream(root_ / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Returns the message of the refusal, or an empty string if the mesh loaded, which then fails
  // the callers' searches for a reason. Exceptions of other types pass through and fail the test.
  std::string LoadError(const std::string& reference) {
    try {
      library().Load<engine::Mesh>(Json(reference));
    } catch (const engine::AssetError& e) {
      return e.what();
    }
    return "";
  }
  fs::path root_;
  engine::ContentRoot previous_;
};

TEST_F(ModelFiles, MeshesKeepTheNodeTreeMaterialsAndVertexColours) {
  auto whole = library().Load<engine::Mesh>(Json("models/toy.glb"));
  // Three vertices from each node, and one submesh with its own material for each.
  ASSERT_EQ(whole->vertices.size(), 6u);
  ASSERT_EQ(whole->submeshCount(), 2);
  ASSERT_EQ(whole->materials.size(), 2u);
  EXPECT_EQ(whole->materials[0]->color(), engine::Vec4(1, 0, 0, 1));
  EXPECT_EQ(whole->materials[1]->color(), engine::Vec4(0, 0, 1, 1));
  // Linear 0.25 is shown as about 0.53; black stays black.
  EXPECT_NEAR(whole->vertices[1].color.x, 0.533f, 0.01f);
  EXPECT_EQ(whole->vertices[2].color, engine::Vec4(0, 0, 0, 1));
  // The head sits one unit up in model space.
  EXPECT_FLOAT_EQ(whole->boundsMax().y, 2.0f);

  // A node is in its own frame: the head's triangle at its origin; the body
  // alone leaves its child out, "Body*" takes it along.
  EXPECT_EQ(library().Load<engine::Mesh>(Json("models/toy.glb#Body"))->vertices.size(), 3u);
  EXPECT_EQ(library().Load<engine::Mesh>(Json("models/toy.glb#Body*"))->vertices.size(), 6u);
  auto head = library().Load<engine::Mesh>(Json("models/toy.glb#Head"));
  EXPECT_EQ(head->vertices.size(), 3u);
  EXPECT_FLOAT_EQ(head->boundsMax().y, 1.0f);
  EXPECT_EQ(head->materials.at(0)->color(), engine::Vec4(0, 0, 1, 1));
  EXPECT_EQ(library().ReferenceOf(head.get()), Json("models/toy.glb#Head"));
  // Pointers are compared: the second load must return the same mesh, not an equal one.
  EXPECT_EQ(head, library().Load<engine::Mesh>(Json("models/toy.glb#Head")));

  // A renderer naming no materials draws with the model's, and its own copies start from them.
  engine::Scene scene;
  auto& renderer = *scene.CreateObject("Toy")->AddComponent<engine::MeshRenderer>();
  renderer.mesh = whole;
  ASSERT_EQ(renderer.drawnMaterials().size(), 2u);
  // The renderer has no materials of its own, so the copies are made from the model's. Painting
  // the first green must leave the model red, and the second copy must still be blue.
  renderer.material().SetColor(engine::Vec4(0, 1, 0, 1));
  EXPECT_EQ(whole->materials[0]->color(), engine::Vec4(1, 0, 0, 1));
  EXPECT_EQ(renderer.drawnMaterials()[1]->color(), engine::Vec4(0, 0, 1, 1));
}

TEST_F(ModelFiles, NodeAnimationsPlayAsClips) {
  auto clip = library().Load<engine::AnimationClip>(Json("models/toy.glb#run"));
  EXPECT_FLOAT_EQ(clip->length, 1.0f);
  // The rotation and translation channels both target Head, so they share one track.
  ASSERT_EQ(clip->tracks.size(), 1u);
  EXPECT_EQ(clip->tracks[0].bone, "Head");

  engine::Scene scene;
  engine::GameObject& body = *scene.CreateObject("Body");
  // The track finds its target by name, so the object below the animator has to be called "Head"
  // like the node.
  engine::GameObject& head = *scene.CreateObject("Head", &body.transform());
  head.transform().SetLocalPosition({0, 1, 0});
  auto graph = engine::AnimationGraph::FromJson(
      Json::parse(R"({"states": [{"name": "Run", "clip": {"model": "models/toy.glb#run", "loop": true}}]})"), "Toy");
  auto& animator = *body.AddComponent<engine::Animator>();
  animator.graph = graph;
  // Half of the one-second clip: the height is midway between 1 and 3.
  animator.Advance(0.5f);
  EXPECT_NEAR(head.transform().localPosition().y, 2.0f, 1e-4f);
  const engine::Vec3 forward = head.transform().localRotation() * engine::Vec3(0, 0, 1);
  EXPECT_NEAR(forward.x, std::sin(glm::radians(45.0f)), 1e-3f);  // halfway to a quarter turn about y

  // A length beside the model stretches its keys: halfway is now at 1 s.
  animator.graph = engine::AnimationGraph::FromJson(
      Json::parse(R"({"states": [{"name": "Slow", "clip": {"model": "models/toy.glb#run", "length": 2}}]})"), "Toy");
  // The new graph starts from time zero. Had the earlier half second carried over, the clip would
  // stand at 1.5 of 2 s and the height would be 2.5.
  animator.Advance(1.0f);
  EXPECT_NEAR(head.transform().localPosition().y, 2.0f, 1e-4f);
}

TEST_F(ModelFiles, BrokenFilesAreRefusedWithTheFileAndTheReason) {
  Toy toy = MakeToy();
  std::vector<uint8_t> whole = Glb(toy.gltf, toy.bin);
  // The last 40 bytes are cut off while the header still states the full length.
  Write("models/truncated.glb", std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(whole.size() - 40)));
  Toy old = MakeToy();
  old.gltf["asset"]["version"] = "1.0";
  Write("models/old.glb", Glb(old.gltf, old.bin));
  Toy external = MakeToy();
  // The buffer now names a separate file that is never written, and the binary chunk is left out.
  external.gltf["buffers"][0]["uri"] = "missing.bin";
  Write("models/external.glb", Glb(external.gltf, {}));
  Toy escaping = MakeToy();
  escaping.gltf["buffers"][0]["uri"] = "../../outside.bin";
  // The file really exists and holds the right bytes, so this refusal cannot come from a missing
  // file. From the models folder, two steps up lead out of the content root to this place.
  std::ofstream(root_.parent_path() / "outside.bin", std::ios::binary)
      .write(reinterpret_cast<const char*>(escaping.bin.data()), static_cast<std::streamsize>(escaping.bin.size()));
  Write("models/escaping.glb", Glb(escaping.gltf, {}));
  Toy overrun = MakeToy();
  // Forty positions of 12 bytes need 480 bytes, but the view holds 36.
  overrun.gltf["accessors"][0]["count"] = 40;
  Write("models/overrun.glb", Glb(overrun.gltf, overrun.bin));
  Toy badIndex = MakeToy();
  // Overwrites the low byte of the first index, turning 0 into 9, while the mesh has only vertices
  // 0 to 2.
  badIndex.bin[badIndex.gltf["bufferViews"][2]["byteOffset"].get<size_t>()] = 9;
  Write("models/badindex.glb", Glb(badIndex.gltf, badIndex.bin));
  Write("models/text.glb", {'h', 'e', 'l', 'l', 'o'});

  struct Case {
    const char* reference;
    const char* reason;
  } cases[] = {
      {"models/truncated.glb", "not a readable glTF file"},
      {"models/old.glb", "unsupported glTF version \"1.0\""},
      {"models/external.glb", "missing.bin"},
      {"models/escaping.glb", "outside.bin"},
      {"models/overrun.glb", "reads past its buffer view"},
      {"models/badindex.glb", "index 9 past the 3 vertices"},
      {"models/text.glb", "not a readable glTF file"},
      {"models/toy.glb#Hed", "no node \"Hed\" (nodes: Body, Head)"},
      {"models/absent.glb", "missing mesh"},
  };
  for (const Case& c : cases) {
    const std::string message = LoadError(c.reference);
    // The message must name the file as well as the reason. The part from '#' on is cut off;
    // without one, find returns npos and substr keeps the whole name.
    const std::string file = fs::path(c.reference).filename().string();
    EXPECT_NE(message.find(c.reason), std::string::npos) << c.reference << ": " << message;
    EXPECT_NE(message.find(file.substr(0, file.find('#'))), std::string::npos) << c.reference << ": " << message;
  }
  EXPECT_NE(LoadError("models/toy.glb#Hed").find("toy.glb"), std::string::npos);
  try {
    // LoadError loads meshes only, so the clip is tried here directly. For a clip the name after
    // '#' is looked up among the animations, and the message lists those.
    library().Load<engine::AnimationClip>(Json("models/toy.glb#walk"));
    ADD_FAILURE() << "an absent clip loaded";
  } catch (const engine::AssetError& e) {
    EXPECT_NE(std::string(e.what()).find("no animation \"walk\" (animations: run)"), std::string::npos) << e.what();
  }
}

// The level itself is well formed and its model exists; only the node is absent, as the toy has
// just Body and Head. The check must return the problem exit code and name both the level file and
// the node in its output.
TEST_F(ModelFiles, CheckRefusesALevelNamingAMissingNode) {
  fs::create_directories(root_ / "levels");
  std::ofstream(root_ / "levels" / "toy.json") << R"({"name": "toy", "objects": [
    {"id": "rock", "components": [{"type": "MeshRenderer", "fields": {"mesh": "models/toy.glb#Rock"}}]}]})";
  std::ostringstream err;
  EXPECT_EQ(engine::LevelLoader::RunCheck(root_ / "levels" / "toy.json", err), engine::LevelLoader::kProblemExitCode);
  EXPECT_NE(err.str().find("toy.json"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("no node \"Rock\""), std::string::npos) << err.str();
}

}  // namespace
