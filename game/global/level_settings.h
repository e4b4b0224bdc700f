// The level catalogue: one record per level, in order, loaded from "settings/level_settings".
//   1. LevelSettings::Instance()->GetLevelInfo(index);   // nullptr for a missing level
//   2. LevelSettings::Instance()->LevelCount();
#pragma once

#include "core/singleton/i_singleton_provider.h"
#include "core/singleton/scriptable_singleton.h"
#include "game/global/level_info.h"

#include <vector>

namespace Orvo::Global {

class LevelSettings;

// Loads the catalogue asset; there is no fallback when it is missing.
class LevelSettingsProvider : public Kest::Core::Singleton::ISingletonProvider<LevelSettings> {
 public:
  LevelSettings* ProvideSingleton() override;
};

class LevelSettings
    : public Kest::Core::Singleton::ScriptableSingleton<LevelSettings, LevelSettingsProvider> {
 public:
  static constexpr const char* RESOURCE_PATH = "settings/level_settings";

  std::vector<LevelInfo> levelInfos;

  int LevelCount() const { return static_cast<int>(levelInfos.size()); }
  // Levels 0 to 3 in order, then the third and fourth records in turn without end. An index
  // that maps past the end of a short catalogue is a missing level: an error, and nullptr.
  const LevelInfo* GetLevelInfo(int index) const;

  void Fields(Engine::FieldVisitor& v) override;
};

}  // namespace Orvo::Global
