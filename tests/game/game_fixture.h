// A running engine with the game's types registered; the suite's main resets every piece of
// process-wide state around each test (TestSupport::ProcessStateReset), so game tests never
// depend on their order. Level data for tests lives in tests/fixtures/game.
#pragma once

#include "engine/log.h"
#include "engine/world.h"
#include "game/game_components.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace GameTest {

inline std::string FixtureDir() { return std::string(ORVO_FIXTURE_DIR) + "/game"; }

class GameFixture : public ::testing::Test {
 protected:
  explicit GameFixture(std::string assetRoot = FixtureDir()) : assetRoot_(std::move(assetRoot)) {
    Orvo::RegisterGameComponents();
    world_ = std::make_unique<Engine::World>(Engine::WorldSettings{.assetRoot = assetRoot_});
  }
  ~GameFixture() override { world_.reset(); }

  Engine::World& world() { return *world_; }
  // A fresh process and world, for tests that walk through several set-ups.
  void RestartWorld(uint32_t seed = 1) {
    world_.reset();
    Orvo::ResetProcessState();
    world_ = std::make_unique<Engine::World>(
        Engine::WorldSettings{.assetRoot = assetRoot_, .seed = seed});
  }

  Engine::LogCapture log_;
  std::string assetRoot_;
  std::unique_ptr<Engine::World> world_;
};

}  // namespace GameTest
