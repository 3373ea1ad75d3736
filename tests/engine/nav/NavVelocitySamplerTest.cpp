// The engine's velocity sampler must choose what Detour's adaptive sampling
// chooses, to the bit, and count the same samples: both are handed the same
// random obstacles, for a table of sampling patterns.
#include <gtest/gtest.h>

#include <DetourObstacleAvoidance.h>

#include <cstring>
#include <memory>
#include <random>

#include "engine/nav/NavVelocitySampler.h"

using namespace engine;

namespace {

struct QueryDeleter {
  void operator()(dtObstacleAvoidanceQuery* q) const { dtFreeObstacleAvoidanceQuery(q); }
};

struct Pattern {
  unsigned char divs, rings, depth;
  float velBias;
};

dtObstacleAvoidanceParams ParamsOf(const Pattern& pattern) {
  dtObstacleAvoidanceParams p{};
  p.velBias = pattern.velBias;
  p.weightDesVel = 2.0f;
  p.weightCurVel = 0.75f;
  p.weightSide = 0.75f;
  p.weightToi = 2.5f;
  p.horizTime = 2.5f;
  p.gridSize = 33;
  p.adaptiveDivs = pattern.divs;
  p.adaptiveRings = pattern.rings;
  p.adaptiveDepth = pattern.depth;
  return p;
}

class Scatter {
 public:
  explicit Scatter(unsigned seed) : rng_(seed) {}
  float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
  int Count(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool Chance(float p) { return Uniform(0, 1) < p; }
  void Planar(float* v, float reach) {
    v[0] = Uniform(-reach, reach);
    v[1] = Uniform(-0.1f, 0.1f);
    v[2] = Uniform(-reach, reach);
  }

 private:
  std::mt19937 rng_;
};

// An agent among neighbours (some overlapping it, one on top of it, more than
// either keeps) and walls (some it stands against, some along its way, some
// far off), heading
// somewhere or nowhere.
struct Scene {
  float pos[3], vel[3], dvel[3];
  float radius, vmax;

  void Fill(Scatter& s, NavVelocitySampler& engine, dtObstacleAvoidanceQuery& detour) {
    s.Planar(pos, 10);
    radius = s.Uniform(0.3f, 0.6f);
    vmax = s.Chance(0.05f) ? 0.0f : s.Uniform(0.5f, 5.0f);
    s.Planar(vel, vmax * 0.7f);
    s.Planar(dvel, vmax * 0.7f);
    if (s.Chance(0.1f)) dvel[0] = dvel[1] = dvel[2] = 0;
    engine.Reset();
    detour.reset();
    for (int n = s.Count(0, NavVelocitySampler::kMaxCircles + 2); n > 0; --n) {
      float p[3], v[3], dv[3];
      s.Planar(p, s.Chance(0.3f) ? 0.8f : 3.0f);
      for (int k = 0; k < 3; ++k) p[k] += pos[k];
      if (s.Chance(0.03f)) std::memcpy(p, pos, sizeof p);
      s.Planar(v, 3);
      s.Planar(dv, 3);
      const float r = s.Uniform(0.3f, 0.6f);
      engine.AddCircle(p, r, v, dv);
      detour.addCircle(p, r, v, dv);
    }
    for (int n = s.Count(0, NavVelocitySampler::kMaxSegments + 2); n > 0; --n) {
      float p[3], q[3];
      s.Planar(p, 4);
      s.Planar(q, 4);
      if (s.Chance(0.2f)) {
        // Through (or all but through) the agent's position.
        for (int k = 0; k < 3; ++k) q[k] = 2 * (pos[k] + s.Uniform(-0.005f, 0.005f)) - (p[k] += pos[k]);
      } else if (s.Chance(0.2f)) {
        // On the line of the desired velocity: some samples run along it.
        const float from = s.Uniform(0.05f, 1.5f), to = from + s.Uniform(0.05f, 1.5f);
        for (int k = 0; k < 3; ++k) p[k] = pos[k] + from * dvel[k], q[k] = pos[k] + to * dvel[k];
      } else {
        for (int k = 0; k < 3; ++k) p[k] += pos[k], q[k] += pos[k];
      }
      engine.AddSegment(p, q);
      detour.addSegment(p, q);
    }
  }
};

TEST(NavVelocitySampler, ChoosesDetoursVelocityToTheBit) {
  const Pattern patterns[] = {
      {5, 2, 1, 0.5f},  // the game's presets
      {5, 2, 2, 0.5f}, {7, 2, 3, 0.5f}, {7, 3, 3, 0.5f},
      {7, 2, 5, 0.4f},  // Detour's default
      {3, 1, 1, 0.0f},  {9, 4, 4, 0.8f}, {31, 4, 2, 0.5f}, {5, 9, 2, 0.5f},  // rings clamped
      {5, 0, 3, 1.0f},  // no spread left
      {7, 2, 0, 0.5f},  // no passes
  };
  std::unique_ptr<dtObstacleAvoidanceQuery, QueryDeleter> detour(dtAllocObstacleAvoidanceQuery());
  ASSERT_TRUE(detour->init(NavVelocitySampler::kMaxCircles, NavVelocitySampler::kMaxSegments));
  NavVelocitySampler engine;
  Scatter scatter(20261224);
  for (const Pattern& pattern : patterns) {
    const dtObstacleAvoidanceParams params = ParamsOf(pattern);
    ASSERT_TRUE(NavVelocitySampler::Handles(params));
    for (int trial = 0; trial < 3000; ++trial) {
      Scene scene;
      scene.Fill(scatter, engine, *detour);
      float a[3], b[3];
      const int na = detour->sampleVelocityAdaptive(scene.pos, scene.radius, scene.vmax, scene.vel, scene.dvel, a, &params,
                                                    nullptr);
      const int nb = engine.SampleAdaptive(scene.pos, scene.radius, scene.vmax, scene.vel, scene.dvel, b, params);
      ASSERT_EQ(na, nb) << "divs " << int(pattern.divs) << " trial " << trial;
      ASSERT_EQ(std::memcmp(a, b, sizeof a), 0)
          << "divs " << int(pattern.divs) << " trial " << trial << ": " << a[0] << "," << a[2] << " vs " << b[0] << ","
          << b[2];
    }
  }
}

// Detour samples a slot it never wrote for an even number of divisions, and
// folds one division's rotation at its own build: both stay with Detour.
TEST(NavVelocitySampler, LeavesPatternsItCannotMatchToDetour) {
  for (unsigned char divs : {0, 1, 2, 4, 6, 32, 33, 200})
    EXPECT_FALSE(NavVelocitySampler::Handles(ParamsOf({divs, 2, 2, 0.5f}))) << int(divs);
}

}  // namespace
