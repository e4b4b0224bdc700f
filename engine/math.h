// Vectors, rotations, boxes and colours of the engine, in 32-bit floats.
// x runs across the lane, y up, z along the running direction. Angles in degrees unless named
// otherwise. Rotations apply roll (z), then pitch (x), then yaw (y).
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>

namespace Engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// A colour, r g b a each 0..1.
struct Rgba {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

// An axis-aligned box given by centre and size.
struct Box3 {
  Vec3 center{0.0f};
  Vec3 size{0.0f};

  Box3() = default;
  Box3(Vec3 c, Vec3 s) : center(c), size(s) {}
  static Box3 FromMinMax(Vec3 min, Vec3 max);

  Vec3 Min() const { return center - size * 0.5f; }
  Vec3 Max() const { return center + size * 0.5f; }
  Vec3 Extents() const { return size * 0.5f; }
  // Grows the box so it contains p.
  void Encapsulate(Vec3 p);
  bool Contains(Vec3 p) const;
  bool Intersects(const Box3& other) const;
};

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegToRad = kPi / 180.0f;
constexpr float kRadToDeg = 180.0f / kPi;

// Rotation from Euler angles in degrees (z first, then x, then y).
Quat QuatFromEuler(Vec3 degrees);
// Euler angles in degrees, each in [0, 360), that QuatFromEuler turns back into q.
Vec3 EulerFromQuat(const Quat& q);
// Rotation of `degrees` about a unit axis.
Quat QuatAngleAxis(float degrees, Vec3 axis);
// Rotation whose forward (+z) looks along `forward` with `up` as near as possible to up.
Quat QuatLookRotation(Vec3 forward, Vec3 up = Vec3(0, 1, 0));

// Inline: asked per member and per agent on a crowd's paths, where the call cost more.
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
float Lerp(float a, float b, float t);
Vec3 Lerp(Vec3 a, Vec3 b, float t);
float Length(Vec3 v);
// v scaled to length 1; the zero vector stays zero.
Vec3 Normalized(Vec3 v);
// Rounds to the nearest integer, a tie going to the even neighbour.
int32_t RoundToEvenInt(float v);

}  // namespace Engine
