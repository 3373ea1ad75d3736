// Settings of the level's nav mesh and of its crowd. A level authors them on a
// NavMeshSurface; without one the defaults below apply.
#pragma once
#include "engine/reflect/FieldCodec.h"

namespace engine {

struct NavMeshSettings {
  // The walker the mesh is carved for.
  float agentRadius = 0.4f;
  float agentHeight = 1.8f;
  float maxClimb = 0.4f;
  float maxSlope = 45.0f;  // degrees
  // Voxel size of the build: smaller is more exact and slower to build.
  float cellSize = 0.2f;
  float cellHeight = 0.1f;
  // How far off the mesh a destination or an agent may be and still be snapped onto it.
  float searchHalfExtentXZ = 3.0f;
  float searchHalfExtentY = 4.0f;

  // Crowd: agents beyond this many radii are not considered as neighbours.
  float collisionQueryRadii = 6.0f;
};

// Obstacle-avoidance presets of the crowd, cheapest first.
enum class AvoidanceQuality { None = 0, Low = 1, Medium = 2, Good = 3, High = 4 };

}  // namespace engine

BOTFORGE_ENUM_NAMES(engine::AvoidanceQuality, "None", "Low", "Medium", "Good", "High");
