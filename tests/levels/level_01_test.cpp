// level_01 as the program plays it: input scripts and the autopilot through `orvo run`'s own
// machinery, checked through the story the run tells.
#include "apps/orvo/run.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "game/game_components.h"
#include "game/game_events.h"
#include "game/level/level_scene.h"
#include "game/level/role/chaser_entity.h"
#include "game/level/role/chaser_group.h"
#include "game/level/role/master.h"
#include "tests/support/digest.h"
#include "tests/support/level_run.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Orvo::GameEventKind;
using Orvo::App::RunResult;

struct VerdictWorld;

class Level01 : public TestSupport::LevelRun {
 protected:
  // Level 1 for at most 60 s of game time, with the autopilot when `input` is empty.
  static RunResult Play(const std::string& input, bool json = false) {
    return LevelRun::Play(1, input, 60, json);
  }
  static int32_t Killed(const RunResult& r) {
    int32_t n = 0;
    for (const auto* t : Of(r, GameEventKind::ChasersKilled)) n += t->event.count;
    return n;
  }
  // The run under the script `input`, the world taken when its verdict is told.
  static VerdictWorld PlayToTheVerdict(const std::string& input);
};

TEST_F(Level01, TakingTheShrinkingSidesBringsASmallCrowdToTheStairsAndWins) {
  const RunResult r = Play("level_01_shrink.json");
  ASSERT_EQ(r.exitCode, 0) << r.story;
  EXPECT_EQ(r.outcome, "win") << r.story;
  const auto doors = Of(r, GameEventKind::DoorPassed);
  ASSERT_EQ(doors.size(), 6u) << r.story;
  EXPECT_EQ(doors[0]->event.countOperator, Orvo::CountOperator::Sub);
  EXPECT_EQ(doors[1]->event.countOperator, Orvo::CountOperator::Sub)
      << "the three-sided door's left";
  EXPECT_EQ(doors[2]->event.countOperator, Orvo::CountOperator::Div);
  EXPECT_EQ(doors[0]->event.before, 24) << "the catalogue's first record";
  // Past the hazards every door grows the crowd: the smaller side keeps it small enough for the
  // stairs, which decide.
  for (size_t i = 3; i < doors.size(); ++i)
    EXPECT_GT(doors[i]->event.after, doors[i]->event.before) << "door " << i << "\n" << r.story;
  bool finale = false;
  for (const auto* t : Of(r, GameEventKind::StageStarted)) finale |= t->event.name == "End";
  EXPECT_TRUE(finale) << "the crowd reaches the stairs\n" << r.story;
  EXPECT_GT(Killed(r), 0) << "doors and hazards took part of the crowd";
  EXPECT_TRUE(Of(r, GameEventKind::ChaserStruck).empty()) << "too few to top the stairs";
  const auto outcome = Of(r, GameEventKind::Outcome);
  const auto buttons = Of(r, GameEventKind::ButtonShown);
  ASSERT_EQ(outcome.size(), 1u);
  ASSERT_EQ(buttons.size(), 1u);
  EXPECT_EQ(buttons[0]->event.name, "next level");
  EXPECT_NEAR(buttons[0]->time - outcome[0]->time, 3.0, 0.02)
      << "the next level is offered 3 s after the win";
  EXPECT_TRUE(Of(r, GameEventKind::MasterDied).empty());
}

TEST_F(Level01, SteeringIntoTheDeadLineKillsTheMasterAndOffersAReplayOneSecondLater) {
  const RunResult r = Play("level_01_dead_line.json");
  ASSERT_EQ(r.exitCode, 0) << r.story;
  EXPECT_EQ(r.outcome, "fail") << r.story;
  const auto died = Of(r, GameEventKind::MasterDied);
  const auto buttons = Of(r, GameEventKind::ButtonShown);
  ASSERT_EQ(died.size(), 1u) << r.story;
  ASSERT_EQ(buttons.size(), 1u) << r.story;
  EXPECT_EQ(buttons[0]->event.name, "replay");
  EXPECT_NEAR(buttons[0]->time - died[0]->time, 1.0, 0.02);
  EXPECT_GT(died[0]->event.after, 0) << "the crowd was still alive: this was the master's death";
}

