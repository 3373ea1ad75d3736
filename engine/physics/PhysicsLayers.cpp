/*
 * Keeps layer names and one 32-bit collision mask per layer. An empty name marks a free index,
 * which both lookup and adding rely on. Collision changes are written to both layers' masks, so a
 * test needs to read just one.
 */
#include "engine/physics/PhysicsLayers.h"

namespace engine {

PhysicsLayers::PhysicsLayers() {
  masks_.fill(~0u);
  names_[0] = "Default";
}

int PhysicsLayers::LayerIndex(const std::string& name) const {
  // Without this, an empty name would match the first unnamed layer.
  if (name.empty()) return -1;
  for (int i = 0; i < kMaxLayers; ++i)
    if (names_[static_cast<size_t>(i)] == name) return i;
  return -1;
}

int PhysicsLayers::AddLayer(const std::string& name) {
  if (name.empty()) return -1;
  if (int existing = LayerIndex(name); existing >= 0) return existing;
  for (int i = 0; i < kMaxLayers; ++i)
    if (names_[static_cast<size_t>(i)].empty()) {
      names_[static_cast<size_t>(i)] = name;
      return i;
    }
  return -1;
}

bool PhysicsLayers::SetLayerName(int layer, const std::string& name) {
  if (!Valid(layer)) return false;
  // Duplicates are accepted, and LayerIndex then finds the lowest index; an empty name frees the
  // index for AddLayer but leaves its mask as it was.
  names_[static_cast<size_t>(layer)] = name;
  return true;
}

const std::string& PhysicsLayers::LayerName(int layer) const {
  static const std::string none;
  return Valid(layer) ? names_[static_cast<size_t>(layer)] : none;
}

void PhysicsLayers::SetLayersCollide(int a, int b, bool collide) {
  if (!Valid(a) || !Valid(b)) return;
  auto& rowA = masks_[static_cast<size_t>(a)];
  auto& rowB = masks_[static_cast<size_t>(b)];
  if (collide) {
    rowA |= Bit(b);
    rowB |= Bit(a);
  } else {
    rowA &= ~Bit(b);
    rowB &= ~Bit(a);
  }
}

// Out-of-range layers give a zero mask or bit, so they collide with nothing.
bool PhysicsLayers::LayersCollide(int a, int b) const { return (CollisionMask(a) & Bit(b)) != 0; }

uint32_t PhysicsLayers::CollisionMask(int layer) const {
  return Valid(layer) ? masks_[static_cast<size_t>(layer)] : 0u;
}

}  // namespace engine
