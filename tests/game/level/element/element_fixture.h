// Level elements placed from the templates under tests/fixtures/game/resources/elements, in a
// level with the roles fixture's level scene, a crowd of bare members (counted, never touching
// anything) and the master with physics on; plus the game's story as it is told.
#pragma once

#include "engine/physics.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "game/game_events.h"
#include "game/level/element/count_door.h"
#include "game/level/element/dead_line.h"
#include "game/level/element/element_trigger.h"
#include "game/level/element/end_line.h"
#include "game/level/element/hammer.h"
#include "tests/game/level/role/roles_fixture.h"
#include "tests/support/event_recorder.h"

#include <vector>

namespace ElementTest {

using Engine::Vec3;
using Orvo::CountOperator;
using Orvo::GameEvent;
using Orvo::GameEventKind;
using Orvo::Level::Element::CountDoor;
using Orvo::Level::Element::DeadLine;
using Orvo::Level::Element::ElementTrigger;
using Orvo::Level::Element::EndLine;
using Orvo::Level::Element::Hammer;
using Orvo::Level::Element::InteractionType;
using Orvo::Level::Role::ChaserEntity;

class ElementFixture : public RoleTest::RolesFixture {
 protected:
  // A level whose crowd counts `chasers` and whose master stands at the origin, physics on.
  // The bare members have no collider; "roles/chaser" members do, with physics off.
  void MakeLevel(int32_t chasers, const char* member = "roles/bare_chaser") {
    UseLevel(Level(1));
    MakeLevelScene();
    master_ = &MakeMaster();
    body_ = master_->entity.Get();
    group_ = &MakeGroup(member);
    if (chasers > 1) group_->Count(CountOperator::Add, chasers - 1);
    world().RunFrame();
    body_->EnablePhysics();
    told_.Clear();
  }

  // A copy of an element template, its root at `at`.
  template <class T>
  T& Place(const char* path, Vec3 at) {
    T* element = Engine::Instantiate(*Engine::Resources::Load<T>(path));
    element->GetTransform().SetPosition(at);
    return *element;
  }

  // A chaser of its own (not in the crowd) with physics on, at `at`.
  ChaserEntity& MakeRunner(Vec3 at) {
    ChaserEntity& chaser = MakeChaser(runnerOwner_);
    chaser.EnablePhysics();
    chaser.GetTransform().SetPosition(at);
    return chaser;
  }

  // Moves a role and runs one frame long enough for a physics step to see it.
  void MoveTo(Engine::Component& role, Vec3 at) {
    role.GetTransform().SetPosition(at);
    world().RunFrame(0.02f);
  }
  void MoveMaster(Vec3 at) { MoveTo(*master_, at); }

  // Frames of 0.01 s until game time `t`.
  void RunUntil(double t) {
    while (world().Now() + 1e-6 < t) world().RunFrame(0.01f);
  }

  static Engine::Material& SideMaterial(CountDoor& door, size_t side) {
    return door.interactions.at(side).trigger->GetComponent<Engine::MeshRenderer>()->OwnMaterial();
  }

  static constexpr Engine::Rgba kWhite{1, 1, 1, 1};

  RoleTest::Master* master_ = nullptr;
  RoleTest::MasterEntity* body_ = nullptr;
  RoleTest::ChaserGroup* group_ = nullptr;
  RoleTest::ProbeGroup* runnerOwner_ = nullptr;
  // The story from the end of MakeLevel; it stops listening before the world is torn down.
  TestSupport::EventRecorder told_;
};

}  // namespace ElementTest