TEST_F(Level01, TheAutopilotWinsThroughDoorsAndHazards) {
  const RunResult r = Play("");
  ASSERT_EQ(r.exitCode, 0) << r.story;
  EXPECT_EQ(r.outcome, "win") << r.story;
  bool deadLine = false, hammer = false;
  for (const auto* t : Of(r, GameEventKind::ChasersKilled)) {
    deadLine = deadLine || t->event.name == "dead line";
    hammer = hammer || t->event.name == "hammer";
  }
  EXPECT_TRUE(deadLine) << "the crowd is led past the dead line's edge\n" << r.story;
  EXPECT_TRUE(hammer) << "and under the hammer\n" << r.story;
  EXPECT_EQ(Of(r, GameEventKind::HammerReleased).size(), 1u);
}

// A multiply door past the pit at z 112 grows the crowd to hundreds: they fold into rows behind
// the master, and none of them is put down where the crowd has already been, on a hazard it left
// behind.
TEST_F(Level01, ALargeMultiplyDoorLosesNoMemberToAHazardAlreadyPassed) {
  constexpr float kDoorZ = 140.0f;    // past every hazard but the second pit
  constexpr float kPassedZ = 115.0f;  // behind this lie the dead line, the hammer, the first pit
  bool grown = false;
  int32_t grownTo = 0;
  std::vector<bool> alive;
  std::vector<float> diedAt;
  const Engine::ListenerToken token =
      Orvo::GameEvents::OnEvent().AddListener([&](const Orvo::GameEvent& e) {
        const auto* scene = Engine::World::Current().FindObjectOfType<Orvo::Level::LevelScene>();
        Orvo::Level::Role::ChaserGroup* crowd = scene ? scene->ChaserGroup() : nullptr;
        const Orvo::Level::Role::Master* master = scene ? scene->Master() : nullptr;
        if (!crowd || !master || !master->EntityTrans()) return;
        const auto& members = crowd->Entities();
        if (!grown && e.kind == GameEventKind::DoorPassed &&
            master->EntityTrans()->Position().z > kDoorZ - 10.0f) {
          grown = true;
          crowd->Count(Orvo::CountOperator::Mul, 4);
          grownTo = crowd->AliveCount();
          for (const auto& m : members) alive.push_back(m && m->IsAlive());
          return;
        }
        if (!grown || e.kind != GameEventKind::ChasersKilled) return;
        // The end triggers and shrinking doors take the newest members wherever they stand: only
        // a hazard's victims tell where the crowd was lost.
        const bool hazard = e.name == "pit" || e.name == "dead line" || e.name == "hammer";
        for (size_t i = 0; i < alive.size() && i < members.size(); ++i) {
          if (!alive[i] || !members[i] || members[i]->IsAlive()) continue;
          alive[i] = false;
          if (hazard) diedAt.push_back(members[i]->GetTransform().Position().z);
        }
      });
  const RunResult r = Play("level_01_grow.json");
  Orvo::GameEvents::OnEvent().RemoveListener(token);
  ASSERT_EQ(r.exitCode, 0) << r.story;
  ASSERT_TRUE(grown) << "the run never reached the last doors\n" << r.story;
  EXPECT_GT(grownTo, 500) << "rows reaching back past every hazard the crowd has passed";
  for (const float z : diedAt) EXPECT_GT(z, kPassedZ) << "a member died at z " << z;
}

// The digests fold the story's JSON lines (every event, its numbers and the frame it happened
// in), or the bytes of the world at the verdict.
using TestSupport::Digest;

