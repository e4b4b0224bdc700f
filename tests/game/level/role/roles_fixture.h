// A level scene with probe stages, the crowd and the master built from the templates under
// tests/fixtures/game/resources/roles, and probe owners that record what bodies report.
#pragma once

#include "engine/animator.h"
#include "engine/navigation.h"
#include "engine/physics.h"
#include "engine/project_settings.h"
#include "engine/resources.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "engine/ui_widgets.h"
#include "engine/world.h"
#include "game/global/game_info.h"
#include "game/global/level_settings.h"
#include "game/level/level_scene.h"
#include "game/level/role/chaser_entity.h"
#include "game/level/role/chaser_group.h"
#include "game/level/role/master.h"
#include "game/level/role/master_entity.h"
#include "game/level/stage/end_stairs_stage.h"
#include "game/level/stage/play_stage.h"
#include "game/level/stage/six_pyramid_constructor.h"
#include "game/level/stage/stage.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_show_dis_count_effect.h"
#include "tests/game/game_fixture.h"

#include <functional>
#include <string>
#include <vector>

namespace RoleTest {

using Orvo::CountOperator;
using Orvo::Level::LevelScene;
using Orvo::Level::Role::ChaserEntity;
using Orvo::Level::Role::ChaserGroup;
using Orvo::Level::Role::IChaserGroup;
using Orvo::Level::Role::IMaster;
using Orvo::Level::Role::Master;
using Orvo::Level::Role::MasterEntity;

// A running stage that only records what the level scene asks of it.
class ProbePlayStage : public Orvo::Level::Stage::PlayStage {
 public:
  void PlayStart() override { ++starts; }
  void StartRoleMotion() override {}
  void StopRoleMotion() override { ++stops; }
  void MoveRole(float) override {}
  void MasterWin(std::function<void()>) override { ++wins; }
  int starts = 0;
  int stops = 0;
  int wins = 0;
};

class ProbeEndStage : public Orvo::Level::Stage::Stage {
 public:
  Orvo::Level::Stage::StageId StageId() const override { return Orvo::Level::Stage::StageId::End; }
  void PlayStart() override { ++starts; }
  int starts = 0;
};

// An owner for a lone chaser: counts reports and notes the body's state while it reports.
class ProbeGroup : public Engine::Component, public IChaserGroup {
 public:
  void OnEntityDead() override {
    ++dead;
    if (watched) {
      aliveWhileReported = watched->IsAlive();
      physicsOnWhileReported = watched->Collider() && watched->Collider()->IsEnabled();
      modelShownWhileReported =
          watched->Animator() && watched->Animator()->GetSceneObject().IsActiveSelf();
    }
  }
  void OnEntityAlive() override { ++alive; }
  void Count(CountOperator, int32_t) override {}
  void FollowStart(Engine::Transform&) override {}
  void FollowEnd() override {}

  ChaserEntity* watched = nullptr;
  int dead = 0;
  int alive = 0;
  bool aliveWhileReported = false;
  bool physicsOnWhileReported = true;
  bool modelShownWhileReported = false;
};

class ProbeMaster : public Engine::Component, public IMaster {
 public:
  void OnEntityDead() override { ++dead; }
  void OnEntityReachedEndLine() override { ++reachedEndLine; }
  Engine::Transform* EntityTrans() const override { return nullptr; }
  void Idle() override {}
  void Run(bool) override {}
  void Move(float) override {}
  void Win() override {}
  void Fail() override {}
  int dead = 0;
  int reachedEndLine = 0;
};

class RolesFixture : public GameTest::GameFixture {
 protected:
  // A fresh engine and process state, for tests that walk through several set-ups.
  void RestartWorld() {
    GameFixture::RestartWorld();
    scene_ = nullptr;
    play_ = nullptr;
    end_ = nullptr;
  }

  // The running level's record; set before anything reads the level.
  void UseLevel(const Orvo::Global::LevelInfo& info) {
    Orvo::Global::LevelSettings::Instance()->levelInfos.assign(1, info);
    Orvo::Global::GameInfo().SetCurrLevel(0);
  }
  void UseNoLevel() {
    Orvo::Global::LevelSettings::Instance()->levelInfos.clear();
    Orvo::Global::GameInfo().SetCurrLevel(0);
  }
  static Orvo::Global::LevelInfo Level(int32_t chaserCount, float groundWidth = 10,
                                       int32_t masterSpeed = 10, float chaserSpacing = 1) {
    Orvo::Global::LevelInfo info;
    info.chaserCount = chaserCount;
    info.groundWidth = groundWidth;
    info.masterSpeed = masterSpeed;
    info.chaserSpacing = chaserSpacing;
    return info;
  }

  // The level scene with a probe running stage (started by the first frame) and a probe finale.
  LevelScene& MakeLevelScene() {
    Engine::SceneObject& o = world().CreateObject("LevelScene");
    scene_ = o.AddComponent<LevelScene>();
    play_ = o.AddComponent<ProbePlayStage>();
    end_ = o.AddComponent<ProbeEndStage>();
    return *scene_;
  }

