/*
 * Tests boxes, spheres and capsules for overlap, standing still or along a straight path.
 * PlaceShape brings a described shape into world space, and ShapesOverlap picks the test for a
 * pair of kinds: separating axes for two boxes, otherwise a squared distance held against the
 * radii. For a moving shape, SweepWindow narrows the path to the stretch where the bounds meet,
 * and TouchedOnPath runs ShapesOverlap on poses sampled from such a stretch.
 */
#include "engine/narrow_phase.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace Engine {
namespace {

using Kind = ShapeDesc::Kind;

constexpr float kParallelSlack = 1e-6f;     // keeps near-parallel edge axes from separating
constexpr float kSampleFraction = 0.45f;    // sample spacing over the thinner shape's thickness
constexpr float kMinSampleSpacing = 1e-3f;  // m

// ---- Narrow phase; every test counts touching within `tol` as overlapping ----

struct Segment {
  Vec3 a;
  Vec3 b;
};

Segment CapsuleSegment(const WorldShape& c) {
  // PlaceShape keeps a capsule's long axis in axes[0] and half the distance between its cap
  // centres in half.x, so the ends lie at the cap centres, not at the tips.
  const Vec3 h = c.axes[0] * c.half.x;
  return {c.center - h, c.center + h};
}

Vec3 ToBoxFrame(const WorldShape& box, Vec3 p) {
  const Vec3 d = p - box.center;
  return {glm::dot(d, box.axes[0]), glm::dot(d, box.axes[1]), glm::dot(d, box.axes[2])};
}

float PointBoxDistanceSq(Vec3 local, Vec3 half) {
  float sum = 0.0f;
  for (int k = 0; k < 3; ++k) {
    // Positive only outside the slab, so a point inside the box gets 0. With half sizes 1, the
    // point (3, 0, 0) has e = 2 on x and a sum of 4.
    const float e = std::fabs(local[k]) - half[k];
    if (e > 0.0f) sum += e * e;
  }
  return sum;
}

Vec3 ClosestOnSegment(const Segment& s, Vec3 p) {
  const Vec3 d = s.b - s.a;
  const float len2 = glm::dot(d, d);
  // A capsule as short as it is wide has no straight part, and the division below would be by
  // zero.
  if (len2 <= 0.0f) return s.a;
  return s.a + d * Clamp01(glm::dot(p - s.a, d) / len2);
}

// Squared distance between two segments (closest points of both, clamped).
float SegmentSegmentDistanceSq(const Segment& s1, const Segment& s2) {
  const Vec3 d1 = s1.b - s1.a, d2 = s2.b - s2.a, r = s1.a - s2.a;
  // a and e are the squared lengths, s and t the places along s1 and s2, from 0 to 1.
  const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
  float s = 0.0f, t = 0.0f;
  if (a <= 0.0f && e <= 0.0f) {
    // Both points.
  } else if (a <= 0.0f) {
    t = Clamp01(f / e);
  } else {
    const float c = glm::dot(d1, r);
    if (e <= 0.0f) {
      s = Clamp01(-c / a);
    } else {
      const float b = glm::dot(d1, d2);
      const float denom = a * e - b * b;
      // Parallel segments give 0 here, and any s will do as a start: t is solved for it next, and
      // s is solved again if t had to be clamped.
      s = denom > 0.0f ? Clamp01((b * f - c * e) / denom) : 0.0f;
      t = (b * s + f) / e;
      if (t < 0.0f) {
        t = 0.0f;
        s = Clamp01(-c / a);
      } else if (t > 1.0f) {
        t = 1.0f;
        s = Clamp01((b - c) / a);
      }
    }
  }
  const Vec3 gap = (s1.a + d1 * s) - (s2.a + d2 * t);
  return glm::dot(gap, gap);
}

// Squared distance from the segment p0..p1 to the box [-half, half], both in the box's frame.
// Exact: along the segment the distance squared is convex and piecewise quadratic, with pieces
// split where a coordinate crosses a face plane, so the minimum is at a piece's end or vertex.
float SegmentBoxDistanceSq(Vec3 p0, Vec3 p1, Vec3 half) {
  const Vec3 d = p1 - p0;
  auto at = [&](float t) { return PointBoxDistanceSq(p0 + d * t, half); };
  // Eight is the most there can be: the two ends and two face planes on each of three axes.
  std::array<float, 8> cuts{0.0f, 1.0f};
  int n = 2;
  for (int k = 0; k < 3; ++k) {
    if (d[k] == 0.0f) continue;
    for (const float plane : {-half[k], half[k]}) {
      const float t = (plane - p0[k]) / d[k];
      if (t > 0.0f && t < 1.0f) cuts[n++] = t;
    }
  }
  for (int i = 1; i < n; ++i)  // insertion sort of at most eight values
    for (int j = i; j > 0 && cuts[j] < cuts[j - 1]; --j) std::swap(cuts[j], cuts[j - 1]);
  float best = std::min(at(0.0f), at(1.0f));
  for (int i = 0; i + 1 < n; ++i) {
    const float lo = cuts[i], hi = cuts[i + 1];
    if (hi <= lo) continue;
    // On this piece each coordinate outside its slab adds (sign * p_k(t) - half_k)^2.
    const Vec3 mid = p0 + d * ((lo + hi) * 0.5f);
    // Factors of t * t and t in that sum. From (2, 0, 0) to (0, 2, 0) with half sizes 1, the first
    // piece is 0..0.5 and only x lies outside: alpha = 1 and beta = -2 give qa = 4 and qb = -4.
    // The vertex at 0.5 is the point (1, 1, 0) on the box, so the distance is 0.
    float qa = 0.0f, qb = 0.0f;
    for (int k = 0; k < 3; ++k) {
      if (std::fabs(mid[k]) <= half[k]) continue;
      const float sign = mid[k] > 0.0f ? 1.0f : -1.0f;
      const float alpha = sign * p0[k] - half[k], beta = sign * d[k];
      qa += beta * beta;
      qb += 2.0f * alpha * beta;
    }
    // With qa = 0 the distance is constant on the piece. By convexity that is the minimum, and it
    // is also met at the end of a neighbouring piece or of the segment.
    if (qa > 0.0f) best = std::min(best, at(Clamp(-qb / (2.0f * qa), lo, hi)));
  }
  return best;
}

// reach must not be negative, as squaring drops its sign.
bool Within(float distanceSq, float reach) { return distanceSq <= reach * reach; }

// Separating axes of two oriented boxes: three face normals of each and nine edge crossings.
bool BoxBox(const WorldShape& a, const WorldShape& b, float tol) {
  float r[3][3], absR[3][3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      // The cosine between two axes, which also serves to turn b's extents and the offset between
      // the two frames.
      r[i][j] = glm::dot(a.axes[i], b.axes[j]);
      absR[i][j] = std::fabs(r[i][j]) + kParallelSlack;
    }
  }
  const Vec3 t = ToBoxFrame(a, b.center);
  const Vec3 ea = a.half, eb = b.half;
  for (int i = 0; i < 3; ++i) {
    // Half the length of b's shadow on a's axis i; a gap wider than both shadows and tol separates
    // the boxes.
    const float rb = eb.x * absR[i][0] + eb.y * absR[i][1] + eb.z * absR[i][2];
    if (std::fabs(t[i]) > ea[i] + rb + tol) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const float ra = ea.x * absR[0][j] + ea.y * absR[1][j] + ea.z * absR[2][j];
    const float dist = t.x * r[0][j] + t.y * r[1][j] + t.z * r[2][j];
    if (std::fabs(dist) > ra + eb[j] + tol) return false;
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      const float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
      const float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
      const float dist = std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]);
      // The axis a_i x b_j is not unit: its length is the sine between the two edges.
      const float axisLength = std::sqrt(std::max(0.0f, 1.0f - r[i][j] * r[i][j]));
      // dist, ra and rb all shrink with that length, so tol has to shrink too, or it would count
      // for too much between nearly parallel edges.
      if (dist > ra + rb + tol * axisLength) return false;
    }
  }
  return true;
}

