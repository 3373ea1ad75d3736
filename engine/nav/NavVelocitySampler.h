// NavVelocitySampler: Detour's adaptive velocity sampling
// (dtObstacleAvoidanceQuery::sampleVelocityAdaptive), giving the same velocity
// and sample count to the bit with less work:
//   - the pattern's rotations (cosf/sinf of its angle) are worked out once per
//     number of divisions, not on every call;
//   - what a sample's tests share (an obstacle's offset, its squared distance,
//     a segment's own cross product) is worked out once per call;
//   - a sample is first tested for an early way out, which depends only on the
//     nearest time of impact, and the side bias is summed, in Detour's order,
//     only for samples that stay in the running.
// Every value that reaches the result goes through the same floating-point
// operations in the same order as in Detour.
#pragma once

struct dtObstacleAvoidanceParams;

namespace engine {

class NavVelocitySampler {
 public:
  static constexpr int kMaxCircles = 6;
  static constexpr int kMaxSegments = 8;

  // Detour leaves one pattern point unwritten for an even number of
  // divisions (it then samples whatever that slot held): those are left to it.
  static bool Handles(const dtObstacleAvoidanceParams& params);

  void Reset() { circleCount_ = segmentCount_ = 0; }
  // Beyond the limits an obstacle is dropped, as Detour drops it.
  void AddCircle(const float* pos, float radius, const float* vel, const float* dvel);
  void AddSegment(const float* p, const float* q);

  // The chosen velocity in nvel; returns the number of samples taken.
  int SampleAdaptive(const float* pos, float radius, float vmax, const float* vel, const float* dvel, float* nvel,
                     const dtObstacleAvoidanceParams& params);

 private:
  struct Circle {
    float p[3], vel[3], dvel[3];
    float radius;
    // Per call: direction to it, side normal, offset from the agent and the
    // offset's squared length less the squared sum of radii.
    float dp0, dp2, np0, np2, s0, s2, c;
  };
  struct Segment {
    float p[3], q[3];
    bool touch;
    float v0, v2, w0, w2, crossVW;
  };
  struct Rotation {
    int divisions = -1;
    float ca = 0, sa = 0;          // by the angle between divisions
    float halfCa = 0, halfSa = 0;  // by half of it
  };

  void Prepare(const float* pos, float radius, const float* dvel);
  int BuildPattern(const float* dvel, int divisions, int rings, float* pattern);
  float ProcessSample(const float* vcand, const float* vel, const float* dvel, float minPenalty) const;

  Circle circles_[kMaxCircles];
  Segment segments_[kMaxSegments];
  int circleCount_ = 0;
  int segmentCount_ = 0;
  Rotation rotation_;
  // Of the call in progress.
  float weightDesVel_ = 0, weightCurVel_ = 0, weightSide_ = 0, weightToi_ = 0;
  float horizTime_ = 0, invHorizTime_ = 0, invVmax_ = 0;
};

}  // namespace engine
