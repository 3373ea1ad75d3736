/*
 * Turns asset names into models, meshes and animation clips. LoadModelAsset parses a file; the
 * mesh and clip loaders instead ask the library for the Model through ModelOf and then pick the
 * part that the fragment names. Merge does the geometry work: it walks the node tree, moves each
 * node's vertices by its accumulated transform and regroups the triangles by material. A name that
 * is not found ends in an AssetError listing the names the file does have.
 */
#include "engine/render/Model.h"

#include <algorithm>
#include <functional>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetLibrary.h"

namespace engine {

namespace {

std::string JoinNames(const std::vector<std::string>& names) {
  std::string out;
  for (auto& n : names) out += (out.empty() ? "" : ", ") + n;
  return out.empty() ? "none" : out;
}

std::shared_ptr<const Model> LoadModelAsset(const AssetSource& source) {
  if (source.path.empty()) throw AssetError("a model is a .glb or .gltf file under content/");
  const std::string ext = source.path.extension().string();
  try {
    return Model::Read(source.DisplayName(), source.ReadBytes(), ext == ".glb", source.path.parent_path().string(),
                       source.content);
  } catch (const AssetError& e) {
    // The reader's messages speak only of the part that failed, such as a mesh or an animation, so
    // the file is put in front here.
    throw AssetError(source.DisplayName() + ": " + e.what());
  }
}

std::shared_ptr<const Model> ModelOf(const AssetSource& source) {
  return source.library->Load<Model>(Json(source.content->Relative(source.path)));
}

std::shared_ptr<const AnimationClip> LoadModelClip(const AssetSource& source) {
  auto model = ModelOf(source);
  if (source.fragment.empty())
    throw AssetError("name the clip after '#' (\"" + source.name + "#" +
                     (model->clips.empty() ? std::string("run") : model->clips.front().name) + "\")");
  const AnimationClip* clip = model->FindClip(source.fragment);
  if (!clip) throw AssetError(model->name + ": no animation \"" + source.fragment + "\" (animations: " + model->ClipNames() + ")");
  // The clip is copied, so the result does not point into the model's clip vector.
  return std::make_shared<AnimationClip>(*clip);
}

std::shared_ptr<const Mesh> RequireTriangles(const Model& model, std::shared_ptr<Mesh> mesh, const std::string& what) {
  if (mesh->indices.empty())
    throw AssetError(model.name + ": " + what + " has no triangles" +
                     (what == "the model" ? "" : " (add '*' to take its children along)"));
  return mesh;
}

}  // namespace

Mat4 Model::Node::LocalMatrix() const {
  // Scale acts first, then rotation, then translation: with scale 2, no rotation and position
  // (5,0,0), the point (1,0,0) lands on (7,0,0).
  return glm::scale(glm::translate(Mat4(1.0f), position) * glm::mat4_cast(rotation), scale);
}

// When several nodes share a name, the lowest index wins.
int Model::FindNode(const std::string& nodeName) const {
  for (size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].name == nodeName) return static_cast<int>(i);
  return -1;
}

// The pointer leads into clips, so it holds only while the model lives and that vector is
// unchanged.
const AnimationClip* Model::FindClip(const std::string& clipName) const {
  for (auto& c : clips)
    if (c.name == clipName) return &c;
  return nullptr;
}

std::string Model::NodeNames() const {
  std::vector<std::string> names;
  for (auto& n : nodes) names.push_back(n.name);
  return JoinNames(names);
}

std::string Model::ClipNames() const {
  std::vector<std::string> names;
  for (auto& c : clips) names.push_back(c.name);
  return JoinNames(names);
}

