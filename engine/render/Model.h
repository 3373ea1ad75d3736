// Model: a glTF 2.0 file (.glb or .gltf) as the engine draws it: its node
// tree with names and rest poses, its meshes (one submesh per primitive,
// vertex colours kept), its materials (base colour and texture) and its
// node animations as clips for the Animator.
//
// Levels name a model through mesh fields: "models/rock.glb" is every node
// of the file merged into one mesh in model space; "models/soldier.glb#Head"
// is the node Head alone, in its own frame, so an object placed where the
// node sits shows it as the artist did (its children are objects of their
// own); "models/fort.glb#Tower*" is Tower with its children. Clips are named
// "models/miner.glb#run" in an animation graph ("clip": {"model": ...}).
//
// Files are checked while they load: a truncated or foreign file, a version
// other than 2.x, a missing buffer or image, an accessor that reads past its
// buffer or an index past its vertices is refused with the reason.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/math/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class ContentRoot;

class Model {
 public:
  struct Node {
    std::string name;
    int parent = -1;
    std::vector<int> children;
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 scale{1.0f};
    int mesh = -1;  // into meshes
    Mat4 LocalMatrix() const;
  };

  std::string name;  // the file, for messages
  std::vector<Node> nodes;
  std::vector<int> roots;  // the default scene's top nodes
  std::vector<std::shared_ptr<const Mesh>> meshes;
  std::vector<MaterialPtr> materials;
  std::vector<AnimationClip> clips;

  int FindNode(const std::string& nodeName) const;   // -1 when absent
  const AnimationClip* FindClip(const std::string& clipName) const;
  // A node (with its children, or alone) as one mesh in the node's frame;
  // -1 merges every root in model space. Submeshes group by material.
  std::shared_ptr<Mesh> Merge(int node, bool withChildren) const;
  // "Head, Body, ..." for messages.
  std::string NodeNames() const;
  std::string ClipNames() const;

  // Reads a .glb or .gltf from memory; files it names (buffers, images)
  // are looked up beside it in baseDir and must lie inside content (none
  // are read without it). Throws AssetError with the reason.
  static std::shared_ptr<Model> Read(const std::string& name, const std::vector<uint8_t>& bytes, bool binary,
                                     const std::string& baseDir, const ContentRoot* content);
};

struct AssetSource;
// The mesh a mesh field names in a model file ("models/soldier.glb#Head").
std::shared_ptr<const Mesh> LoadModelMesh(const AssetSource& source);
bool IsModelFile(const std::string& extension);

}  // namespace engine