bool BoxSphere(const WorldShape& box, const WorldShape& sphere, float tol) {
  return Within(PointBoxDistanceSq(ToBoxFrame(box, sphere.center), box.half), sphere.radius + tol);
}

bool BoxCapsule(const WorldShape& box, const WorldShape& capsule, float tol) {
  const Segment s = CapsuleSegment(capsule);
  return Within(SegmentBoxDistanceSq(ToBoxFrame(box, s.a), ToBoxFrame(box, s.b), box.half),
                capsule.radius + tol);
}

bool SphereSphere(const WorldShape& a, const WorldShape& b, float tol) {
  const Vec3 d = a.center - b.center;
  return Within(glm::dot(d, d), a.radius + b.radius + tol);
}

bool SphereCapsule(const WorldShape& sphere, const WorldShape& capsule, float tol) {
  const Vec3 d = sphere.center - ClosestOnSegment(CapsuleSegment(capsule), sphere.center);
  return Within(glm::dot(d, d), sphere.radius + capsule.radius + tol);
}

bool CapsuleCapsule(const WorldShape& a, const WorldShape& b, float tol) {
  return Within(SegmentSegmentDistanceSq(CapsuleSegment(a), CapsuleSegment(b)),
                a.radius + b.radius + tol);
}

}  // namespace

