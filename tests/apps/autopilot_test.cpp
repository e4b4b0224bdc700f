/*
 * Runs a world frame by frame, calling the pilot before each frame, and counts the finger events
 * the engine raises to see when the finger lands and how far it travels.
 */
#include "apps/orvo/autopilot.h"
#include "engine/touch.h"
#include "engine/world.h"

#include <gtest/gtest.h>

namespace {

TEST(SwayFinger, PutsAFingerDownAfterAMomentAndSwaysIt) {
  Engine::World world({.assetRoot = ORVO_ASSET_DIR});
  Orvo::App::SwayFinger pilot(world);
  int downs = 0, updates = 0;
  float minX = 1e9f, maxX = -1e9f;
  Engine::Touch::OnFingerDown().AddListener([&](const Engine::Finger&) { ++downs; });
  Engine::Touch::OnFingerUpdate().AddListener([&](const Engine::Finger& f) {
    ++updates;
    minX = std::min(minX, f.screenPosition.x);
    maxX = std::max(maxX, f.screenPosition.x);
  });
  for (int i = 0; i < 20; ++i) {  // a third of a second: nothing yet
    pilot.BeforeFrame();
    world.RunFrame();
  }
  EXPECT_EQ(downs, 0);
  for (int i = 0; i < 300; ++i) {
    pilot.BeforeFrame();
    world.RunFrame();
  }
  // The count covers both loops, so over the 320 frames the finger must not be put down a second
  // time.
  EXPECT_EQ(downs, 1);
  EXPECT_GT(updates, 250);
  const float w = static_cast<float>(Engine::Screen::Width());
  EXPECT_LT(minX, w * 0.25f) << "sways well to the left";
  EXPECT_GT(maxX, w * 0.75f) << "and to the right";
}

}  // namespace
