#include "game/global/level_settings.h"

#include "engine/loader.h"
#include "engine/object_store.h"
#include "game/level/role/chaser_group.h"
#include "tests/game/game_fixture.h"

#include <gtest/gtest.h>

namespace {

class LevelSettingsLoad : public GameTest::GameFixture {
 protected:
  // The catalogue read from `text`, or nullptr with the error in `error_`.
  Orvo::Global::LevelSettings* Load(const std::string& text) {
    Engine::LoadedResource out;
    if (!Engine::LoadResourceText(world(), text, "level_settings.json", store_, out, error_))
      return nullptr;
    asset_ = std::move(out.asset);
    return dynamic_cast<Orvo::Global::LevelSettings*>(asset_.get());
  }
  Engine::ObjectStore store_;
  std::unique_ptr<Engine::DataAsset> asset_;
  std::string error_;
};

// The crowd reserves memory for its starting size; a catalogue typo must not ask for gigabytes.
TEST_F(LevelSettingsLoad, AChaserCountPastTheCrowdsCapIsCappedWithAWarning) {
  constexpr int32_t cap = Orvo::Level::Role::ChaserGroup::MAX_CHASER_COUNT;
  const auto* s = Load(R"({"type": "LevelSettings", "levelInfos": [
      {"sceneName": "a", "chaserCount": 2000000000}, {"sceneName": "b", "chaserCount": 100000},
      {"sceneName": "c", "chaserCount": 100001}]})");
  ASSERT_NE(s, nullptr) << error_;
  EXPECT_EQ(s->levelInfos[0].chaserCount, cap);
  EXPECT_EQ(s->levelInfos[1].chaserCount, cap) << "the cap itself is allowed";
  EXPECT_EQ(s->levelInfos[2].chaserCount, cap) << "one past it is not";
  EXPECT_EQ(log_.Count(Engine::LogLevel::Warning), 2);
  EXPECT_TRUE(
      log_.Contains(Engine::LogLevel::Warning, "chaserCount [2000000000] of level [a] is CAPPED"));
}

}  // namespace
