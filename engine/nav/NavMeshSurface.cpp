/*
 * Copies the fields a level authors into a NavMeshSettings, and registers the same fields by name
 * with the component registry.
 */
#include "engine/nav/NavMeshSurface.h"

#include "engine/reflect/ComponentRegistry.h"

namespace engine {

NavMeshSettings NavMeshSurface::Settings() const {
  // Starts from the defaults: the two search extents have no field here and keep 3 and 4.
  NavMeshSettings s;
  s.agentRadius = agentRadius;
  s.agentHeight = agentHeight;
  s.maxClimb = maxClimb;
  s.maxSlope = maxSlope;
  s.cellSize = cellSize;
  s.cellHeight = cellHeight;
  s.collisionQueryRadii = collisionQueryRadii;
  return s;
}

BOTFORGE_REGISTER_COMPONENT(NavMeshSurface, Field("agentRadius", &NavMeshSurface::agentRadius),
                            Field("agentHeight", &NavMeshSurface::agentHeight),
                            Field("maxClimb", &NavMeshSurface::maxClimb), Field("maxSlope", &NavMeshSurface::maxSlope),
                            Field("cellSize", &NavMeshSurface::cellSize),
                            Field("cellHeight", &NavMeshSurface::cellHeight),
                            Field("collisionQueryRadii", &NavMeshSurface::collisionQueryRadii));

}  // namespace engine
