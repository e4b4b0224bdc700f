// A game world on a level data folder of its own, which the test writes, for scenes that hold
// the effects and the SDK bootstrap.
#pragma once

#include "tests/game/game_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace EffectsTest {

class EffectsFixture : public GameTest::GameFixture {
 protected:
  EffectsFixture() : GameFixture(NewRoot()) {}
  ~EffectsFixture() override {
    world_.reset();
    std::filesystem::remove_all(assetRoot_);
  }
  void Write(const std::string& rel, const std::string& text) {
    const std::filesystem::path file = std::filesystem::path(assetRoot_) / rel;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }

 private:
  // An empty folder with the game fixtures' project settings, named after the test.
  static std::string NewRoot() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() /
        ("orvo_effects_" + std::string(test->test_suite_name()) + "_" + test->name());
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "scenes");
    std::filesystem::copy_file(GameTest::FixtureDir() + "/project.json", root / "project.json");
    return root.string();
  }
};

}  // namespace EffectsTest
