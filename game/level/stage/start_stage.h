// The level's opening: a camera riding a dolly cart looks at the master standing turned away,
// then at the crowd while it is spawned, then rides to the end of its track; then the stage
// reports its end and the running stage takes over.
//   1. level data: StartStage {dollyCartCVC, cameraMoveSpeed, director} on a cart whose object
//      carries the opening's VirtualCamera.
//   2. levelScene plays it: PlayStart() starts the opening routine.
//   3. timeline signals call OnTimelineEnd("Chase"): the director pauses at the current step.
// A piece of level data that is missing is reported once per opening and its part is skipped;
// the opening still ends.
#pragma once

#include "engine/enum_names.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "game/level/stage/stage.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Engine {
class DollyCart;
class VirtualCamera;
class TimelineDirector;
}  // namespace Engine

namespace Orvo::Level::Role {
class Master;
class ChaserGroup;
}  // namespace Orvo::Level::Role

namespace Orvo::Level::Stage {

class StartStage : public Stage {
 public:
  enum class PlayStep : int32_t { None = 0, Start = 1, Chase = 2, Run = 3 };

  float chaserSpawnInterval = 0.08f;  // seconds between two chasers spawned, >= 0
  Engine::Ref<Engine::DollyCart> dollyCartCVC;
  // Track units (0..1) per second during the Run step, > 0. Level data sets it; the default
  // rides the whole track in 4 seconds.
  float cameraMoveSpeed = 0.25f;
  // Replaced at the Start step by the virtual camera on the cart's object.
  Engine::Ref<Engine::VirtualCamera> cvc;
  // Only paused here, never played or resumed.
  Engine::Ref<Engine::TimelineDirector> director;

  ::Orvo::Level::Stage::StageId StageId() const override {
    return ::Orvo::Level::Stage::StageId::Start;
  }
  void PlayStart() override;
  // A timeline signal naming a step: pauses the director when it names the current one.
  void OnTimelineEnd(const std::string& playStep);

  PlayStep CurrentPlayStep() const { return _playStep; }
  void Fields(Engine::FieldVisitor& v) override;

 private:
  // Level data the opening reports as missing, once each.
  enum Piece : uint8_t { kCart = 1, kCvc = 2, kMaster = 4, kChaserGroup = 8, kDirector = 16 };

  Engine::Routine PlayAsync();
  Engine::Routine PlayStartStepAsync();
  Engine::Routine PlayChaseStepAsync();
  Engine::Routine PlayRunStepAsync();

  // Each returns nullptr after reporting the missing piece (the first time) for `operation`.
  Engine::DollyCart* Cart(std::string_view operation);
  Role::Master* LevelMaster(std::string_view operation);
  Role::ChaserGroup* LevelChaserGroup(std::string_view operation);
  bool FirstReport(Piece piece);

  PlayStep _playStep = PlayStep::None;
  uint8_t _reported = 0;
};

}  // namespace Orvo::Level::Stage

// The timeline's signals name the play step they end.
ENGINE_ENUM_NAMES(Orvo::Level::Stage::StartStage::PlayStep, {"None", None}, {"Start", Start},
                  {"Chase", Chase}, {"Run", Run});
