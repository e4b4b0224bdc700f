/*
 * Does the arithmetic for boxes, rotations, vectors and rounding, without any state. Boxes are
 * stored as centre and size but worked on through their corners. QuatFromEuler and EulerFromQuat
 * rely on the same order, yaw * pitch * roll; changing it in one alone breaks the round trip.
 */
#include "engine/math.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Engine {

Box3 Box3::FromMinMax(Vec3 min, Vec3 max) { return Box3((min + max) * 0.5f, max - min); }

void Box3::Encapsulate(Vec3 p) {
  const Vec3 lo = glm::min(Min(), p);
  const Vec3 hi = glm::max(Max(), p);
  *this = FromMinMax(lo, hi);
}

bool Box3::Contains(Vec3 p) const {
  const Vec3 lo = Min(), hi = Max();
  return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

bool Box3::Intersects(const Box3& o) const {
  const Vec3 a0 = Min(), a1 = Max(), b0 = o.Min(), b1 = o.Max();
  return a0.x <= b1.x && b0.x <= a1.x && a0.y <= b1.y && b0.y <= a1.y && a0.z <= b1.z &&
         b0.z <= a1.z;
}

Quat QuatAngleAxis(float degrees, Vec3 axis) {
  return glm::angleAxis(degrees * kDegToRad, Normalized(axis));
}

Quat QuatFromEuler(Vec3 d) {
  return QuatAngleAxis(d.y, {0, 1, 0}) * QuatAngleAxis(d.x, {1, 0, 0}) *
         QuatAngleAxis(d.z, {0, 0, 1});
}

namespace {
float WrapDegrees(float a) {
  a = std::fmod(a, 360.0f);
  if (a < 0) a += 360.0f;
  // A tiny negative angle plus 360 rounds to 360 itself, which the range [0, 360) excludes.
  if (a >= 360.0f - 1e-4f) a = 0.0f;
  return a;
}
}  // namespace

Vec3 EulerFromQuat(const Quat& qin) {
  // Matrix of R = Ry * Rx * Rz; m[col][row] in glm.
  const glm::mat3 m = glm::mat3_cast(glm::normalize(qin));
  // Row 1, column 2 of R is -sin(x).
  const float sx = -m[2][1];
  float x, y, z;
  // Both atan2 pairs below carry the factor cos(x), which fades out near 90 degrees; 0.9999 is
  // reached at about 89.2.
  if (std::fabs(sx) < 0.9999f) {
    x = std::asin(std::clamp(sx, -1.0f, 1.0f));
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: fold roll into yaw.
    x = sx > 0 ? kPi * 0.5f : -kPi * 0.5f;
    // At +90 degrees of pitch the matrix holds only y - z, at -90 only y + z, so one angle can
    // carry both.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  return {WrapDegrees(x * kRadToDeg), WrapDegrees(y * kRadToDeg), WrapDegrees(z * kRadToDeg)};
}

Quat QuatLookRotation(Vec3 forward, Vec3 up) {
  const Vec3 f = Normalized(forward);
  if (Length(f) == 0.0f) return Quat(1, 0, 0, 0);
  Vec3 r = glm::cross(up, f);
  // Up and forward are parallel, as when looking straight up: +z stands in for up.
  if (Length(r) < 1e-6f) r = glm::cross(Vec3(0, 0, 1), f);
  r = Normalized(r);
  const Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);
  return glm::normalize(glm::quat_cast(m));
}

float Lerp(float a, float b, float t) { return a + (b - a) * t; }
Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
float Length(Vec3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
Vec3 Normalized(Vec3 v) {
  const float l = Length(v);
  return l > 1e-12f ? v / l : Vec3(0.0f);
}

int32_t RoundToEvenInt(float v) {
  // nearbyint honours the current rounding mode, which is round-half-even by default.
  const float r = std::nearbyint(v);
  if (!(r > -2147483648.0f)) return INT32_MIN;  // also NaN
  // Casting a float outside int32's range is undefined, so both ends saturate first.
  if (r >= 2147483648.0f) return INT32_MAX;
  return static_cast<int32_t>(r);
}

}  // namespace Engine
