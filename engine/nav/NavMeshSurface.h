// NavMeshSurface: where a level authors its nav mesh settings. The scene's
// NavMeshSystem reads the first active one when it builds the mesh.
#pragma once
#include "engine/nav/NavMeshSettings.h"
#include "engine/scene/Component.h"

namespace engine {

class NavMeshSurface final : public Component {
 public:
  float agentRadius = NavMeshSettings{}.agentRadius;
  float agentHeight = NavMeshSettings{}.agentHeight;
  float maxClimb = NavMeshSettings{}.maxClimb;
  float maxSlope = NavMeshSettings{}.maxSlope;
  float cellSize = NavMeshSettings{}.cellSize;
  float cellHeight = NavMeshSettings{}.cellHeight;
  float collisionQueryRadii = NavMeshSettings{}.collisionQueryRadii;

  NavMeshSettings Settings() const;
};

}  // namespace engine
