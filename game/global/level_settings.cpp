/*
 * Maps a level number that may grow without end onto a record of the loaded catalogue, logging an
 * error when none fits.
 */
#include "game/global/level_settings.h"

#include "engine/field_visitor.h"
#include "engine/log.h"
#include "engine/resources.h"

namespace Orvo::Global {

LevelSettings* LevelSettingsProvider::ProvideSingleton() {
  return Engine::Resources::Load<LevelSettings>(LevelSettings::RESOURCE_PATH);
}

const LevelInfo* LevelSettings::GetLevelInfo(int index) const {
  // Index 4 gives 2 + 0 = 2 and 5 gives 2 + 1 = 3; a negative index passes through unchanged for
  // the check below.
  const int position = index < 4 ? index : 2 + index % 2;
  if (position < 0 || position >= LevelCount()) {
    Engine::Log::Error(
        "LevelSettings->GetLevelInfo: level index [{0}] has NO record, the catalogue holds [{1}] "
        "levels",
        index, LevelCount());
    return nullptr;
  }
  return &levelInfos[static_cast<size_t>(position)];
}

void LevelSettings::Fields(Engine::FieldVisitor& v) { v.Field("levelInfos", levelInfos); }

}  // namespace Orvo::Global