  // The crowd's object with its leader (a copy of the template placed under it, as in a level).
  ChaserGroup& MakeGroup(const char* prefab = "roles/chaser") {
    Engine::SceneObject& o = world().CreateObject("ChaserGroup");
    o.SetActive(false);
    auto* group = o.AddComponent<ChaserGroup>();
    ChaserEntity* prototype = Engine::Resources::Load<ChaserEntity>(prefab);
    group->soldierEntityPrefab = prototype;
    group->bossEntity = Engine::Instantiate(*prototype, &o.GetTransform(), false);
    o.SetActive(true);
    return *group;
  }

  // A count panel with its label, given to the group before it is created.
  ChaserGroup& MakeGroupWithPanel(Engine::SceneObject*& panel, Engine::Text*& label) {
    Engine::SceneObject& o = world().CreateObject("ChaserGroup");
    o.SetActive(false);
    auto* group = o.AddComponent<ChaserGroup>();
    ChaserEntity* prototype = Engine::Resources::Load<ChaserEntity>("roles/chaser");
    group->soldierEntityPrefab = prototype;
    group->bossEntity = Engine::Instantiate(*prototype, &o.GetTransform(), false);
    panel = &world().CreateObject("CountPanel");
    label = panel->AddComponent<Engine::Text>();
    group->countPanel = panel;
    group->countText = label;
    o.SetActive(true);
    return *group;
  }

  // Spawns the starting crowd one per frame and waits for the end action.
  void SpawnAll(ChaserGroup& group) {
    bool done = false;
    group.SpawnSoldiers(0.0f, [&done] { done = true; });
    for (int i = 0; i < 100000 && !done; ++i) world().RunFrame();
    ASSERT_TRUE(done);
  }

  // A lone chaser from the template, owned by a probe.
  ChaserEntity& MakeChaser(ProbeGroup*& owner, const char* prefab = "roles/chaser") {
    owner = world().CreateObject("ProbeGroup").AddComponent<ProbeGroup>();
    ChaserEntity* chaser = Engine::Instantiate(*Engine::Resources::Load<ChaserEntity>(prefab));
    chaser->Init(owner);
    owner->watched = chaser;
    return *chaser;
  }

  // The stairs finale with one pyramid; roles find it by type when their walk begins.
  SixPyramidConstructor& MakeStairs(Engine::Vec3 pyramidAt) {
    Engine::SceneObject& o = world().CreateObject("Stairs");
    auto* stairs = o.AddComponent<EndStairsStage>();
    Engine::SceneObject& p = world().CreateObject("Pyramid");
    p.GetTransform().SetPosition(pyramidAt);
    auto* pyramid = p.AddComponent<SixPyramidConstructor>();
    stairs->m_sixPyramidConstrucors.emplace_back(pyramid);
    return *pyramid;
  }

  // The heads-up display, which becomes UI_Controller::Instance().
  UI_Controller& MakeHud() {
    return *Engine::Instantiate(*Engine::Resources::Load<UI_Controller>("roles/hud"));
  }
  // Texts of the praise pop-ups on screen now.
  std::vector<std::string> PraiseTexts() {
    std::vector<std::string> out;
    for (UI_ShowDisCountEffect* fx : world().FindObjectsOfType<UI_ShowDisCountEffect>())
      out.push_back(fx->m_text->text);
    return out;
  }

  Master& MakeMaster() {
    return *Engine::Instantiate(*Engine::Resources::Load<Master>("roles/master"));
  }

  // A trigger volume on a layer (by name), optionally tagged.
  Engine::SceneObject& MakeVolume(const char* layer, Engine::Vec3 at, std::string tag = "Untagged",
                                  Engine::Vec3 size = Engine::Vec3(4, 4, 1)) {
    Engine::SceneObject& o = world().CreateObject(std::string("Volume_") + layer);
    o.SetLayer(world().Project().LayerFromName(layer));
    o.SetTag(std::move(tag));
    o.GetTransform().SetPosition(at);
    auto* box = o.AddComponent<Engine::BoxCollider>();
    box->isTrigger = true;
    box->size = size;
    return o;
  }

  static float Speed(ChaserEntity& c) { return c.Animator()->GetFloat("speed"); }
  static bool ModelShown(ChaserEntity& c) { return c.Animator()->GetSceneObject().IsActiveSelf(); }

  // Active root objects named `name` (the floor splats left by deaths).
  int CountActiveRoots(const std::string& name) {
    int n = 0;
    std::vector<Engine::SceneObject*> all;
    Engine::detail::CollectInOrder(world().Objects(), true, all);
    for (Engine::SceneObject* o : all)
      if (o->Name() == name && !o->GetTransform().Parent()) ++n;
    return n;
  }

  LevelScene* scene_ = nullptr;
  ProbePlayStage* play_ = nullptr;
  ProbeEndStage* end_ = nullptr;
};

}  // namespace RoleTest
