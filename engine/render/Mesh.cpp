/*
 * Builds triangle meshes on the CPU, either from formulas for simple shapes or by joining placed
 * copies of other meshes. The shape functions write vertices and indices through a few helpers
 * (quad, ring, stitch, disc), which append to the mesh and so rely on the vertex count at the
 * moment they are called. Loading by name goes from Mesh::Load through the asset library to
 * LoadMeshAsset, which picks a model file, a built-in shape or a JSON list of parts. Parts can
 * name other meshes, so loading can come back through the library before Append merges the result.
 * The remaining methods derive bounds, clipped ranges and a drawing order from the finished lists
 * without changing them.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetLibrary.h"
#include "engine/math/Euler.h"
#include "engine/render/Model.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

// Corners must run counter-clockwise as seen from the side the normal points to. Each quad gets
// four vertices of its own, so neighbouring faces keep separate normals and hard edges. With 4
// vertices already present, the indices added are 4, 5, 6 and 4, 6, 7.
void AddQuad(Mesh& m, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& normal) {
  auto base = static_cast<uint32_t>(m.vertices.size());
  m.vertices.push_back({a, normal, {0, 0}});
  m.vertices.push_back({b, normal, {1, 0}});
  m.vertices.push_back({c, normal, {1, 1}});
  m.vertices.push_back({d, normal, {0, 1}});
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// A ring of vertices around y at height y with the given radius; normals
// leaning by ny (0 for a cylinder wall).
void AddLatheRing(Mesh& m, int segments, float radius, float y, float ny, float v) {
  // The loop includes i == segments, so a ring holds segments + 1 vertices (13 for 12). The last
  // lies where the first does but has u = 1 instead of 0; without it the final strip would run the
  // texture backwards across its whole width.
  for (int i = 0; i <= segments; ++i) {
    float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
    Vec3 dir(std::sin(a), 0.0f, std::cos(a));
    // The horizontal part is sqrt(1 - ny * ny), which gives a unit normal with height ny. The max
    // keeps a rounding error near the poles from putting a negative number under the root.
    Vec3 n = glm::normalize(Vec3(dir.x * std::sqrt(std::max(0.0f, 1 - ny * ny)), ny, dir.z * std::sqrt(std::max(0.0f, 1 - ny * ny))));
    m.vertices.push_back({dir * radius + Vec3(0, y, 0), n, {static_cast<float>(i) / static_cast<float>(segments), v}});
  }
}

// Joins two rings from AddLatheRing with the same segment count. ringA must be the lower one for
// the triangles to face outwards. With rings starting at 0 and 13, the first pair is 0, 1, 14 and
// 0, 14, 13.
void StitchRings(Mesh& m, uint32_t ringA, uint32_t ringB, int segments) {
  for (int i = 0; i < segments; ++i) {
    uint32_t a = ringA + static_cast<uint32_t>(i), b = ringB + static_cast<uint32_t>(i);
    m.indices.insert(m.indices.end(), {a, a + 1, b + 1, a, b + 1, b});
  }
}

// A fan round a centre vertex. The rim is written anew instead of reusing a wall's ring, because
// its normals point straight up or down. The index order is swapped for a downward disc so that
// its front faces down.
void AddDisc(Mesh& m, int segments, float radius, float y, bool up) {
  Vec3 n(0, up ? 1.0f : -1.0f, 0);
  auto centre = static_cast<uint32_t>(m.vertices.size());
  m.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
  for (int i = 0; i <= segments; ++i) {
    float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
    m.vertices.push_back({{std::sin(a) * radius, y, std::cos(a) * radius}, n, {0.5f + std::sin(a) * 0.5f, 0.5f + std::cos(a) * 0.5f}});
  }
  for (int i = 0; i < segments; ++i) {
    uint32_t a = centre + 1 + static_cast<uint32_t>(i);
    if (up)
      m.indices.insert(m.indices.end(), {centre, a, a + 1});
    else
      m.indices.insert(m.indices.end(), {centre, a + 1, a});
  }
}

// A wrong shape throws AssetError here, while an element such as a string makes get throw a
// Json::exception. LoadMeshAsset catches both and adds the part's number.
Vec3 ReadVec3(const Json& j) {
  if (!j.is_array() || j.size() != 3) throw AssetError("expected [x, y, z]");
  return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

// Builds a new mesh on each call and returns nullptr for an unknown name, leaving the error
// message to the caller.
std::shared_ptr<Mesh> Builtin(const std::string& name) {
  if (name == "box" || name == "cube") return Mesh::Box();
  if (name == "cylinder") return Mesh::Cylinder();
  if (name == "capsule") return Mesh::Capsule();
  if (name == "sphere") return Mesh::Sphere();
  if (name == "plane") return Mesh::Plane();
  if (name == "hex") return Mesh::HexTile();
  if (name == "quad") return Mesh::Quad();
  return nullptr;
}

// A mesh file combines shapes: {"parts": [{"shape": "box", "position": [..],
// "rotation": [..] (degrees), "scale": [..]}, ...]}; a part may name any
// mesh instead of a shape ({"mesh": "models/ore_iron.glb#Chunk", ...}).
std::shared_ptr<const Mesh> LoadMeshAsset(const AssetSource& source) {
  if (IsModelFile(source.path.extension().string())) return LoadModelMesh(source);
  if (!source.json) {
    auto builtin = Builtin(source.name);
    if (!builtin)
      throw AssetError("unknown mesh \"" + source.name + "\" (built in: box, cube, cylinder, capsule, sphere, plane, hex, quad)");
    return builtin;
  }
  const Json& j = *source.json;
  if (!j.is_object() || !j.contains("parts") || !j["parts"].is_array())
    throw AssetError("a mesh file is {\"parts\": [{\"shape\": ..., \"position\": ..., \"rotation\": ..., \"scale\": ...}]}");
  // An inline mesh of a model's node is known by that node in reports.
  std::string name = source.name.empty() ? "inline" : source.name;
  if (source.name.empty() && !j["parts"].empty() && j["parts"][0].is_object() && j["parts"][0].contains("mesh")) try {
      name = source.library->Load<Mesh>(j["parts"][0]["mesh"])->name();
    } catch (const AssetError&) {
      // reported with its part below
    }
  auto mesh = std::make_shared<Mesh>(name);
  for (size_t i = 0; i < j["parts"].size(); ++i) {
    const Json& part = j["parts"][i];
    std::string where = "parts[" + std::to_string(i) + "]";
    try {
      // A part is a built-in shape or any other mesh (a model's node).
      std::shared_ptr<const Mesh> shape = part.contains("mesh") ? source.library->Load<Mesh>(part["mesh"])
                                                                : Builtin(part.value("shape", std::string()));
      if (!shape) throw AssetError("unknown shape");
      // Each step multiplies on the right, so a vertex is scaled first, then rotated, then moved.
      // With scale 2 and position [1, 0, 0], the point (0.5, 0, 0) goes to (1, 0, 0) and ends at
      // (2, 0, 0).
      Mat4 m(1.0f);
      if (part.contains("position")) m = glm::translate(m, ReadVec3(part["position"]));
      if (part.contains("rotation")) m = m * glm::mat4_cast(EulerToQuat(ReadVec3(part["rotation"])));
      if (part.contains("scale")) m = glm::scale(m, ReadVec3(part["scale"]));
      // Append takes over vertices and indices but no submeshes or materials, so the combined mesh
      // counts as one submesh.
      mesh->Append(*shape, m);
    } catch (const AssetError& e) {
      throw AssetError(where + ": " + e.what());
    } catch (const Json::exception&) {
      throw AssetError(where + ": expected numbers");
    }
  }
  return mesh;
}

}  // namespace

// Starts from the first vertex, not from zero, which would pull the origin into every box. An
// empty mesh gives a zero box at the origin. Each call scans all vertices, so callers that need it
// often should keep the result, as MeshDrawList::BoundsOf does.
Vec3 Mesh::boundsMin() const {
  if (vertices.empty()) return Vec3(0.0f);
  Vec3 lo = vertices[0].position;
  for (auto& v : vertices) lo = glm::min(lo, v.position);
  return lo;
}

Vec3 Mesh::boundsMax() const {
  if (vertices.empty()) return Vec3(0.0f);
  Vec3 hi = vertices[0].position;
  for (auto& v : vertices) hi = glm::max(hi, v.position);
  return hi;
}

std::vector<uint32_t> Mesh::IndicesHighestFirst() const {
  const size_t triangles = indices.size() / 3;
  // Submeshes are ranges of positions in the index list, so sorting across several would move
  // triangles to another material.
  if (submeshes.size() > 1 || triangles < kSortedTriangles) return indices;
  // The sum of the three corner heights serves as the key; dividing by three would not change the
  // order. Indices past the vertex list add nothing.
  auto height = [&](size_t t) {
    float y = 0.0f;
    for (size_t k = 0; k < 3; ++k)
      if (const uint32_t i = indices[3 * t + k]; i < vertices.size()) y += vertices[i].position.y;
    return y;
  };
  std::vector<std::pair<float, size_t>> order(triangles);
  // Heights are negated so that an ascending sort puts the highest first: 0, 6, 3 become 0, -6, -3
  // and give the order 1, 2, 0. The stable sort leaves triangles of equal height in their original
  // order.
  for (size_t t = 0; t < triangles; ++t) order[t] = {-height(t), t};
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<uint32_t> sorted;
  sorted.reserve(indices.size());
  for (const auto& [key, t] : order) sorted.insert(sorted.end(), indices.begin() + 3 * t, indices.begin() + 3 * t + 3);
  // Indices left over when the count is no multiple of three go to the end, so the list keeps its
  // length.
  sorted.insert(sorted.end(), indices.begin() + 3 * triangles, indices.end());
  return sorted;
}

SubMesh Mesh::submesh(int i) const {
  const auto total = static_cast<uint32_t>(indices.size());
  if (submeshes.empty()) return {0, total};
  // An index outside the list gives an empty range, which MeshDrawList::Gather skips.
  if (i < 0 || i >= static_cast<int>(submeshes.size())) return {total, 0};
  SubMesh s = submeshes[static_cast<size_t>(i)];
  // The start is clipped first so that the unsigned subtraction below cannot wrap. With 36
  // indices, a range of 12 from 30 becomes 6 from 30, and one from 40 becomes 0 from 36.
  s.firstIndex = std::min(s.firstIndex, total);
  s.indexCount = std::min(s.indexCount, total - s.firstIndex);
  return s;
}

// The other mesh must not be this one, since its vertices are read while this list grows. Its
// indices are shifted by the old vertex count: after a box of 24 vertices, index 0 becomes 24.
void Mesh::Append(const Mesh& other, const Mat4& placement) {
  auto base = static_cast<uint32_t>(vertices.size());
  // The inverse transpose keeps normals perpendicular under uneven scaling: with x doubled, (1, 1,
  // 0) turns towards (0.5, 1, 0). It needs a placement with an inverse, so no scale may be zero.
  glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(placement)));
  for (auto v : other.vertices) {
    v.position = Vec3(placement * Vec4(v.position, 1.0f));
    v.normal = glm::normalize(normalMatrix * v.normal);
    vertices.push_back(v);
  }
  for (uint32_t i : other.indices) indices.push_back(base + i);
}

std::shared_ptr<Mesh> Mesh::Box() {
  auto m = std::make_shared<Mesh>("box");
  const float h = 0.5f;
  // Faces wound counter-clockwise seen from outside.
  AddQuad(*m, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});
  AddQuad(*m, {h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {0, 0, -1});
  AddQuad(*m, {h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h}, {1, 0, 0});
  AddQuad(*m, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-1, 0, 0});
  AddQuad(*m, {-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h}, {0, 1, 0});
  AddQuad(*m, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});
  return m;
}

std::shared_ptr<Mesh> Mesh::Cylinder(int segments) {
  auto m = std::make_shared<Mesh>("cylinder");
  auto bottom = static_cast<uint32_t>(m->vertices.size());
  AddLatheRing(*m, segments, 0.5f, -1.0f, 0.0f, 0.0f);
  auto top = static_cast<uint32_t>(m->vertices.size());
  AddLatheRing(*m, segments, 0.5f, 1.0f, 0.0f, 1.0f);
  StitchRings(*m, bottom, top, segments);
  AddDisc(*m, segments, 0.5f, 1.0f, true);
  AddDisc(*m, segments, 0.5f, -1.0f, false);
  return m;
}

std::shared_ptr<Mesh> Mesh::Capsule(int segments, int rings) {
  auto m = std::make_shared<Mesh>("capsule");
  const float r = 0.5f, half = 0.5f;  // 2 tall: two half spheres on a 1 tall wall
  std::vector<uint32_t> starts;
  for (int i = 0; i <= rings; ++i) {  // bottom cap, south pole to equator
    // With 3 rings the angles are -90, -60, -30 and 0 degrees; the second ring has radius 0.25 at
    // height -0.933.
    float a = -kPi / 2 + kPi / 2 * static_cast<float>(i) / static_cast<float>(rings);
    starts.push_back(static_cast<uint32_t>(m->vertices.size()));
    AddLatheRing(*m, segments, r * std::cos(a), -half + r * std::sin(a), std::sin(a), 0.0f);
  }
  for (int i = 0; i <= rings; ++i) {  // top cap, equator to north pole
    float a = kPi / 2 * static_cast<float>(i) / static_cast<float>(rings);
    starts.push_back(static_cast<uint32_t>(m->vertices.size()));
    AddLatheRing(*m, segments, r * std::cos(a), half + r * std::sin(a), std::sin(a), 1.0f);
  }
  // The starts run from bottom to top. The equator appears once in each cap, at -0.5 and 0.5, and
  // stitching those two rings makes the straight wall.
  for (size_t i = 0; i + 1 < starts.size(); ++i) StitchRings(*m, starts[i], starts[i + 1], segments);
  return m;
}

std::shared_ptr<Mesh> Mesh::Sphere(int segments, int rings) {
  auto m = std::make_shared<Mesh>("sphere");
  std::vector<uint32_t> starts;
  for (int i = 0; i <= rings; ++i) {
    // Latitude runs from pole to pole: with 8 rings, i = 4 is the equator, with radius 0.5 at
    // height 0.
    float a = -kPi / 2 + kPi * static_cast<float>(i) / static_cast<float>(rings);
    starts.push_back(static_cast<uint32_t>(m->vertices.size()));
    AddLatheRing(*m, segments, 0.5f * std::cos(a), 0.5f * std::sin(a), std::sin(a), static_cast<float>(i) / static_cast<float>(rings));
  }
  for (size_t i = 0; i + 1 < starts.size(); ++i) StitchRings(*m, starts[i], starts[i + 1], segments);
  return m;
}

std::shared_ptr<Mesh> Mesh::Plane(int cells) {
  auto m = std::make_shared<Mesh>("plane");
  // Keeps the division below from meeting zero or a negative count. With 4 cells the step is 2.5
  // and the plane has 16 quads.
  cells = std::max(cells, 1);
  const float size = 10.0f, step = size / static_cast<float>(cells);
  for (int z = 0; z < cells; ++z)
    for (int x = 0; x < cells; ++x) {
      float x0 = -5.0f + step * static_cast<float>(x), z0 = -5.0f + step * static_cast<float>(z);
      AddQuad(*m, {x0, 0, z0 + step}, {x0 + step, 0, z0 + step}, {x0 + step, 0, z0}, {x0, 0, z0}, {0, 1, 0});
    }
  // Replaces the 0 to 1 coordinates AddQuad gave each cell, so one texture spans the whole plane
  // however finely it is divided: x = -5 gives 0 and x = 0 gives 0.5.
  for (auto& v : m->vertices) v.uv = Vec2((v.position.x + 5.0f) / size, (v.position.z + 5.0f) / size);
  return m;
}

std::shared_ptr<Mesh> Mesh::HexTile() {
  auto m = std::make_shared<Mesh>("hex");
  const float r = 0.5f, h = 0.1f;
  AddDisc(*m, 6, r, h, true);
  AddDisc(*m, 6, r, -h, false);
  for (int i = 0; i < 6; ++i) {
    // The same angles as in AddDisc with 6 segments, so the side walls meet the corners of both
    // discs.
    float a0 = 2 * kPi * static_cast<float>(i) / 6, a1 = 2 * kPi * static_cast<float>(i + 1) / 6;
    Vec3 p0(std::sin(a0) * r, 0, std::cos(a0) * r), p1(std::sin(a1) * r, 0, std::cos(a1) * r);
    // The midpoint of the two corners points straight out of the side, giving each wall one flat
    // normal.
    Vec3 n = glm::normalize((p0 + p1) * 0.5f);
    AddQuad(*m, p0 + Vec3(0, -h, 0), p1 + Vec3(0, -h, 0), p1 + Vec3(0, h, 0), p0 + Vec3(0, h, 0), n);
  }
  return m;
}

std::shared_ptr<Mesh> Mesh::Quad() {
  auto m = std::make_shared<Mesh>("quad");
  AddQuad(*m, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, 1});
  return m;
}

std::shared_ptr<const Mesh> Mesh::Load(const std::string& name, std::string& error) {
  return AssetLibrary::Instance().TryLoad<Mesh>(name, error);
}

// Gives the asset library LoadMeshAsset as the loader for Mesh. The parentheses round the
// extension list stop the preprocessor from splitting it at its commas.
BOTFORGE_REGISTER_ASSET_KIND(Mesh, "mesh", "meshes", ({".json", ".glb", ".gltf"}), LoadMeshAsset, true);

}  // namespace engine
