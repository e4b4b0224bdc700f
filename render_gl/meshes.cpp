#include "render_gl/meshes.h"

#include <cmath>
#include <numbers>

namespace RenderGl {
namespace {

using Engine::Vec3;

// Round meshes' detail: segments around, rings from a pole to the equator of a dome. The
// runner, drawn by the ten thousand, is coarser than the lone props.
struct Detail {
  int segments;
  int rings;
};
constexpr Detail kProp{16, 6};
constexpr Detail kFigure{8, 2};
constexpr float kPi = std::numbers::pi_v<float>;

uint32_t AddVertex(MeshData& m, Vec3 p, Vec3 n, RunnerPart part) {
  m.vertices.push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}, static_cast<float>(part)});
  return static_cast<uint32_t>(m.vertices.size() - 1);
}

void AddQuad(MeshData& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// An axis-aligned box about `centre` with half extents `half`.
void AddBox(MeshData& m, Vec3 centre, Vec3 half, RunnerPart part) {
  // Each face: its normal and two axes along it whose cross product is the normal.
  const Vec3 faces[6][3] = {
      {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
  };
  for (const auto& f : faces) {
    const Vec3 n = f[0], u = f[1], v = f[2];
    const auto at = [&](float su, float sv) { return centre + (n + u * su + v * sv) * half; };
    const uint32_t a = AddVertex(m, at(-1, -1), n, part);
    const uint32_t b = AddVertex(m, at(1, -1), n, part);
    const uint32_t c = AddVertex(m, at(1, 1), n, part);
    const uint32_t d = AddVertex(m, at(-1, 1), n, part);
    AddQuad(m, a, b, c, d);
  }
}

// A round body about the vertical axis through `base` (its bottom): a cylinder between
// `bottom` and `top` (heights above base) of `radius`, closed by flat discs or by half spheres.
void AddRound(MeshData& m, Vec3 base, float radius, float bottom, float top, bool domes,
              RunnerPart part, Detail detail) {
  const int segments = detail.segments;
  const int domeRings = detail.rings;
  // Rings from the bottom pole (or disc) to the top one; each ring: height, radius, normal's y.
  struct Ring {
    float y, r, ny, nr;
  };
  std::vector<Ring> rings;
  if (domes) {
    for (int i = 0; i <= domeRings; ++i) {  // lower dome, pole to equator
      const float a = -kPi / 2 + kPi / 2 * static_cast<float>(i) / static_cast<float>(domeRings);
      rings.push_back(
          {bottom + radius + radius * std::sin(a), radius * std::cos(a), std::sin(a), std::cos(a)});
    }
    for (int i = 0; i <= domeRings; ++i) {  // upper dome, equator to pole
      const float a = kPi / 2 * static_cast<float>(i) / static_cast<float>(domeRings);
      rings.push_back(
          {top - radius + radius * std::sin(a), radius * std::cos(a), std::sin(a), std::cos(a)});
    }
  } else {
    rings.push_back({bottom, radius, 0, 1});
    rings.push_back({top, radius, 0, 1});
  }
  const auto ringVertices = [&](const Ring& ring) {
    const uint32_t first = static_cast<uint32_t>(m.vertices.size());
    for (int s = 0; s <= segments; ++s) {
      const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
      const Vec3 out(std::sin(a), 0, std::cos(a));
      AddVertex(m, base + Vec3(0, ring.y, 0) + out * ring.r, out * ring.nr + Vec3(0, ring.ny, 0),
                part);
    }
    return first;
  };
  uint32_t previous = ringVertices(rings[0]);
  for (size_t i = 1; i < rings.size(); ++i) {
    const uint32_t current = ringVertices(rings[i]);
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s)
      AddQuad(m, previous + s, previous + s + 1, current + s + 1, current + s);
    previous = current;
  }
  if (domes) return;
  for (const float y : {bottom, top}) {  // the discs
    const Vec3 n(0, y == top ? 1.0f : -1.0f, 0);
    const uint32_t middle = AddVertex(m, base + Vec3(0, y, 0), n, part);
    const uint32_t first = static_cast<uint32_t>(m.vertices.size());
    for (int s = 0; s <= segments; ++s) {
      const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
      AddVertex(m, base + Vec3(std::sin(a) * radius, y, std::cos(a) * radius), n, part);
    }
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
      if (y == top)
        m.indices.insert(m.indices.end(), {middle, first + s, first + s + 1});
      else
        m.indices.insert(m.indices.end(), {middle, first + s + 1, first + s});
    }
  }
}

