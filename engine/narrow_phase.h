// The physics world's narrow phase: shapes placed in the world, whether two of them overlap,
// and whether two that move meet along a step's path. Every test counts shapes at most `tol`
// apart as touching, and touching as overlapping.
//   1. WorldShape s = PlaceShape(desc, position, rotation, scale, offset);  // when posed
//   2. ShapesOverlap(a, b, tol);                                           // at the end poses
//   3. SweepWindow(...) for the part of the step in which two bounds meet, then
//      TouchedOnPath(a, b, rel, u0, u1, ...) to sample the shapes' poses over it.
#pragma once

#include "engine/math.h"
#include "engine/physics_world.h"

namespace Engine {

// A shape placed in the world. 68 bytes.
struct WorldShape {
  Vec3 center{0.0f};     // m
  Vec3 half{0.0f};       // m; box: half extents along its axes; capsule: x is half the segment
  glm::mat3 axes{1.0f};  // box: unit axes as columns; capsule: column 0 is the segment's axis
  float radius = 0.0f;   // m; sphere and capsule
  ShapeDesc::Kind kind = ShapeDesc::Kind::Box;
};

// The largest of the three magnitudes.
float MaxAbs(Vec3 v);

// The shape of `d` at the pose. `offset` receives the shape's centre less the position, so a
// later move that keeps rotation and scale can place the shape with one addition, to the same
// bits.
WorldShape PlaceShape(const ShapeDesc& d, Vec3 position, Quat rotation, Vec3 scale, Vec3& offset);
// Half size of the shape's axis-aligned bounds, m.
Vec3 BoundsHalf(const WorldShape& s);
// Smallest width of the shape, m.
float Thickness(const WorldShape& s);

// Whether the two shapes overlap at their poses.
bool ShapesOverlap(const WorldShape& a, const WorldShape& b, float tol);

// The part [u0, u1] of [0, 1] for which bounds a, moved back by u * rel, meet bounds b. u is the
// time before the end of the step, as a fraction of the step. False when they never meet.
bool SweepWindow(Vec3 aCenter, Vec3 aHalf, Vec3 bCenter, Vec3 bHalf, Vec3 rel, float tol, float& u0,
                 float& u1);
// Whether shape q, moved back by u * rel for u in [u0, u1], touched t at some moment, the end of
// the step (u = 0) excluded: poses are sampled at a spacing below half the thinner shape's
// thickness, `maxSweepSamples` (>= 2) at most. Each shape test adds one to `shapeTests`.
bool TouchedOnPath(const WorldShape& q, const WorldShape& t, Vec3 rel, float u0, float u1,
                   float tol, int maxSweepSamples, int& shapeTests);

}  // namespace Engine