// node must be negative or a valid index. A single node starts from the identity, so its own
// transform is left out; the roots start from their local matrices.
std::shared_ptr<Mesh> Model::Merge(int node, bool withChildren) const {
  // Triangles gathered per material, so each material draws once.
  struct Group {
    MaterialPtr material;
    std::vector<uint32_t> indices;
  };
  std::vector<Group> groups;
  auto merged = std::make_shared<Mesh>(node < 0 ? name : name + "#" + nodes[static_cast<size_t>(node)].name);
  std::function<void(int, const Mat4&)> visit = [&](int at, const Mat4& placement) {
    const Node& n = nodes[static_cast<size_t>(at)];
    if (n.mesh >= 0) {
      const Mesh& mesh = *meshes[static_cast<size_t>(n.mesh)];
      // Taken before the vertices are appended, this is where the node's vertices begin. If 24 are
      // already there, index 5 of this mesh becomes 29.
      const auto base = static_cast<uint32_t>(merged->vertices.size());
      Mesh placed("placed");
      // Only vertices go through Append; the triangles are added below with shifted indices,
      // sorted by material.
      placed.vertices = mesh.vertices;
      merged->Append(placed, placement);
      // A mirroring transform turns triangles inside out: swap two corners.
      const bool mirrored = glm::determinant(glm::mat3(placement)) < 0.0f;
      for (int s = 0; s < mesh.submeshCount(); ++s) {
        const MaterialPtr& material = mesh.materials[static_cast<size_t>(s)];
        // Materials are compared by pointer, so two that merely look alike stay separate. Groups
        // keep the order in which their materials are first met.
        auto group = std::find_if(groups.begin(), groups.end(), [&](auto& g) { return g.material == material; });
        if (group == groups.end()) group = groups.insert(groups.end(), Group{material, {}});
        const SubMesh range = mesh.submesh(s);
        for (uint32_t i = 0; i + 2 < range.indexCount; i += 3) {
          const uint32_t* tri = &mesh.indices[range.firstIndex + i];
          group->indices.insert(group->indices.end(), {base + tri[0], base + tri[mirrored ? 2 : 1], base + tri[mirrored ? 1 : 2]});
        }
      }
    }
    if (withChildren)
      for (int child : n.children) visit(child, placement * nodes[static_cast<size_t>(child)].LocalMatrix());
  };
  if (node >= 0) {
    visit(node, Mat4(1.0f));
  } else {
    for (int root : roots) visit(root, nodes[static_cast<size_t>(root)].LocalMatrix());
  }
  for (auto& g : groups) {
    // The start is read before the group's indices go in: groups of 36 and 12 indices give the
    // ranges {0, 36} and {36, 12}. One material is pushed per range, so both lists stay in step.
    merged->submeshes.push_back({static_cast<uint32_t>(merged->indices.size()), static_cast<uint32_t>(g.indices.size())});
    merged->indices.insert(merged->indices.end(), g.indices.begin(), g.indices.end());
    merged->materials.push_back(g.material);
  }
  return merged;
}

bool IsModelFile(const std::string& extension) { return extension == ".glb" || extension == ".gltf"; }

std::shared_ptr<const Mesh> LoadModelMesh(const AssetSource& source) {
  auto model = ModelOf(source);
  if (source.fragment.empty()) return RequireTriangles(*model, model->Merge(-1, true), "the model");
  // "Body" is the node alone (its parts are objects of their own); "Body*" takes its children along.
  const bool withChildren = source.fragment.back() == '*';
  const std::string name = withChildren ? source.fragment.substr(0, source.fragment.size() - 1) : source.fragment;
  const int node = model->FindNode(name);
  if (node < 0) throw AssetError(model->name + ": no node \"" + name + "\" (nodes: " + model->NodeNames() + ")");
  return RequireTriangles(*model, model->Merge(node, withChildren), "node \"" + name + "\"");
}

BOTFORGE_REGISTER_ASSET_KIND(Model, "model", "models", ({".glb", ".gltf"}), LoadModelAsset);
BOTFORGE_REGISTER_ASSET_KIND(AnimationClip, "clip", "models", ({".glb", ".gltf"}), LoadModelClip);

}  // namespace engine
