// NavMeshBuilder: turns triangles of the level's walkable and blocking
// geometry into a Detour nav mesh, through Recast's voxel pipeline (one tile).
// A tile built before from the same triangles and settings is taken from the
// nav mesh cache instead (see NavMeshCache.h).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/nav/NavMeshSettings.h"

class dtNavMesh;
struct rcConfig;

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
  // The last Build took its tile from the cache rather than voxelising.
  bool fromCache() const { return fromCache_; }

 private:
  bool BuildTile(const rcConfig& config, const NavMeshSettings& settings, NavMeshCache::Bytes& tile);
  NavMeshPtr MakeMesh(const NavMeshCache::Bytes& tile);

  std::vector<float> vertices_;
  std::vector<int> triangles_;
  std::string error_;
  int polygonCount_ = 0;
  bool fromCache_ = false;
};

}  // namespace engine
