/*
 * Feeds catalogue texts to the resource loader and checks how numbers outside their limits are
 * treated. Too many chasers is forgiven: the count is lowered to the cap with a warning. Other
 * numbers out of range refuse the whole catalogue, with an error that names the record and the
 * field. Both tests go through Load, which keeps the latest asset and error in the fixture.
 */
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
    // On failure asset_ keeps its earlier value, so only the returned null tells the caller that
    // this text was refused.
    if (!Engine::LoadResourceText(world(), text, "level_settings.json", store_, out, error_))
      return nullptr;
    // The fixture owns the asset; the returned pointer is valid until the next successful Load or
    // the end of the test.
    asset_ = std::move(out.asset);
    return dynamic_cast<Orvo::Global::LevelSettings*>(asset_.get());
  }
  // Declared before asset_, so it is destroyed after it.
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
  // Only the first and the third record are lowered; the second sits exactly on the cap and gives
  // no warning.
  EXPECT_EQ(log_.Count(Engine::LogLevel::Warning), 2);
  EXPECT_TRUE(
      log_.Contains(Engine::LogLevel::Warning, "chaserCount [2000000000] of level [a] is CAPPED"));
}

// A number out of its range would play wrong much later (a lane of 0 m leaves the autopilot
// idle, a spacing of 3e38 puts chasers at infinity): refused at loading, naming record and field.
struct RangeRow {
  const char* why;
  // Fields left out keep their defaults, so each refused row has a single bad number.
  const char* record;   // the second record; the first is good
  const char* mustSay;  // nullptr: it loads
};

TEST_F(LevelSettingsLoad, ACatalogueNumberOutOfItsRangeIsOneErrorNamingTheRecordAndTheField) {
  // The first two rows pin the limits as allowed values: width 1 to 1000, speed 1 to 100, spacing
  // 0.1 to 10. The chaser count has only its lower limit here, since too high a count is capped
  // and not refused. 3e38 still fits in a float, whose largest value is about 3.4e38, so it is the
  // range that refuses it and not an overflow.
  const RangeRow rows[] = {
      {"the limits themselves",
       R"({"groundWidth": 1, "masterSpeed": 100, "chaserCount": 1, "chaserSpacing": 0.1})",
       nullptr},
      {"the other limits", R"({"groundWidth": 1000, "masterSpeed": 1, "chaserSpacing": 10})",
       nullptr},
      {"no chaser at all", R"({"chaserCount": 0})",
       "field 'levelInfos[1].chaserCount': [0] is out of range: expected a whole number from 1"},
      {"fewer than none", R"({"chaserCount": -5})", "field 'levelInfos[1].chaserCount': [-5]"},
      {"a lane of no width", R"({"groundWidth": 0})",
       "field 'levelInfos[1].groundWidth': [0] is out of range: expected a number from 1 to 1000"},
      {"a lane wider than the world", R"({"groundWidth": 3e38})",
       "field 'levelInfos[1].groundWidth': [3e+38] is out of range"},
      {"a master standing still", R"({"masterSpeed": 0})",
       "field 'levelInfos[1].masterSpeed': [0] is out of range: expected a whole number from 1 to "
       "100"},
      {"a master running backwards", R"({"masterSpeed": -3})",
       "field 'levelInfos[1].masterSpeed': [-3]"},
      {"a master past any sweep", R"({"masterSpeed": 2147483647})",
       "field 'levelInfos[1].masterSpeed': [2147483647] is out of range"},
      {"chasers on one spot", R"({"chaserSpacing": 0})",
       "field 'levelInfos[1].chaserSpacing': [0] is out of range: expected a number from 0.1 to "
       "10"},
      {"chasers at infinity", R"({"chaserSpacing": 3e38})",
       "field 'levelInfos[1].chaserSpacing': [3e+38]"},
      {"chasers at minus infinity", R"({"chaserSpacing": -3e38})",
       "field 'levelInfos[1].chaserSpacing': [-3e+38]"},
  };
  for (const RangeRow& row : rows) {
    SCOPED_TRACE(row.why);
    error_.clear();
    // The empty record in front puts the tested one at index 1, so the expected messages say
    // levelInfos[1] and an error that always named the first record would fail.
    const auto* s =
        Load(std::string(R"({"type": "LevelSettings", "levelInfos": [{}, )") + row.record + "]}");
    if (!row.mustSay) {
      EXPECT_NE(s, nullptr) << error_;
      continue;
    }
    EXPECT_EQ(s, nullptr);
    EXPECT_NE(error_.find("level_settings.json: component 'LevelSettings': "), std::string::npos)
        << error_;
    // Searches for a part of the message, so a row may give only its beginning.
    EXPECT_NE(error_.find(row.mustSay), std::string::npos) << error_;
  }
}

}  // namespace
