/*
 * Chooses a velocity close to the desired one that keeps clear of moving circles and fixed
 * segments, after the scheme of Detour's obstacle avoidance. Obstacles are added first;
 * SampleAdaptive then works out what is the same for all samples, lays a pattern of rings around a
 * centre and scores its points, moving the centre to the best one and halving the spread at each
 * pass. The best penalty so far goes into each scoring, so that a hopeless sample is dropped
 * early. Sampling does not clear the obstacles, and the pattern's sines and cosines are kept
 * between calls.
 */
#include "engine/nav/NavVelocitySampler.h"

#include <DetourCommon.h>
#include <DetourMath.h>
#include <DetourObstacleAvoidance.h>

#include <cfloat>
#include <cmath>

namespace engine {

namespace {
constexpr float kPi = 3.14159265f;  // as Detour rounds it
}  // namespace

bool NavVelocitySampler::Handles(const dtObstacleAvoidanceParams& params) {
  // One division would take Detour's rotations folded at its build, not sincosf's.
  const int divisions = params.adaptiveDivs;
  // BuildPattern adds mirrored pairs to a ring's first point, so it fills a ring of odd count: 7
  // is one point and three pairs.
  return divisions >= 3 && divisions < DT_MAX_PATTERN_DIVS && (divisions & 1);
}

void NavVelocitySampler::AddCircle(const float* pos, float radius, const float* vel, const float* dvel) {
  // Once the array is full, further circles are dropped, so those added first are the ones that
  // count.
  if (circleCount_ >= kMaxCircles) return;
  Circle& c = circles_[circleCount_++];
  dtVcopy(c.p, pos);
  dtVcopy(c.vel, vel);
  dtVcopy(c.dvel, dvel);
  c.radius = radius;
}

void NavVelocitySampler::AddSegment(const float* p, const float* q) {
  if (segmentCount_ >= kMaxSegments) return;
  Segment& s = segments_[segmentCount_++];
  dtVcopy(s.p, p);
  dtVcopy(s.q, q);
}

void NavVelocitySampler::Prepare(const float* pos, float radius, const float* dvel) {
  for (int i = 0; i < circleCount_; ++i) {
    Circle& c = circles_[i];
    float dp[3], dv[3];
    // The direction towards the obstacle, at unit length.
    dtVsub(dp, c.p, pos);
    dtVnormalize(dp);
    dtVsub(dv, c.dvel, dvel);
    const float orig[3] = {0, 0, 0};
    // The side to pass it on, from how the desired velocities differ.
    if (dtTriArea2D(orig, dp, dv) < 0.01f) {
      c.np0 = -dp[2];
      c.np2 = dp[0];
    } else {
      c.np0 = dp[2];
      c.np2 = -dp[0];
    }
    c.dp0 = dp[0];
    c.dp2 = dp[2];
    float s[3];
    dtVsub(s, c.p, pos);
    const float r = radius + c.radius;
    c.s0 = s[0];
    c.s2 = s[2];
    // Squared distance less the squared sum of radii, the constant term of the impact equation in
    // ProcessSample. At distance 5 with radii of 0.5 each it is 24; it is negative while the two
    // overlap.
    c.c = dtVdot2D(s, s) - r * r;
  }
  for (int i = 0; i < segmentCount_; ++i) {
    Segment& s = segments_[i];
    float t;
    // Closer than 0.01 counts as touching, where a time of impact would be of no use.
    s.touch = dtDistancePtSegSqr2D(pos, s.p, s.q, t) < dtSqr(0.01f);
    float v[3], w[3];
    dtVsub(v, s.q, s.p);
    dtVsub(w, pos, s.p);
    s.v0 = v[0];
    s.v2 = v[2];
    s.w0 = w[0];
    s.w2 = w[2];
    s.crossVW = dtVperp2D(v, w);
  }
}

int NavVelocitySampler::BuildPattern(const float* dvel, int divisions, int rings, float* pat) {
  const float da = (1.0f / divisions) * kPi * 2;
  // Worked out again only when the division count changes.
  if (rotation_.divisions != divisions) {
    rotation_.divisions = divisions;
    sincosf(da, &rotation_.sa, &rotation_.ca);
    sincosf(da * 0.5f, &rotation_.halfSa, &rotation_.halfCa);
  }
  const float ca = rotation_.ca, sa = rotation_.sa;
  // The desired direction, and the same turned by half a division.
  float ddir[6];
  dtVcopy(ddir, dvel);
  const float len = dtMathSqrtf(ddir[0] * ddir[0] + ddir[2] * ddir[2]);
  // A zero desired velocity stays zero. All pattern points then fall on the centre, so a pass
  // tries one velocity over and over.
  if (len != 0) {
    const float inv = 1.0f / len;
    ddir[0] *= inv;
    ddir[2] *= inv;
  }
  ddir[3] = ddir[0] * rotation_.halfCa - ddir[2] * rotation_.halfSa;
  ddir[5] = ddir[0] * rotation_.halfSa + ddir[2] * rotation_.halfCa;
  ddir[4] = ddir[1];

  int npat = 0;
  pat[0] = 0;
  pat[1] = 0;
  npat++;
  // Seven divisions and three rings give 22 points, the centre included.
  for (int j = 0; j < rings; ++j) {
    // From the outside in: three rings have radii 1, 2/3 and 1/3.
    const float r = static_cast<float>(rings - j) / static_cast<float>(rings);
    // Every second ring starts half a division round, so its points lie between those of its
    // neighbours.
    pat[npat * 2 + 0] = ddir[(j % 2) * 3] * r;
    pat[npat * 2 + 1] = ddir[(j % 2) * 3 + 2] * r;
    float* last1 = pat + npat * 2;
    float* last2 = last1;
    npat++;
    for (int i = 1; i < divisions - 1; i += 2) {
      // One to the right, one to the left.
      pat[npat * 2 + 0] = last1[0] * ca + last1[1] * sa;
      pat[npat * 2 + 1] = -last1[0] * sa + last1[1] * ca;
      pat[npat * 2 + 2] = last2[0] * ca - last2[1] * sa;
      pat[npat * 2 + 3] = last2[0] * sa + last2[1] * ca;
      last1 = pat + npat * 2;
      last2 = last1 + 2;
      npat += 2;
    }
  }
  return npat;
}

// A sample's penalty, or minPenalty once it cannot beat it. Whether it can
// depends on the nearest time of impact alone, which is the same in any
// order of the obstacles: it is found first, the side bias after.
[[gnu::always_inline]] inline float NavVelocitySampler::ProcessSample(const float* vcand, const float* vel, const float* dvel,
                                        float minPenalty) const {
  const float vpen = weightDesVel_ * (dtVdist2D(vcand, dvel) * invVmax_);
  const float vcpen = weightCurVel_ * (dtVdist2D(vcand, vel) * invVmax_);
  // What the impact and side penalties may still cost before the sample loses.
  const float minPen = minPenalty - vpen - vcpen;
  // The impact penalty at the end solved for time. With a weight of 2.5, 5 left to spend and a
  // horizon of 2.5, an impact before (0.5 - 0.1) * 2.5 = 1 loses.
  const float tThreshold = (weightToi_ / minPen - 0.1f) * horizTime_;
  // Even a sample that hits nothing within the horizon would lose.
  if (tThreshold - horizTime_ > -FLT_EPSILON) return minPenalty;

  float tmin = horizTime_;
  for (int i = 0; i < segmentCount_; ++i) {
    const Segment& s = segments_[i];
    float htmin = 0;
    if (s.touch) {
      // Right against it: moving away is free, towards it an impact now.
      if (-s.v2 * vcand[0] + s.v0 * vcand[2] < 0.0f) continue;
    } else {
      float d = vcand[2] * s.v0 - vcand[0] * s.v2;
      // Moving parallel to the wall: no crossing, and no division by nearly zero.
      if (dtMathFabsf(d) < 1e-6f) continue;
      d = 1.0f / d;
      htmin = s.crossVW * d;
      // Time runs from 0 to 1 here, so a wall more than one time unit away at this velocity is
      // left out.
      if (htmin < 0 || htmin > 1) continue;
      const float along = (vcand[2] * s.w0 - vcand[0] * s.w2) * d;
      // The crossing lies beyond one of the segment's ends.
      if (along < 0 || along > 1) continue;
    }
    htmin *= 2.0f;  // walls count for less than agents
    if (htmin < tmin) {
      tmin = htmin;
      if (tmin < tThreshold) return minPenalty;
    }
  }
  // Velocity relative to each obstacle, less its own: vcand * 2 - vel - its vel.
  const float rel0 = vcand[0] * 2 - vel[0];
  const float rel2 = vcand[2] * 2 - vel[2];
  for (int i = 0; i < circleCount_; ++i) {
    const Circle& c = circles_[i];
    const float vab0 = rel0 - c.vel[0];
    const float vab2 = rel2 - c.vel[2];
    const float a = vab0 * vab0 + vab2 * vab2;
    if (a < 0.0001f) continue;  // not moving
    const float b = vab0 * c.s0 + vab2 * c.s2;
    // The circles touch where a*t*t - 2*b*t + c.c = 0. For c.c = 24, an obstacle 5 straight ahead
    // and a relative speed of 2, a is 4, b is 10 and d is 4, so contact comes at (10 - 2) / 4 = 2.
    const float d = b * b - a * c.c;
    if (d < 0.0f) continue;  // no intersection
    const float ia = 1.0f / a;
    const float rd = dtMathSqrtf(d);
    float htmin = (b - rd) * ia;
    const float htmax = (b + rd) * ia;
    if (htmin < 0.0f && htmax > 0.0f) htmin = -htmin * 0.5f;  // overlapping: avoid more
    // A time still negative belongs to a contact that lies wholly in the past.
    if (htmin >= 0.0f && htmin < tmin) {
      tmin = htmin;
      if (tmin < tThreshold) return minPenalty;
    }
  }

  float side = 0;
  for (int i = 0; i < circleCount_; ++i) {
    const Circle& c = circles_[i];
    const float vab0 = rel0 - c.vel[0];
    const float vab2 = rel2 - c.vel[2];
    side += dtClamp(dtMin((c.dp0 * vab0 + c.dp2 * vab2) * 0.5f + 0.5f, (c.np0 * vab0 + c.np2 * vab2) * 2), 0.0f, 1.0f);
  }
  // The mean keeps the bias between 0 and 1 however many circles there are; with none, there is
  // nothing to divide.
  if (circleCount_) side /= static_cast<float>(circleCount_);
  const float spen = weightSide_ * side;
  // The 0.1 bounds the penalty: an impact now costs ten times the weight, none within the horizon
  // the weight divided by 1.1.
  const float tpen = weightToi_ * (1.0f / (0.1f + tmin * invHorizTime_));
  return vpen + vcpen + spen + tpen;
}

int NavVelocitySampler::SampleAdaptive(const float* pos, float radius, float vmax, const float* vel, const float* dvel,
                                       float* nvel, const dtObstacleAvoidanceParams& params) {
  Prepare(pos, radius, dvel);
  weightDesVel_ = params.weightDesVel;
  weightCurVel_ = params.weightCurVel;
  weightSide_ = params.weightSide;
  weightToi_ = params.weightToi;
  horizTime_ = params.horizTime;
  invHorizTime_ = 1.0f / params.horizTime;
  invVmax_ = vmax > 0 ? 1.0f / vmax : FLT_MAX;
  dtVset(nvel, 0, 0, 0);

  // Room for the centre and the largest pattern, two floats a point; the clamps below keep to it.
  float pat[(DT_MAX_PATTERN_DIVS * DT_MAX_PATTERN_RINGS + 1) * 2];
  const int divisions = dtClamp(static_cast<int>(params.adaptiveDivs), 1, DT_MAX_PATTERN_DIVS);
  const int rings = dtClamp(static_cast<int>(params.adaptiveRings), 1, DT_MAX_PATTERN_RINGS);
  const int depth = params.adaptiveDepth;
  const int npat = BuildPattern(dvel, divisions, rings, pat);

  // Each pass samples around the best of the last at half the spread.
  float cr = vmax * (1.0f - params.velBias);
  float res[3];
  // With a bias of 0.5 and a vmax of 4, the first pass centres on half the desired velocity with a
  // spread of 2, the next uses 1, then 0.5.
  dtVset(res, dvel[0] * params.velBias, 0, dvel[2] * params.velBias);
  // The small margin keeps samples right at vmax from being lost to rounding.
  const float limitSqr = dtSqr(vmax + 0.001f);
  int ns = 0;
  for (int k = 0; k < depth; ++k) {
    float minPenalty = FLT_MAX;
    float bvel[3];
    // Stays zero if no sample is accepted, so the next pass centres on standing still.
    dtVset(bvel, 0, 0, 0);
    for (int i = 0; i < npat; ++i) {
      float vcand[3];
      vcand[0] = res[0] + pat[i * 2 + 0] * cr;
      vcand[1] = 0;
      vcand[2] = res[2] + pat[i * 2 + 1] * cr;
      if (dtSqr(vcand[0]) + dtSqr(vcand[2]) > limitSqr) continue;
      const float penalty = ProcessSample(vcand, vel, dvel, minPenalty);
      ns++;
      // Strictly less: a dropped sample returns minPenalty itself and so cannot win, and of equals
      // the earlier one stays.
      if (penalty < minPenalty) {
        minPenalty = penalty;
        dtVcopy(bvel, vcand);
      }
    }
    dtVcopy(res, bvel);
    cr *= 0.5f;
  }
  dtVcopy(nvel, res);
  // Counts the samples scored, those dropped early included, but not those over the speed limit.
  return ns;
}

}  // namespace engine
