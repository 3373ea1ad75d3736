/*
 * Turns a soup of triangles into a Detour nav mesh of a single tile. Triangles gather in two flat
 * arrays; Build derives a Recast configuration from the settings and packs everything the result
 * depends on into a byte string, the key to the cache. On a miss BuildTile runs Recast's steps and
 * its bytes are stored; hit or miss, MakeMesh then makes the mesh from those bytes. A failure
 * returns null and leaves its reason in error_.
 */
#include "engine/nav/NavMeshBuilder.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace engine {

namespace {

// Owners of Recast's intermediate results, freed with Recast's own functions.
struct Heightfield {
  rcHeightfield* p = rcAllocHeightfield();
  ~Heightfield() { rcFreeHeightField(p); }
};
struct CompactHeightfield {
  rcCompactHeightfield* p = rcAllocCompactHeightfield();
  ~CompactHeightfield() { rcFreeCompactHeightfield(p); }
};
struct ContourSet {
  rcContourSet* p = rcAllocContourSet();
  ~ContourSet() { rcFreeContourSet(p); }
};
struct PolyMesh {
  rcPolyMesh* p = rcAllocPolyMesh();
  ~PolyMesh() { rcFreePolyMesh(p); }
};
struct PolyMeshDetail {
  rcPolyMeshDetail* p = rcAllocPolyMeshDetail();
  ~PolyMeshDetail() { rcFreePolyMeshDetail(p); }
};

constexpr unsigned short kWalkableFlag = 1;

}  // namespace

// Frees the tile's bytes as well, since MakeMesh hands them over with DT_TILE_FREE_DATA.
void NavMeshDeleter::operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }

// Vertices are not shared: each call adds three, so the second triangle gets indices 3, 4 and 5.
// The winding matters, because Recast takes the slope from the normal and a floor wound the wrong
// way faces down.
void NavMeshBuilder::AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c) {
  const int base = static_cast<int>(vertices_.size() / 3);
  for (const Vec3* v : {&a, &b, &c}) vertices_.insert(vertices_.end(), {v->x, v->y, v->z});
  triangles_.insert(triangles_.end(), {base, base + 1, base + 2});
}

