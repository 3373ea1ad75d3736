// Mesh: triangles with normals and texture coordinates, kept on the CPU; the
// GL renderer uploads each mesh once and draws all its users instanced.
// The procedural shapes are built once and shared by name.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Material.h"

namespace engine {

struct MeshVertex {
  Vec3 position;
  Vec3 normal;
  Vec2 uv;
  Vec4 color{1.0f};  // multiplies the material's colour (a model's vertex colours)
};

// A range of the index list drawn with one material.
struct SubMesh {
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
};

class Mesh {
 public:
  explicit Mesh(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;
  // Index ranges, one per material; none means one submesh of all indices.
  std::vector<SubMesh> submeshes;

  // A model's own material per submesh: what a renderer that names none draws with.
  std::vector<MaterialPtr> materials;

  int submeshCount() const { return submeshes.empty() ? 1 : static_cast<int>(submeshes.size()); }
  // Submesh i, clipped to the index list (a range past its end draws less).
  SubMesh submesh(int i) const;

  // The index list to draw from: a large mesh of one submesh (the ground)
  // has its highest triangles first. Cameras look down on the world, so
  // what lies on top covers what lies under it, and the depth test then
  // skips shading what is covered instead of shading it twice. Only faces
  // that overlap exactly could look otherwise.
  std::vector<uint32_t> IndicesHighestFirst() const;
  static constexpr size_t kSortedTriangles = 256;  // fewer: drawn in their own order

  // Axis-aligned bounds of the vertices.
  Vec3 boundsMin() const;
  Vec3 boundsMax() const;
  void Append(const Mesh& other, const Mat4& placement);

  // Unit shapes centred on the origin (1 unit across; capsule and cylinder 2 tall, as volumes are).
  static std::shared_ptr<Mesh> Box();
  static std::shared_ptr<Mesh> Cylinder(int segments = 12);
  static std::shared_ptr<Mesh> Capsule(int segments = 12, int rings = 3);
  static std::shared_ptr<Mesh> Sphere(int segments = 12, int rings = 8);
  static std::shared_ptr<Mesh> Plane(int cells = 1);  // 10 x 10 in xz, facing +y
  static std::shared_ptr<Mesh> HexTile();             // flat-topped hexagon prism, radius 0.5, height 0.2
  static std::shared_ptr<Mesh> Quad();                // 1 x 1 in xy, facing +z (sprites, particles)

  // A shared mesh by name: "box", "cube", "cylinder", "capsule", "sphere",
  // "plane", "hex", "quad"; else content/meshes/<name>.json, or a model file
  // ("models/rock.glb") or one node of it with its children
  // ("models/soldier.glb#Head"). nullptr and a message in error when unknown.
  static std::shared_ptr<const Mesh> Load(const std::string& name, std::string& error);

 private:
  std::string name_;
};

using MeshPtr = std::shared_ptr<const Mesh>;

}  // namespace engine
