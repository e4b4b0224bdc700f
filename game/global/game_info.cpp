/*
 * Finds the record of the current level index and keeps a copy, searching again on request only
 * while none is held.
 */
#include "game/global/game_info.h"

#include "game/global/level_settings.h"

#include "engine/process_state.h"

namespace Orvo::Global {

const LevelInfo* GameInfo::Lookup() {
  // The old copy goes first, so a failed search gives nullptr and not the previous level's record.
  _currLevelInfo.reset();
  if (LevelSettings* settings = LevelSettings::Instance())
    if (const LevelInfo* info = settings->GetLevelInfo(_currLevelIndex)) _currLevelInfo = *info;
  return _currLevelInfo ? &*_currLevelInfo : nullptr;
}

const LevelInfo* GameInfo::CurrLevelInfo() {
  if (_currLevelInfo) return &*_currLevelInfo;
  return Lookup();
}

void GameInfo::SetCurrLevel(int32_t levelIndex) {
  Engine::ProcessState::Register(&GameInfo::ResetProgress);
  _currLevelIndex = levelIndex;
  Lookup();
}

void GameInfo::SwitchNextLevel() { SetCurrLevel(_currLevelIndex + 1); }

}  // namespace Orvo::Global
