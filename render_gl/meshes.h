// The meshes level data names ("box", "capsule", "cylinder", "plane", "runner", "bee"), made in
// code: positions, normals and, for the runner, which part of the figure each vertex belongs
// to, so the shader can swing arms and legs per instance.
//   1. const RenderGl::MeshData box = RenderGl::BuildMesh(Engine::MeshShape::Box);
//   2. upload box.vertices and box.indices; draw GL_TRIANGLES
#pragma once

#include "engine/render.h"

#include <cstdint>
#include <vector>

namespace RenderGl {

// Parts of the runner figure; 0 for every other mesh. The shader turns arms about the
// shoulders and legs about the hips.
enum class RunnerPart : int32_t {
  None = 0,
  Body = 1,
  Head = 2,
  LeftArm = 3,
  RightArm = 4,
  LeftLeg = 5,
  RightLeg = 6
};

// The runner's joints, m from its feet along its height of 1 m.
constexpr float kRunnerShoulder = 0.74f;
constexpr float kRunnerHip = 0.45f;

struct MeshVertex {  // 28 bytes
  float position[3];
  float normal[3];
  float part;  // a RunnerPart
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;  // triangles, counter-clockwise seen from outside
};

// The unit mesh of `shape` (see Engine::MeshShape); empty for None.
MeshData BuildMesh(Engine::MeshShape shape);

}  // namespace RenderGl
