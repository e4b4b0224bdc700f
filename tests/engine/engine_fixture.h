// A running engine for one test: fixed frame time, a log capture, and nothing on disk unless
// the test gives an asset folder.
#pragma once

#include "engine/log.h"
#include "engine/world.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace EngineTest {

inline std::string FixtureDir() { return ORVO_FIXTURE_DIR; }

class EngineFixture : public ::testing::Test {
 protected:
  explicit EngineFixture(std::string assetRoot = FixtureDir() + "/engine")
      : assetRoot_(assetRoot),
        world_(std::make_unique<Engine::World>(Engine::WorldSettings{.assetRoot = assetRoot})) {}

  Engine::World& world() { return *world_; }
  // A fresh engine, for tests that walk through several set-ups.
  void RestartWorld() {
    world_.reset();
    world_ = std::make_unique<Engine::World>(Engine::WorldSettings{.assetRoot = assetRoot_});
  }
  Engine::LogCapture log_;
  std::string assetRoot_;
  std::unique_ptr<Engine::World> world_;
};

}  // namespace EngineTest
