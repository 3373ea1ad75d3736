// NavMeshBuilder: turns triangles of the level's walkable and blocking
// geometry into a Detour nav mesh, through Recast's voxel pipeline (one tile).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/nav/NavMeshSettings.h"

class dtNavMesh;

namespace engine {

struct NavMeshDeleter {
  void operator()(dtNavMesh* mesh) const;
};
using NavMeshPtr = std::unique_ptr<dtNavMesh, NavMeshDeleter>;

class NavMeshBuilder {
 public:
  // Triangles in world space, counter-clockwise seen from their outside.
  void AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c);
  // A solid box given by its eight corners (local corner k has x, y, z signs from bits 0, 1, 2).
  void AddBox(const Vec3 corners[8]);
  int triangleCount() const { return static_cast<int>(triangles_.size() / 3); }

  // Empty when there is nothing walkable; error() then says why.
  NavMeshPtr Build(const NavMeshSettings& settings);
  const std::string& error() const { return error_; }
  int polygonCount() const { return polygonCount_; }

 private:
  std::vector<float> vertices_;
  std::vector<int> triangles_;
  std::string error_;
  int polygonCount_ = 0;
};

}  // namespace engine
