// A running engine for one framework test: fixed frame time, a log capture, the framework's
// types registered and every piece of singleton state back at its start.
#pragma once

#include "core/core_components.h"
#include "core/singleton/singleton_statics.h"
#include "engine/log.h"
#include "engine/world.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace CoreTest {

inline std::string FixtureDir() { return std::string(ORVO_FIXTURE_DIR) + "/core"; }

class CoreFixture : public ::testing::Test {
 protected:
  explicit CoreFixture(std::string assetRoot = FixtureDir()) {
    // The previous test's world left its singletons destroyed or quitting.
    Kest::Core::Singleton::SingletonStatics::ResetAll();
    Kest::Core::RegisterCoreComponents();
    world_ =
        std::make_unique<Engine::World>(Engine::WorldSettings{.assetRoot = std::move(assetRoot)});
  }

  Engine::World& world() { return *world_; }

  // Root objects of the running scene.
  int LiveRootCount() const {
    int n = 0;
    for (const Engine::SceneObject* root : world_->Objects().Roots())
      if (root) ++n;
    return n;
  }

  Engine::LogCapture log_;
  std::unique_ptr<Engine::World> world_;
};

}  // namespace CoreTest