void AddSphere(MeshData& m, Vec3 centre, float radius, RunnerPart part, Detail detail) {
  AddRound(m, centre - Vec3(0, radius, 0), radius, 0, 2 * radius, true, part, detail);
}

// About 1 m high on its origin, facing +z: legs, body, head and arms of capsules and a sphere.
MeshData Runner() {
  MeshData m;
  for (const float side : {-1.0f, 1.0f}) {
    AddRound(m, Vec3(0.08f * side, 0, 0), 0.07f, 0.0f, kRunnerHip + 0.03f, true,
             side < 0 ? RunnerPart::LeftLeg : RunnerPart::RightLeg, kFigure);
    AddRound(m, Vec3(0.2f * side, 0, 0), 0.05f, 0.42f, kRunnerShoulder + 0.04f, true,
             side < 0 ? RunnerPart::LeftArm : RunnerPart::RightArm, kFigure);
  }
  AddRound(m, Vec3(0), 0.14f, 0.4f, 0.8f, true, RunnerPart::Body, kFigure);
  AddSphere(m, Vec3(0, 0.89f, 0), 0.11f, RunnerPart::Head, kFigure);
  // A flat nose-like box shows which way the figure faces.
  AddBox(m, Vec3(0, 0.62f, 0.13f), Vec3(0.06f, 0.05f, 0.03f), RunnerPart::Body);
  return m;
}

// About 1 m across its wings, its middle on the origin, flying towards +z: a round body lying
// along z, a head in front, a stinger behind and two flat wings raised over the back.
MeshData Bee() {
  MeshData m;
  MeshData body;
  AddRound(body, Vec3(0, -0.45f, 0), 0.2f, 0.0f, 0.8f, true, RunnerPart::None, kProp);
  AddRound(body, Vec3(0, -0.55f, 0), 0.05f, 0.0f, 0.2f, true, RunnerPart::None, kFigure);
  // Stood up along y, then laid along z: a quarter turn about x keeps the winding.
  const Vec3 bodyAt(0, -0.15f, 0.05f);
  for (MeshVertex v : body.vertices) {
    const Vec3 p(v.position[0], -v.position[2], v.position[1]);
    const Vec3 n(v.normal[0], -v.normal[2], v.normal[1]);
    AddVertex(m, p + bodyAt, n, RunnerPart::None);
  }
  for (const uint32_t i : body.indices) m.indices.push_back(i);
  AddSphere(m, Vec3(0, -0.1f, 0.38f), 0.12f, RunnerPart::None, kProp);
  for (const float side : {-1.0f, 1.0f})
    AddBox(m, Vec3(0.27f * side, 0.2f, -0.1f), Vec3(0.23f, 0.015f, 0.18f), RunnerPart::None);
  return m;
}

}  // namespace

MeshData BuildMesh(Engine::MeshShape shape) {
  MeshData m;
  switch (shape) {
    case Engine::MeshShape::None: break;
    case Engine::MeshShape::Box: AddBox(m, Vec3(0), Vec3(0.5f), RunnerPart::None); break;
    case Engine::MeshShape::Capsule:
      AddRound(m, Vec3(0, -0.5f, 0), 0.5f, 0.0f, 1.0f, true, RunnerPart::None, kProp);
      break;
    case Engine::MeshShape::Cylinder:
      AddRound(m, Vec3(0, -0.5f, 0), 0.5f, 0.0f, 1.0f, false, RunnerPart::None, kProp);
      break;
    case Engine::MeshShape::Plane: {
      const Vec3 up(0, 1, 0);
      const uint32_t a = AddVertex(m, Vec3(-0.5f, 0, -0.5f), up, RunnerPart::None);
      const uint32_t b = AddVertex(m, Vec3(-0.5f, 0, 0.5f), up, RunnerPart::None);
      const uint32_t c = AddVertex(m, Vec3(0.5f, 0, 0.5f), up, RunnerPart::None);
      const uint32_t d = AddVertex(m, Vec3(0.5f, 0, -0.5f), up, RunnerPart::None);
      AddQuad(m, a, b, c, d);
      break;
    }
    case Engine::MeshShape::Runner: m = Runner(); break;
    case Engine::MeshShape::Bee: m = Bee(); break;
  }
  return m;
}

}  // namespace RenderGl
