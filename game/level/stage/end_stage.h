// The climb-stack-chase finale, in four steps paced by the level's timeline: the master and the
// crowd ride their guide bees (Start), the master climbs the stairs (Climb), the survivors stack
// a pyramid on the platform that the chaser bee carries to the stairs (Stack), and the pyramid
// unfolds up the stairs a row per step (Chase). A pyramid as high as the stairs have steps
// strikes the master down; a lower one leaves the master the winner.
//   1. level data: EndStage {director, platform, stair, masterBee, chaserBee}; the timeline's
//      signals call OnTimelineEnd("Start"), ("Climb"), ("Stack"), ("Chase") at the ends of
//      their sections.
//   2. the level scene plays it when the master reaches the end of the lane.
#pragma once

#include "engine/enum_names.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "game/level/stage/stage.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class SceneObject;
class TimelineDirector;
}  // namespace Engine

namespace Level::Stage {
class EndPlatform;
class GuideBee;
}  // namespace Level::Stage

namespace Orvo {
class EndStair;
}

namespace Orvo::Level::Role {
class ChaserEntity;
class ChaserGroup;
}  // namespace Orvo::Level::Role

namespace Orvo::Level::Stage {

class EndStage : public Stage {
 public:
  enum class PlayStep : int32_t { None = 0, Start = 1, Climb = 2, Stack = 3, Chase = 4 };
  using Rows = std::vector<Engine::SceneObject*>;

  float stackStepTime = 0.1f;  // s, one stacking tween on the platform
  float chaseStepTime = 0.3f;  // s, one row's glide onto its stair step
  Engine::Ref<Engine::TimelineDirector> director;
  Engine::Ref<::Level::Stage::EndPlatform> platform;
  Engine::Ref<::Orvo::EndStair> stair;
  Engine::Ref<::Level::Stage::GuideBee> masterBee;
  Engine::Ref<::Level::Stage::GuideBee> chaserBee;
  float closeInTime = 3.0f;  // s, the roles' glide onto their bees

  ::Orvo::Level::Stage::StageId StageId() const override {
    return ::Orvo::Level::Stage::StageId::End;
  }
  void PlayStart() override;
  // A timeline signal naming a step: pauses the director when it names the current one.
  void OnTimelineEnd(const std::string& playStep);
  bool IsTimelinePlaying() const;
  // From where it was paused, or (resume false) from the start.
  void TimelinePlay(bool resume);

  PlayStep CurrentPlayStep() const { return _playStep; }
  // The chasers on a row's direct children, in child order; the next row's root is skipped.
  static std::vector<Role::ChaserEntity*> GetLayerChasers(Engine::SceneObject* layerRoot);

  void Fields(Engine::FieldVisitor& v) override;

 private:
  enum Piece : uint8_t {
    kDirector = 1,
    kPlatform = 2,
    kStair = 4,
    kMasterBee = 8,
    kChaserBee = 16,
    kRoles = 32
  };

  Engine::Routine PlayAsync();
  Engine::Routine PlayStartStepAsync();
  Engine::Routine PlayClimbStepAsync();
  Engine::Routine PlayStackStepAsync(std::function<void(Rows)> endAction);
  Engine::Routine PlayChaseStepAsync(Rows stackRoots);
  Engine::Routine WaitTimeline();
  void RolesFollowBee();
  void ChasersStackPyramid(Role::ChaserGroup& chaserGroup, float stepTime,
                           std::function<void(Rows)> endAction);
  void ChaserRootMoveToStairStep(Engine::SceneObject& chaserRoot, int32_t step, float moveTime,
                                 std::function<void()> endAction);
  // Reports a missing piece of level data once per finale; true the first time.
  bool FirstReport(Piece piece);

  PlayStep _playStep = PlayStep::None;
  uint8_t _reported = 0;
};

}  // namespace Orvo::Level::Stage

// The timeline's signals name the play step they end.
ENGINE_ENUM_NAMES(Orvo::Level::Stage::EndStage::PlayStep, {"None", None}, {"Start", Start},
                  {"Climb", Climb}, {"Stack", Stack}, {"Chase", Chase});