float MaxAbs(Vec3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

WorldShape PlaceShape(const ShapeDesc& d, Vec3 position, Quat rotation, Vec3 scale, Vec3& offset) {
  const glm::mat3 r = glm::mat3_cast(glm::normalize(rotation));
  WorldShape s;
  s.kind = d.kind;
  // Scaled before it is turned, so the scale acts along the shape's own axes.
  offset = r * (scale * d.center);
  s.center = position + offset;
  const Vec3 absScale = glm::abs(scale);
  switch (d.kind) {
    case Kind::Box:
      s.axes = r;
      s.half = glm::abs(d.size) * absScale * 0.5f;
      break;
    // A sphere stays a sphere under uneven scale, by taking the largest: radius 0.5 at scale (1,
    // -3, 2) becomes 1.5.
    case Kind::Sphere: s.radius = std::fabs(d.radius) * MaxAbs(scale); break;
    case Kind::Capsule: {
      const int axis = std::clamp(d.direction, 0, 2);
      const float across = std::max(absScale[(axis + 1) % 3], absScale[(axis + 2) % 3]);
      s.radius = std::fabs(d.radius) * across;
      // The height includes both caps: height 2 and radius 0.5 leave 0.5 on each side of the
      // centre. A height below twice the radius leaves 0, which is a sphere.
      s.half.x = std::max(0.0f, std::fabs(d.height) * absScale[axis] * 0.5f - s.radius);
      s.axes[0] = r[axis];
      break;
    }
  }
  return s;
}

Vec3 BoundsHalf(const WorldShape& s) {
  switch (s.kind) {
    case Kind::Box:
      // Adds up what each turned axis contributes: a box with half sizes 1, turned 45 degrees
      // about y, reaches about 1.41 along x and z.
      return glm::abs(s.axes[0]) * s.half.x + glm::abs(s.axes[1]) * s.half.y +
             glm::abs(s.axes[2]) * s.half.z;
    case Kind::Sphere: return Vec3(s.radius);
    case Kind::Capsule: return glm::abs(s.axes[0]) * s.half.x + Vec3(s.radius);
  }
  return Vec3(0.0f);
}

float Thickness(const WorldShape& s) {
  if (s.kind == Kind::Box) return 2.0f * std::min({s.half.x, s.half.y, s.half.z});
  return 2.0f * s.radius;
}

bool ShapesOverlap(const WorldShape& a, const WorldShape& b, float tol) {
  // Swapping halves the mixed pairs to handle. It relies on the enum's order being Box, Sphere,
  // Capsule; with another order a pair would end up in the wrong test.
  if (a.kind > b.kind) return ShapesOverlap(b, a, tol);
  switch (a.kind) {
    case Kind::Box:
      if (b.kind == Kind::Box) return BoxBox(a, b, tol);
      if (b.kind == Kind::Sphere) return BoxSphere(a, b, tol);
      return BoxCapsule(a, b, tol);
    case Kind::Sphere:
      if (b.kind == Kind::Sphere) return SphereSphere(a, b, tol);
      return SphereCapsule(a, b, tol);
    case Kind::Capsule: return CapsuleCapsule(a, b, tol);
  }
  return false;
}

// ---- Sweeps ----

bool SweepWindow(Vec3 aCenter, Vec3 aHalf, Vec3 bCenter, Vec3 bHalf, Vec3 rel, float tol, float& u0,
                 float& u1) {
  // u runs backwards, as in TouchedOnPath: 0 is the end pose and 1 the start, with a at aCenter -
  // rel * u.
  u0 = 0.0f;
  u1 = 1.0f;
  for (int k = 0; k < 3; ++k) {
    const float gap = aCenter[k] - bCenter[k];
    const float reach = aHalf[k] + bHalf[k] + tol;
    // Without motion on this axis the gap never changes, so it rules out the whole path or none of
    // it.
    if (rel[k] == 0.0f) {
      if (std::fabs(gap) > reach) return false;
      continue;
    }
    // With gap 5, reach 2 and rel 10, the bounds meet on this axis from u = 0.3 to 0.7. The window
    // is what all three axes have in common.
    float lo = (gap - reach) / rel[k], hi = (gap + reach) / rel[k];
    if (lo > hi) std::swap(lo, hi);
    u0 = std::max(u0, lo);
    u1 = std::min(u1, hi);
    if (u0 > u1) return false;
  }
  return true;
}

bool TouchedOnPath(const WorldShape& q, const WorldShape& t, Vec3 rel, float u0, float u1,
                   float tol, int maxSweepSamples, int& shapeTests) {
  const float spacing =
      std::max(kMinSampleSpacing, kSampleFraction * std::min(Thickness(q), Thickness(t)));
  // Steps plus one, so both ends are sampled. A 4 m stretch with a thinner shape of 1 m has a
  // spacing of 0.45, hence 9 steps and 10 samples.
  const float samples = std::ceil((u1 - u0) * Length(rel) / spacing) + 1.0f;
  const int maxSamples = std::max(2, maxSweepSamples);
  // Compared as floats, since a huge count would not fit the cast to int. At the cap the steps
  // become longer than `spacing`.
  const int n = samples >= static_cast<float>(maxSamples) ? maxSamples : static_cast<int>(samples);
  WorldShape moved = q;
  for (int i = 0; i < n; ++i) {
    // A single sample means a stretch of no length, where n - 1 would divide by zero.
    const float u =
        n == 1 ? u1 : u0 + (u1 - u0) * static_cast<float>(i) / static_cast<float>(n - 1);
    if (u <= 0.0f) continue;  // the end pose was tested already
    moved.center = q.center - rel * u;
    ++shapeTests;
    if (ShapesOverlap(moved, t, tol)) return true;
  }
  return false;
}

}  // namespace Engine