TEST_F(Level01, TheStoryOfAScriptedRunKeepsItsStoredDigest) {
  // Renew only on purpose, after reading the new story: a change here means the game now plays
  // differently for the same input (an update order, a timing, a number of the level).
  constexpr uint64_t kStoredDigest = 0x0ae4a06ac0ba3b40ull;
  const RunResult first = Play("level_01_shrink.json", true);
  Orvo::ResetProcessState();
  const RunResult second = Play("level_01_shrink.json", true);
  EXPECT_EQ(first.story, second.story) << "the same input must tell the same story";
  EXPECT_EQ(Digest(first.story), kStoredDigest)
      << "the story of level_01 under level_01_shrink.json changed. If the change of play is "
         "meant, "
         "check the story below and renew kStoredDigest to 0x"
      << std::hex << Digest(first.story) << "\n"
      << first.story;
}

// The world when the verdict is told: the master's position, then each crowd member's in member
// order (the leader first), then the crowd's living count. `bytes` holds what the digest reads,
// each float's exact bits low byte first; `text` the same for a reader.
struct VerdictWorld {
  bool seen = false;
  std::string bytes;
  std::string text;

  void AddInt(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xffu));
  }
  // A role the engine destroyed is marked gone, so it never reads as one at the origin.
  void AddRole(const std::string& role, const Engine::Transform* t) {
    std::ostringstream line;
    line.precision(9);
    bytes.push_back(t ? '\1' : '\0');
    if (t) {
      const Engine::Vec3 p = t->Position();
      for (int axis = 0; axis < 3; ++axis) AddInt(std::bit_cast<uint32_t>(p[axis]));
      line << role << " (" << p.x << ", " << p.y << ", " << p.z << ")\n";
    } else {
      line << role << " gone\n";
    }
    text += line.str();
  }
};

VerdictWorld WorldOf(const Engine::World& world) {
  VerdictWorld w;
  w.seen = true;
  const auto* scene = world.FindObjectOfType<Orvo::Level::LevelScene>();
  const Orvo::Level::Role::Master* master = scene ? scene->Master() : nullptr;
  const Orvo::Level::Role::ChaserGroup* crowd = scene ? scene->ChaserGroup() : nullptr;
  w.AddRole("master", master ? master->EntityTrans() : nullptr);
  if (crowd) {
    for (size_t i = 0; i < crowd->Entities().size(); ++i) {
      const Orvo::Level::Role::ChaserEntity* member = crowd->Entities()[i].Get();
      w.AddRole("chaser " + std::to_string(i), member ? &member->GetTransform() : nullptr);
    }
  }
  const int32_t alive = crowd ? crowd->AliveCount() : -1;
  w.AddInt(static_cast<uint32_t>(alive));
  w.text += "alive " + std::to_string(alive) + "\n";
  return w;
}

VerdictWorld Level01::PlayToTheVerdict(const std::string& input) {
  VerdictWorld w;
  const Engine::ListenerToken token =
      Orvo::GameEvents::OnEvent().AddListener([&w](const Orvo::GameEvent& e) {
        if (e.kind == GameEventKind::Outcome && !w.seen) w = WorldOf(Engine::World::Current());
      });
  const RunResult r = Play(input);
  Orvo::GameEvents::OnEvent().RemoveListener(token);
  EXPECT_EQ(r.exitCode, 0) << r.story;
  return w;
}

TEST_F(Level01, TheWorldAtTheVerdictOfAScriptedRunKeepsItsStoredDigest) {
  // Beside the story's digest: a drift of positions that changes no event shows here. Renew only
  // on purpose, after reading the new positions.
  constexpr uint64_t kStoredWorldDigest = 0x2b22262f7c31bb61ull;
  const VerdictWorld first = PlayToTheVerdict("level_01_shrink.json");
  Orvo::ResetProcessState();
  const VerdictWorld second = PlayToTheVerdict("level_01_shrink.json");
  ASSERT_TRUE(first.seen) << "the run told no verdict";
  EXPECT_EQ(first.bytes, second.bytes) << "the same input must leave the same world, to the bit:\n"
                                       << first.text << "and then\n"
                                       << second.text;
  EXPECT_EQ(Digest(first.bytes), kStoredWorldDigest)
      << "the world of level_01 at the verdict under level_01_shrink.json changed. If the change "
         "of "
         "play is meant, check the roles below and renew kStoredWorldDigest to 0x"
      << std::hex << Digest(first.bytes) << "\n"
      << first.text;
}

}  // namespace
