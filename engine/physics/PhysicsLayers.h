// PhysicsLayers: up to 32 named layers and the symmetric matrix of which
// layers collide. Layer 0 is "Default"; every pair collides until told not to.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace engine {

class PhysicsLayers {
 public:
  static constexpr int kMaxLayers = 32;

  PhysicsLayers();

  int LayerIndex(const std::string& name) const;  // -1 if unknown
  // The index of the layer of that name, added at the first free index if new;
  // -1 when all 32 are taken or the name is empty.
  int AddLayer(const std::string& name);
  // Names the layer at a given index (levels number layers by position).
  bool SetLayerName(int layer, const std::string& name);
  const std::string& LayerName(int layer) const;  // empty if unnamed or out of range

  void SetLayersCollide(int a, int b, bool collide);
  bool LayersCollide(int a, int b) const;
  // Bit per layer that layer collides with (0 for layers out of range).
  uint32_t CollisionMask(int layer) const;
  static uint32_t Bit(int layer) { return Valid(layer) ? (1u << layer) : 0u; }
  static bool Valid(int layer) { return layer >= 0 && layer < kMaxLayers; }

 private:
  std::array<std::string, kMaxLayers> names_;
  std::array<uint32_t, kMaxLayers> masks_;
};

}  // namespace engine
