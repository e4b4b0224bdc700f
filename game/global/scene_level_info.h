// A level scene's own record: a level kept outside the catalogue (one `orvo gen` wrote, played
// with `orvo run --scene-file`) carries its lane width, speed and crowd here, and they stand in
// for the catalogue's record from the scene's creation on.
//   1. { "id": "level_info", "components": [ { "type": "SceneLevelInfo",
//        "levelInfo": { "groundWidth": 9, "masterSpeed": 12, "chaserCount": 18,
//                       "chaserSpacing": 0.9 } } ] }
//   2. CurrentLevelInfo()->groundWidth;   // 9 while the scene runs
#pragma once

#include "engine/component.h"
#include "game/global/level_info.h"

namespace Orvo::Global {

class SceneLevelInfo : public Engine::Component {
 public:
  // Before the level scene, so every object of the scene reads this record.
  static constexpr int kExecutionOrder = -1001;

  // Its sceneName is the running scene's, whatever the data says: the replay button reloads it.
  LevelInfo levelInfo;

  void Fields(Engine::FieldVisitor& v) override;
  void OnCreate() override;
};

}  // namespace Orvo::Global
