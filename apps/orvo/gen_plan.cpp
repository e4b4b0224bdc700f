#include "apps/orvo/gen_plan.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Orvo::App {
namespace {

using Kind = PlanElement::Kind;

// splitmix64: small, fast, and the same numbers on every machine and library, which the
// standard distributions are not.
class SeededRandom {
 public:
  explicit SeededRandom(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // lo..hi, both included.
  int32_t Between(int32_t lo, int32_t hi) {
    return lo + static_cast<int32_t>(Next() % static_cast<uint64_t>(hi - lo + 1));
  }
  bool OneIn(int n) { return Next() % static_cast<uint64_t>(n) == 0; }
  template <class T>
  void Shuffle(std::vector<T>& v) {
    for (size_t i = v.size(); i > 1; --i) std::swap(v[i - 1], v[Next() % i]);
  }

 private:
  uint64_t state_;
};

// The share of a crowd a hazard is expected to take when the autopilot leads the crowd into
// it, as played with crowds of 15 to 120: a dead line beside the master's way a third or more,
// a hammer over half the lane about half, a pit on the lane's edge a quarter to a half. A crowd
// that has all of it under a hazard (a whole-lane hammer, a pit in the middle) dies to the
// last chaser, so the hazards stand where only part of it can reach.
float KillShare(Kind kind, float laneWidth) {
  switch (kind) {
    // A narrower lane leaves the crowd less room beside the line.
    case Kind::DeadLine: return 0.35f + 0.1f * std::max(0.0f, 10.0f - laneWidth);
    case Kind::Hammer: return 0.55f;
    case Kind::Pit: return 0.45f;
    default: return 0.0f;
  }
}

// Chasers an end trigger takes: a tenth of the crowd at the first one, plus one, at least ten,
// and as many at every later one.
int32_t EndTriggerBatch(int32_t crowd) {
  return std::max(10, static_cast<int32_t>(static_cast<float>(crowd) / 10.0f + 1.0f));
}

int32_t After(const PlanSide& side, int32_t crowd) {
  return std::max(0, CountAfter(side.countOperator, crowd, side.countValue).value_or(crowd));
}

struct Crowds {
  int32_t small = 0;  // the autopilot's: the side that leaves the fewest
  int32_t large = 0;  // the greedy player's: the side that leaves the most
};

Crowds Through(const std::vector<PlanSide>& sides, Crowds in) {
  Crowds out{std::numeric_limits<int32_t>::max(), 0};
  for (const PlanSide& side : sides) {
    out.small = std::min(out.small, After(side, in.small));
    out.large = std::max(out.large, After(side, in.large));
  }
  return out;
}

// What a door does to the crowd, before its values are drawn.
enum class Shape {
  ShrinkOrGrow,  // two sides: a - beside a + or x
  BothGrow,      // two sides that both grow: the lesser gain is the way to win
  Three,         // three sides: a / beside a + and an x
  Single,        // one side: everyone goes through it
};

PlanSide Shrink(SeededRandom& r, bool divide) {
  return divide ? PlanSide{CountOperator::Div, r.Between(2, 3)}
                : PlanSide{CountOperator::Sub, r.Between(3, 9)};
}
PlanSide Grow(SeededRandom& r, bool multiply) {
  return multiply ? PlanSide{CountOperator::Mul, r.Between(2, 3)}
                  : PlanSide{CountOperator::Add, r.Between(4, 16)};
}

std::vector<PlanSide> DrawSides(SeededRandom& r, Shape shape) {
  std::vector<PlanSide> sides;
  switch (shape) {
    case Shape::ShrinkOrGrow: sides = {Shrink(r, false), Grow(r, r.OneIn(2))}; break;
    case Shape::BothGrow: sides = {Grow(r, false), Grow(r, true)}; break;
    case Shape::Three: sides = {Shrink(r, true), Grow(r, false), Grow(r, true)}; break;
    case Shape::Single:
      sides = {r.OneIn(2) ? Grow(r, false) : PlanSide{CountOperator::Mul, 2}};
      break;
  }
  r.Shuffle(sides);
  return sides;
}

// How far `v` lies outside [lo, hi].
int64_t Outside(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo - v : v > hi ? v - hi : 0; }

constexpr int32_t kLargestCrowd = 240;  // the greedy crowd is held below this: plays stay quick
constexpr int kDraws = 40;              // value draws per door, the best kept

struct Aim {
  int32_t smallLo, smallHi;  // where the autopilot's crowd should land
  int32_t largeLo;           // and the greedy player's at least
};

// The sides of a door of one of `shapes`, drawn `kDraws` times, keeping those that land the
// crowds nearest `aim`; `shape` tells which shape they are.
std::vector<PlanSide> BestSides(SeededRandom& r, const std::vector<Shape>& shapes, Crowds in,
                                const Aim& aim, Shape& shape) {
  std::vector<PlanSide> best;
  int64_t bestMiss = std::numeric_limits<int64_t>::max();
  for (int i = 0; i < kDraws && bestMiss > 0; ++i) {
    const Shape drawn = shapes[r.Next() % shapes.size()];
    std::vector<PlanSide> sides = DrawSides(r, drawn);
    const Crowds out = Through(sides, in);
    const int64_t miss = 4 * Outside(out.small, aim.smallLo, aim.smallHi) +
                         Outside(out.large, aim.largeLo, kLargestCrowd);
    if (miss < bestMiss) {
      bestMiss = miss;
      best = std::move(sides);
      shape = drawn;
    }
  }
  return best;
}

// The hammer template's button, m across the lane: where both players steer for it.
constexpr float kHammerButtonX = -2.0f;

// Which side of `sides` a player takes with `crowd` chasers: the one that leaves the fewest
// (`smallest`) or the most; on a tie the first.
size_t ChosenSide(const std::vector<PlanSide>& sides, int32_t crowd, bool smallest) {
  size_t chosen = 0;
  for (size_t i = 1; i < sides.size(); ++i) {
    const int32_t a = After(sides[i], crowd), b = After(sides[chosen], crowd);
    if (smallest ? a < b : a > b) chosen = i;
  }
  return chosen;
}

// Where a door template's side stands across the lane, m: count_door_1 has its one side in the
// middle, count_door_2 two at -2 and 2, count_door_3 three at -2.667, 0 and 2.667.
float SideX(const std::vector<PlanSide>& sides, size_t side) {
  if (sides.size() == 2) return side == 0 ? -2.0f : 2.0f;
  if (sides.size() == 3) return (static_cast<float>(side) - 1.0f) * 2.667f;
  return 0.0f;
}

Crowds AfterHazard(Kind kind, float laneWidth, Crowds in) {
  const float keep = 1.0f - KillShare(kind, laneWidth);
  return {static_cast<int32_t>(static_cast<float>(in.small) * keep),
          static_cast<int32_t>(static_cast<float>(in.large) * keep)};
}

}  // namespace

std::string_view FinaleName(GenFinale finale) {
  return finale == GenFinale::Climb ? "climb" : "stairs";
}

int32_t LosesFrom(GenFinale finale) {
  return finale == GenFinale::Climb ? kClimbLosesFrom : kStairsLosesFrom;
}

LevelPlan PlanLevel(const GenSettings& settings, int attempt) {
  const int d = std::clamp(settings.difficulty, 1, 5);
  LevelPlan plan;
  plan.settings = settings;
  // The finale is the seed's, whatever the attempt.
  const bool climb = SeededRandom(settings.seed).Next() % 2 == 0;
  plan.finale = settings.finale.value_or(climb ? GenFinale::Climb : GenFinale::Stairs);
  plan.settings.finale = plan.finale;
  SeededRandom r(static_cast<uint64_t>(settings.seed) * 0x100000001B3ull ^
                 static_cast<uint64_t>(d) << 40 ^ static_cast<uint64_t>(attempt) << 48 ^
                 static_cast<uint64_t>(plan.finale) << 56);

  // Harder: a narrower, faster lane, a larger crowd packed closer, a longer run.
  plan.groundWidth = 10.0f - 0.5f * static_cast<float>(d - 1);
  plan.masterSpeed = 9 + d;
  plan.chaserCount = 6 + 4 * d + r.Between(0, 3);
  plan.chaserSpacing = 1.0f - 0.05f * static_cast<float>(d - 1);
  // Opening: 1 s turned away, the cart's approach (0.5 s), the spawning, 0.8 s, the ride in
  // (0.6 s); the spawning gets half a second, in steps of 5 ms, each rounded up to a frame.
  plan.cameraMoveSpeed = 1.25f;
  const float spawnBudget = 0.5f / static_cast<float>(std::max(plan.chaserCount - 1, 1));
  plan.chaserSpawnInterval = std::min(0.08f, std::floor(spawnBudget * 200.0f) / 200.0f);
  const int32_t runSeconds = 20 + (3 * d) / 2 + r.Between(0, 2);
  plan.laneLength = static_cast<float>(5 * ((plan.masterSpeed * runSeconds + 2) / 5));

  // The beats: doors with hazards after each, then the run to the finale: a one-sided door
  // that adds, the end triggers, the last door.
  const int doorCount = 3 + (d >= 3) + (d >= 5);
  const int endTriggers = 1 + (d >= 4);
  // The first gap holds the hammer, while no chaser has died yet (chasers a door revives run
  // up from where they fell, and a head lying on the lane takes every one of them), and a pit on
  // the right, which leads both players away from the head's half. The other hazards share the
  // later gaps, dead lines first in theirs: what follows a dead line decides where it may stand
  // (below).
  std::vector<Kind> hazards = {Kind::DeadLine};
  for (int i = 3; i < 2 + d; ++i) hazards.push_back(r.OneIn(2) ? Kind::Pit : Kind::DeadLine);
  r.Shuffle(hazards);
  std::vector<Kind> beats = {Kind::Door, Kind::Hammer, Kind::Pit};
  {
    size_t h = 0;
    for (int i = 1; i < doorCount; ++i) {
      beats.push_back(Kind::Door);
      const size_t gapsLeft = static_cast<size_t>(doorCount - i);
      const size_t take = (hazards.size() - h + gapsLeft - 1) / gapsLeft;
      const size_t from = beats.size();
      for (size_t k = 0; k < take && h < hazards.size(); ++k) beats.push_back(hazards[h++]);
      std::stable_partition(beats.begin() + static_cast<std::ptrdiff_t>(from), beats.end(),
                            [](Kind k) { return k == Kind::DeadLine; });
    }
  }

  const float first = 25.0f;
  const float finalDoor = plan.laneLength - 14.0f;
  const float firstEndTrigger = finalDoor - 10.0f * static_cast<float>(endTriggers) - 2.0f;
  const float addingDoor = firstEndTrigger - 12.0f;
  const float lastBeat = addingDoor - 20.0f;
  const float gap = (lastBeat - first) / static_cast<float>(beats.size() - 1);

  Crowds crowds{plan.chaserCount, plan.chaserCount};
  // Every kind of door, and so every operator: the two-sided one that shrinks subtracts, the
  // last door divides. Each is drawn until it has been placed once, and the doors left take the
  // kinds still missing.
  std::vector<Shape> missing = {Shape::ShrinkOrGrow, Shape::Three};
  int doorsLeft = doorCount;
  const float side = 0.5f * plan.groundWidth;
  for (size_t i = 0; i < beats.size(); ++i) {
    PlanElement e;
    e.kind = beats[i];
    // On a 0.5 m grid, so the file reads as a designer would write it.
    e.z = std::round((first + gap * static_cast<float>(i)) * 2.0f) / 2.0f;
    if (e.kind == Kind::Door) {
      // The crowd a door leaves must go into each hazard before the next door with 16
      // chasers or more, and come out of the last with 10: fewer may all die there.
      float keep = 1.0f;
      int32_t need = 0;
      for (size_t k = i + 1; k < beats.size() && beats[k] != Kind::Door; ++k) {
        need = std::max(need, static_cast<int32_t>(std::ceil(16.0f / keep)));
        keep *= 1.0f - KillShare(beats[k], plan.groundWidth);
      }
      if (keep < 1.0f) need = std::max(need, static_cast<int32_t>(std::ceil(10.0f / keep)));
      const Aim aim{need, need + 20, std::max(need, crowds.large + 1)};
      std::vector<Shape> shapes = static_cast<int>(missing.size()) >= doorsLeft
                                      ? missing
                                      : std::vector<Shape>{Shape::ShrinkOrGrow, Shape::BothGrow,
                                                           Shape::Three, Shape::Single};
      // Harder levels offer more doors whose sides both grow.
      for (int k = 1; k < d && shapes.size() > 3; ++k) shapes.push_back(Shape::BothGrow);
      Shape placed = Shape::ShrinkOrGrow;
      e.sides = BestSides(r, shapes, crowds, aim, placed);
      missing.erase(std::remove(missing.begin(), missing.end(), placed), missing.end());
      e.smallX = SideX(e.sides, ChosenSide(e.sides, crowds.small, true));
      e.largeX = SideX(e.sides, ChosenSide(e.sides, crowds.large, false));
      crowds = Through(e.sides, crowds);
      --doorsLeft;
    } else {
      // A pit half off the lane; a dead line's strip from the lane's edge inwards, its side
      // chosen below. The hammer's button lies left of the middle.
      const bool afterHammer = i > 0 && beats[i - 1] == Kind::Hammer;
      e.x = e.kind == Kind::Pit ? (afterHammer || r.OneIn(2) ? side : -side) : 0.0f;
      e.smallX = e.largeX = e.kind == Kind::Hammer ? kHammerButtonX : e.x;
      crowds = AfterHazard(e.kind, plan.groundWidth, crowds);
    }
    plan.elements.push_back(std::move(e));
  }
  // The players steer for what comes after a dead line as soon as the master is past it, and
  // the crowd trailing behind sweeps across the line: every chaser that crosses dies. So a dead
  // line stands on the side away from where they head next, the autopilot's way first: its
  // crowd is the one that must live to the finale. (A gap's dead lines come first, so what
  // follows is mostly a hammer or a pit, where both head the same way.)
  for (size_t i = plan.elements.size(); i-- > 0;) {
    PlanElement& e = plan.elements[i];
    if (e.kind != Kind::DeadLine) continue;
    float smallX = 0.0f, largeX = 0.0f;  // the adding door, after the last gap, is in the middle
    if (i + 1 < plan.elements.size()) {
      smallX = plan.elements[i + 1].smallX;
      largeX = plan.elements[i + 1].largeX;
    }
    const float towards = smallX != 0.0f ? smallX : largeX != 0.0f ? largeX : r.OneIn(2) ? 1 : -1;
    e.x = towards > 0.0f ? -(side - 2.0f) : side - 2.0f;
    // Whoever comes after heads where the players go after this line.
    e.smallX = smallX;
    e.largeX = largeX;
  }

  // Whatever is left of the crowd, this door gives the end triggers' fixed batches enough to
  // take and leave some: the finale then decides.
  PlanElement adding{.kind = Kind::Door, .z = addingDoor};
  adding.sides = {{CountOperator::Add, 10 * endTriggers + 10 + r.Between(0, 6)}};
  crowds = Through(adding.sides, crowds);
  plan.elements.push_back(std::move(adding));
  const int32_t smallBatch = EndTriggerBatch(crowds.small),
                largeBatch = EndTriggerBatch(crowds.large);
  for (int i = 0; i < endTriggers; ++i) {
    plan.elements.push_back(
        {.kind = Kind::EndTrigger, .z = firstEndTrigger + 10.0f * static_cast<float>(i)});
    crowds = {std::max(0, crowds.small - smallBatch), std::max(0, crowds.large - largeBatch)};
  }
  // The last door divides the autopilot's crowd into the finale's winning range from anything
  // up to twice or three times it, and grows the greedy crowd well past it: to twice the
  // crowd that loses, from what the plan expects it to bring.
  PlanElement last{.kind = Kind::Door, .z = finalDoor};
  const int32_t losesFrom = LosesFrom(plan.finale);
  const int32_t large = std::max(crowds.large, 1);
  const int32_t times = std::clamp((2 * losesFrom + large - 1) / large, 2, 5);
  const int32_t plus = std::clamp(2 * losesFrom - large + r.Between(0, 10), 15, 120);
  last.sides = {
      {CountOperator::Div, plan.finale == GenFinale::Climb ? 2 : 3},
      r.OneIn(2) ? PlanSide{CountOperator::Mul, times} : PlanSide{CountOperator::Add, plus}};
  r.Shuffle(last.sides);
  plan.elements.push_back(std::move(last));
  return plan;
}

}  // namespace Orvo::App