void NavMeshBuilder::AddBox(const Vec3 corners[8]) {
  // Faces as corner indices, counter-clockwise seen from outside: -x, +x, -y, +y, -z, +z.
  static constexpr int kFaces[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                       {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
  // Bit 0 of a corner's index picks the x side, bit 1 the y side and bit 2 the z side: corner 6
  // (binary 110) lies at -x, +y, +z. Each face splits along its first and third corners, so the
  // top gives 2, 6, 7 and 2, 7, 3. Corners in another order could turn faces inside out.
  for (const auto& f : kFaces) {
    AddTriangle(corners[f[0]], corners[f[1]], corners[f[2]]);
    AddTriangle(corners[f[0]], corners[f[2]], corners[f[3]]);
  }
}

namespace {

rcConfig ConfigFor(const NavMeshSettings& s, const std::vector<float>& vertices) {
  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.maxSlope;
  // Rounding goes against the agent, so the mesh never promises room it lacks: height and radius
  // round up, climb rounds down. With cells of 0.25 both ways, a height of 1.8 gives 8 cells, a
  // climb of 0.4 gives 1 and a radius of 0.6 gives 3.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.maxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.detailSampleDist = 6.0f * cfg.cs;
  cfg.detailSampleMaxError = 1.0f * cfg.ch;
  // Needs at least one vertex, which Build ensures by turning away an empty triangle list first.
  rcCalcBounds(vertices.data(), static_cast<int>(vertices.size() / 3), cfg.bmin, cfg.bmax);
  cfg.bmax[1] += s.agentHeight;  // room above the highest floor
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  return cfg;
}

template <class T>
void Append(std::string& to, const T& value) {
  // Copies raw bytes, so T must be a plain value without pointers or padding.
  to.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Everything the build reads, so that equal inputs give equal meshes: the
// configuration (settings and constants), the settings the tile records,
// and the triangles. The leading tag names the steps of BuildTile: change
// it with them, or cached tiles of the old steps would still be taken.
std::string CacheInput(const rcConfig& c, const NavMeshSettings& s, const std::vector<float>& vertices,
                       const std::vector<int>& triangles) {
  std::string in = "recast-tile-1";
  for (int v : {c.width, c.height, c.tileSize, c.borderSize, c.walkableHeight, c.walkableClimb, c.walkableRadius,
                c.maxEdgeLen, c.minRegionArea, c.mergeRegionArea, c.maxVertsPerPoly})
    Append(in, v);
  // The last three are not covered by the rounded cell counts: with cells of 0.25, radii of 0.55
  // and 0.6 both give 3 cells, yet the tile records the exact radius and so differs.
  for (float v : {c.cs, c.ch, c.walkableSlopeAngle, c.maxSimplificationError, c.detailSampleDist,
                  c.detailSampleMaxError, c.bmin[0], c.bmin[1], c.bmin[2], c.bmax[0], c.bmax[1], c.bmax[2],
                  s.agentHeight, s.agentRadius, s.maxClimb})
    Append(in, v);
  // The count marks where vertices end and indices begin, so two different inputs cannot run
  // together into the same bytes.
  Append(in, vertices.size());
  in.append(reinterpret_cast<const char*>(vertices.data()), vertices.size() * sizeof(float));
  in.append(reinterpret_cast<const char*>(triangles.data()), triangles.size() * sizeof(int));
  return in;
}

}  // namespace

NavMeshPtr NavMeshBuilder::Build(const NavMeshSettings& s) {
  error_.clear();
  polygonCount_ = 0;
  fromCache_ = false;
  if (triangles_.empty()) {
    error_ = "no solid geometry";
    return nullptr;
  }
  const rcConfig cfg = ConfigFor(s, vertices_);
  const std::string input = CacheInput(cfg, s, vertices_, triangles_);
  NavMeshCache& cache = NavMeshCache::Instance();
  NavMeshCache::Bytes tile;
  fromCache_ = cache.Find(input, tile);
  if (!fromCache_) {
    // A failed build is not stored, so the next call with the same input tries again.
    if (!BuildTile(cfg, s, tile)) return nullptr;
    cache.Store(input, tile);
  }
  return MakeMesh(tile);
}

NavMeshPtr NavMeshBuilder::MakeMesh(const NavMeshCache::Bytes& tile) {
  // The mesh needs a copy of its own from dtAlloc, because Detour will release it with dtFree; the
  // caller's vector keeps its bytes.
  auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(tile.size()), DT_ALLOC_PERM));
  if (!data) {
    error_ = "out of memory for the nav mesh";
    return nullptr;
  }
  std::memcpy(data, tile.data(), tile.size());
  NavMeshPtr mesh(dtAllocNavMesh());
  if (!mesh || dtStatusFailed(mesh->init(data, static_cast<int>(tile.size()), DT_TILE_FREE_DATA))) {
    // The mesh takes over the bytes only when init succeeds, so on failure they are still ours to
    // free.
    dtFree(data);
    error_ = "initialising the nav mesh failed";
    return nullptr;
  }
  polygonCount_ = reinterpret_cast<const dtMeshHeader*>(data)->polyCount;
  return mesh;
}

// Change the tag in CacheInput along with these steps.
bool NavMeshBuilder::BuildTile(const rcConfig& cfg, const NavMeshSettings& s, NavMeshCache::Bytes& tile) {
  rcContext ctx(false);
  const int nverts = static_cast<int>(vertices_.size() / 3);
  const int ntris = static_cast<int>(triangles_.size() / 3);
  Heightfield solid;
  if (!rcCreateHeightfield(&ctx, *solid.p, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    error_ = "out of memory for the height field";
    return false;
  }
  // Must start at zero, Recast's unwalkable area: the marking below only sets triangles flat
  // enough to walk on and leaves the rest untouched. Steep ones are still rasterised, as
  // obstacles.
  std::vector<unsigned char> areas(static_cast<size_t>(ntris), 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, vertices_.data(), nverts, triangles_.data(), ntris,
                          areas.data());
  if (!rcRasterizeTriangles(&ctx, vertices_.data(), nverts, triangles_.data(), areas.data(), ntris, *solid.p,
                            cfg.walkableClimb)) {
    error_ = "rasterising failed";
    return false;
  }
  // This filter makes low obstacles walkable, while the two after it take walkability away. Run
  // last, it could bring back spans they had ruled out.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid.p);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid.p);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid.p);

  CompactHeightfield chf;
  // The order is fixed: erosion pulls the walkable area in by the agent's radius, so the agent's
  // centre may go right up to a polygon's edge, and the regions grow from the distance field of
  // what is left. The first failure skips the rest.
  if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid.p, *chf.p) ||
      !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf.p) || !rcBuildDistanceField(&ctx, *chf.p) ||
      !rcBuildRegions(&ctx, *chf.p, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
    error_ = "building regions failed";
    return false;
  }
  ContourSet cset;
  if (!rcBuildContours(&ctx, *chf.p, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset.p)) {
    error_ = "building contours failed";
    return false;
  }
  PolyMesh pmesh;
  if (!rcBuildPolyMesh(&ctx, *cset.p, cfg.maxVertsPerPoly, *pmesh.p)) {
    error_ = "building polygons failed";
    return false;
  }
  PolyMeshDetail dmesh;
  if (!rcBuildPolyMeshDetail(&ctx, *pmesh.p, *chf.p, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh.p)) {
    error_ = "building the detail mesh failed";
    return false;
  }
  // Detour refuses a mesh without polygons too, and the error further down would then name size as
  // the cause.
  if (pmesh.p->npolys == 0) {
    error_ = "nothing walkable";
    return false;
  }
  // The default query filter excludes polygons without flags.
  for (int i = 0; i < pmesh.p->npolys; ++i) pmesh.p->flags[i] = kWalkableFlag;

  dtNavMeshCreateParams params{};
  params.verts = pmesh.p->verts;
  params.vertCount = pmesh.p->nverts;
  params.polys = pmesh.p->polys;
  params.polyAreas = pmesh.p->areas;
  params.polyFlags = pmesh.p->flags;
  params.polyCount = pmesh.p->npolys;
  params.nvp = pmesh.p->nvp;
  params.detailMeshes = dmesh.p->meshes;
  params.detailVerts = dmesh.p->verts;
  params.detailVertsCount = dmesh.p->nverts;
  params.detailTris = dmesh.p->tris;
  params.detailTriCount = dmesh.p->ntris;
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.maxClimb;
  rcVcopy(params.bmin, pmesh.p->bmin);
  rcVcopy(params.bmax, pmesh.p->bmax);
  // The polygon vertices are whole cell counts from bmin, so Detour needs both cell sizes to turn
  // them into world positions.
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;

  unsigned char* data = nullptr;
  int dataSize = 0;
  if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
    error_ = "the mesh is too large for one tile";
    return false;
  }
  // The bytes move into a vector so that the cache and MakeMesh can share them; Detour's own
  // buffer has to go back through dtFree.
  tile.assign(data, data + dataSize);
  dtFree(data);
  return true;
}

}  // namespace engine
