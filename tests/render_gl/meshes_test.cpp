#include "render_gl/meshes.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <set>

namespace {

using Engine::MeshShape;
using Engine::Vec3;

// Level data sizes a visual by its MeshRenderer's size and center, as a trigger's box: each
// unit mesh must fill exactly the extent that promises, or a door's glass and its trigger part.
TEST(MeshesTest, EachUnitMeshFillsTheExtentLevelDataSizesItBy) {
  struct Case {
    MeshShape shape;
    Vec3 min, max;
    const char* why;
  };
  const Case cases[] = {
      {MeshShape::Box, Vec3(-0.5f), Vec3(0.5f), "a unit cube about its middle, as a box collider"},
      {MeshShape::Capsule, Vec3(-0.5f), Vec3(0.5f),
       "1 m wide and high about its middle, domes included"},
      {MeshShape::Cylinder, Vec3(-0.5f), Vec3(0.5f), "1 m wide and high about its middle"},
      {MeshShape::Plane, Vec3(-0.5f, 0, -0.5f), Vec3(0.5f, 0, 0.5f),
       "flat on its origin, facing up"},
      // A chaser of 1.6 m is the runner sized 1.6: its feet on the ground, its head at the top.
      {MeshShape::Runner, Vec3(-0.25f, 0, -0.15f), Vec3(0.25f, 1.0f, 0.17f),
       "1 m high standing on its origin"},
      // A guide bee sized 1.2 is 1.2 m across its wings and long, carried over what it guides.
      {MeshShape::Bee, Vec3(-0.5f, -0.35f, -0.5f), Vec3(0.5f, 0.215f, 0.5f),
       "1 m across its wings and from stinger to head, flying towards +z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const RenderGl::MeshData m = RenderGl::BuildMesh(c.shape);
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u) << "whole triangles";
    Vec3 lo(1e9f), hi(-1e9f);
    for (const RenderGl::MeshVertex& v : m.vertices) {
      const Vec3 p(v.position[0], v.position[1], v.position[2]);
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
      EXPECT_NEAR(glm::length(Vec3(v.normal[0], v.normal[1], v.normal[2])), 1.0f, 1e-4f);
    }
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(lo[axis], c.min[axis], c.shape == MeshShape::Runner ? 0.05f : 1e-5f)
          << "axis " << axis;
      EXPECT_NEAR(hi[axis], c.max[axis], c.shape == MeshShape::Runner ? 0.05f : 1e-5f)
          << "axis " << axis;
    }
    for (const uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
  }
  EXPECT_TRUE(RenderGl::BuildMesh(MeshShape::None).indices.empty()) << "\"\" draws nothing";
}

// The shader swings arms and legs by part: every part must be there, and only the runner's.
TEST(MeshesTest, TheRunnerIsBuiltOfLabelledPartsAndNoOtherMeshIs) {
  std::set<int> parts;
  for (const RenderGl::MeshVertex& v : RenderGl::BuildMesh(MeshShape::Runner).vertices)
    parts.insert(static_cast<int>(v.part));
  EXPECT_EQ(parts, (std::set<int>{1, 2, 3, 4, 5, 6}));
  for (MeshShape s :
       {MeshShape::Box, MeshShape::Capsule, MeshShape::Cylinder, MeshShape::Plane, MeshShape::Bee})
    for (const RenderGl::MeshVertex& v : RenderGl::BuildMesh(s).vertices) ASSERT_EQ(v.part, 0.0f);
}

}  // namespace
