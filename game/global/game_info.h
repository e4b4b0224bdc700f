// The player's progress: the current level index, shared by the whole process, and its record.
#pragma once

#include "game/global/level_info.h"

#include <cstdint>
#include <optional>

namespace Orvo::Global {

class GameInfo {
 public:
  // The current level's record, looked up on first use; nullptr for a missing level.
  const LevelInfo* CurrLevelInfo();
  void SetCurrLevel(int32_t levelIndex);
  int32_t GetCurrLevelIndex() const { return _currLevelIndex; }
  void SwitchNextLevel();
  // A scene's own record (SceneLevelInfo) in place of the catalogue's, until the level changes.
  void UseLevelInfo(const LevelInfo& info) { _currLevelInfo = info; }

  // Back to the start of a process, for tests.
  static void ResetProgress() { _currLevelIndex = 0; }

 private:
  const LevelInfo* Lookup();
  inline static int32_t _currLevelIndex = 0;
  // A copy, so the record outlives a catalogue asset that is reloaded.
  std::optional<LevelInfo> _currLevelInfo;
};

}  // namespace Orvo::Global
