#include "engine/navigation.h"

#include "engine/capacity.h"
#include "engine/component_type.h"
#include "engine/field_visitor.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/project_settings.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "engine/world.h"

#include <algorithm>
#include <bit>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// One frame of navigation, in phases, each a flat loop over the packed agents:
//   1. Steer: read each agent's place from its transform (something else may have moved it),
//      turn the velocity towards the destination within the acceleration, move, clamp to the
//      walkable bounds.
//   2. Separate: bucket the agents into a uniform grid whose cell is the separation distance
//      (a counting sort, rebuilt every frame), collect the pairs closer than that distance
//      (each pair once: the own cell and four forward cells, as two runs of the sorted
//      entries), then push each pair apart along its line, each push seen by the next, and
//      clamp to the bounds. Agents farther apart than the distance are never touched, so a
//      crowd standing at slots wider than that stays exactly where it is. The push joins the
//      velocity without adding speed, so a blocked agent stops pressing into the others.
//   3. Write back: the transforms of agents that moved.
// Removal swaps the last agent into the hole and fixes its id's slot, so the arrays stay
// packed and every live handle stays right.

namespace Engine {

namespace {

// A root's world position is its local one: no matrix to refresh for the common case.
Vec3 PlaceOf(const Transform& t) { return t.Parent() ? t.Position() : t.LocalPosition(); }

inline Vec3 Clamped(Vec3 p, float r, Vec3 lo, Vec3 hi) {
  const float rr = std::min(r, 0.5f * std::min(hi.x - lo.x, hi.z - lo.z));
  p.x = std::clamp(p.x, lo.x + rr, hi.x - rr);
  p.z = std::clamp(p.z, lo.z + rr, hi.z - rr);
  return p;
}

// Pairs are collected out to this multiple of their separation distance, so a pass over them
// also sees the pairs its pushes bring together.
constexpr float kSkin = 1.5f;

// The most pairs an agent starts with the agents after it in the grid. Agents at their spacing
// have a handful; only a heap of them on one spot (a door's members the lane has no room for)
// reaches this, and its pairs would otherwise grow with the square of the heap.
constexpr uint32_t kMaxPairsPerAgent = 8;

// The packing of pairs_: a run's length (1 to kMaxPairsPerAgent) in its low bits, its first
// entry above them; the top bit marks the entry whose runs follow.
constexpr uint32_t kRunLengthBits = 5;
constexpr uint32_t kFirstOfPairs = 0x80000000u;
// Entries past this could not be packed; no crowd comes near it.
constexpr uint32_t kMaxPairedEntries = 1u << (31 - kRunLengthBits);
static_assert(kMaxPairsPerAgent <= (1u << kRunLengthBits));

// Calls fn(k, from, to) for every run of pairs_ in order.
template <class Fn>
void ForEachRun(const std::vector<uint32_t>& pairs, Fn&& fn) {
  uint32_t k = 0;
  for (const uint32_t e : pairs) {
    if (e & kFirstOfPairs) {
      k = e & ~kFirstOfPairs;
      continue;
    }
    const uint32_t from = e >> kRunLengthBits;
    fn(k, from, from + (e & ((1u << kRunLengthBits) - 1)) + 1);
  }
}

// m; an agent whose x or z is not finite or beyond this is left out of the separation grid, as
// physics leaves such a collider out of its broadphase.
constexpr float kMaxCoord = 1.0e7f;

// Inline here: the per-agent loops call it several times each.
inline float Len(Vec3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// -1 or 1 when an agent of radius r at v is held by the low or high bound, else 0.
int WallSide(float v, float r, float lo, float hi) {
  const float rr = std::min(r, 0.5f * (hi - lo));
  if (v <= lo + rr + 1e-4f) return -1;
  if (v >= hi - rr - 1e-4f) return 1;
  return 0;
}

// A direction for two agents on the very same spot, fixed by their indices so runs repeat.
Vec2 SplitDirection(uint32_t a, uint32_t b) {
  const float angle =
      static_cast<float>((a * 2654435761u) ^ (b * 40503u)) * (6.2831853f / 4294967296.0f);
  return {std::cos(angle), std::sin(angle)};
}

}  // namespace

// ---- the component ----

void NavAgent::SetDestination(Vec3 destination) {
  destination_ = destination;
  hasDestination_ = true;
  if (!system_) return;
  ApplySettings();
  system_->SetDestination(handle_, destination);
}

Vec3 NavAgent::Destination() const {
  if (system_)
    if (auto d = system_->Destination(handle_)) return *d;
  return destination_;
}

bool NavAgent::HasDestination() const {
  if (!system_) return hasDestination_;
  const NavigationSystem::Agent* a = system_->Find(handle_);
  return a && a->hasDestination != 0;
}

Vec3 NavAgent::Velocity() const {
  if (system_)
    if (auto v = system_->Velocity(handle_)) return *v;
  return Vec3(0.0f);
}

float NavAgent::RemainingDistance() const {
  return HasDestination() ? Length(Destination() - GetTransform().Position()) : 0.0f;
}

void NavAgent::ApplySettings() {
  if (system_) system_->Push(handle_, *this);
}

void NavAgent::Fields(FieldVisitor& v) {
  v.Field("speed", speed);
  v.Field("acceleration", acceleration);
  v.Field("stoppingDistance", stoppingDistance);
  v.Field("radius", radius);
}

void NavAgent::OnEnabled() {
  World* world = GetWorld();
  if (!world || system_) return;
  system_ = &world->Navigation();
  handle_ = system_->Add(*this);
}

void NavAgent::OnDisabled() {
  if (!system_) return;
  if (auto d = system_->Destination(handle_)) destination_ = *d;
  system_->Remove(handle_);
  system_ = nullptr;
  handle_ = {};
  hasDestination_ = false;
}

// ---- the system ----

NavigationSystem::NavigationSystem(World& world) : world_(world) {}

NavAgentHandle NavigationSystem::Add(NavAgent& a) {
  const IdPool::Id pooled = ids_.Allocate();
  const uint32_t id = pooled.index;
  if (id == dense_.size()) dense_.push_back(0);
  dense_[id] = static_cast<uint32_t>(agents_.size());
  Transform& t = a.GetTransform();
  agents_.push_back(
      {PlaceOf(t), Vec3(0.0f), a.destination_, 0, 0, 0, 0, a.hasDestination_ ? 1u : 0u});
  links_.push_back({&a, &t, id});
  const NavAgentHandle h{id, pooled.generation};
  Push(h, a);
  return h;
}

void NavigationSystem::Reserve(size_t count) {
  ReserveMore(agents_, count);
  ReserveMore(links_, count);
  ReserveMore(dense_, ids_.Reserve(count));
}

void NavigationSystem::Remove(NavAgentHandle h) {
  if (!IsValid(h)) return;
  const uint32_t i = dense_[h.id];
  const auto last = static_cast<uint32_t>(agents_.size() - 1);
  if (i != last) {
    agents_[i] = agents_[last];
    links_[i] = links_[last];
    dense_[links_[i].id] = i;
  }
  agents_.pop_back();
  links_.pop_back();
  // A new generation refuses every copy of the old handle.
  ids_.Free(h.id);
}

void NavigationSystem::Push(NavAgentHandle h, const NavAgent& a) {
  if (!IsValid(h)) return;
  Agent& s = agents_[dense_[h.id]];
  s.speed = a.speed;
  s.acceleration = a.acceleration;
  s.stoppingDistance = a.stoppingDistance;
  s.radius = a.radius;
}

std::optional<Vec3> NavigationSystem::Destination(NavAgentHandle h) const {
  const Agent* a = Find(h);
  if (!a) return std::nullopt;
  return a->destination;
}

std::optional<Vec3> NavigationSystem::Position(NavAgentHandle h) const {
  const Agent* a = Find(h);
  if (!a) return std::nullopt;
  return a->position;
}

std::optional<Vec3> NavigationSystem::Velocity(NavAgentHandle h) const {
  const Agent* a = Find(h);
  if (!a) return std::nullopt;
  return a->velocity;
}

void NavigationSystem::SetWalkableBounds(std::optional<Box3> bounds) {
  bounds_ = bounds;
  boundsSet_ = true;
}

void NavigationSystem::ResetWalkableBounds() {
  bounds_.reset();
  boundsSet_ = false;
  groundSeen_ = -1;
}

std::optional<Box3> NavigationSystem::WalkableBounds() {
  if (boundsSet_) return bounds_;
  const int version = world_.Physics().SolidBoxVersion();
  if (version == groundSeen_) return bounds_;
  groundSeen_ = version;
  bounds_.reset();
  const int groundLayer = world_.Project().walkableLayer;
  if (groundLayer < 0) return bounds_;
  for (Collider* c : world_.Physics().Colliders()) {
    auto* box = dynamic_cast<BoxCollider*>(c);
    if (!box || box->isTrigger || box->GetSceneObject().Layer() != groundLayer) continue;
    const Box3 b = box->WorldBounds();
    if (!bounds_) {
      bounds_ = b;
    } else {
      bounds_->Encapsulate(b.Min());
      bounds_->Encapsulate(b.Max());
    }
  }
  return bounds_;
}

void NavigationSystem::Update(float dt) {
  if (agents_.empty() || dt <= 0) return;
  const std::optional<Box3> bounds = WalkableBounds();
  Steer(dt, bounds);
  if (settings_.separation) Separate(dt, bounds);
  WriteBack();
}

// Turned towards the destination (slowing on the last stretch so the agent does not orbit it)
// within what the acceleration allows.
void NavigationSystem::TurnOne(Agent& a, float dt) {
  Vec3 desired(0.0f);
  if (a.hasDestination) {
    const Vec3 to = a.destination - a.position;
    const float dist = Len(to);
    if (dist > std::max(a.stoppingDistance, 1e-4f)) {
      const float brake = std::sqrt(2.0f * std::max(a.acceleration, 1e-3f) * dist);
      desired = to / dist * std::min({a.speed, brake, dist / dt});
    }
  }
  const Vec3 dv = desired - a.velocity;
  const float maxDv = a.acceleration * dt;
  const float l = Len(dv);
  a.velocity += l > maxDv ? dv * (maxDv / l) : dv;
}

#if defined(__SSE2__)
// TurnOne for four agents at once, with the same operations in the same order lane by lane,
// so every result is bit for bit the one-at-a-time one: square roots and divisions set the
// pace of steering, and four of them cost about what one does.
void NavigationSystem::TurnFour(Agent* a, float dt) {
  const auto lanes = [a](auto field) {
    return _mm_setr_ps(field(a[0]), field(a[1]), field(a[2]), field(a[3]));
  };
  const __m128 px = lanes([](const Agent& g) { return g.position.x; });
  const __m128 py = lanes([](const Agent& g) { return g.position.y; });
  const __m128 pz = lanes([](const Agent& g) { return g.position.z; });
  const __m128 vx = lanes([](const Agent& g) { return g.velocity.x; });
  const __m128 vy = lanes([](const Agent& g) { return g.velocity.y; });
  const __m128 vz = lanes([](const Agent& g) { return g.velocity.z; });
  const __m128 acc = lanes([](const Agent& g) { return g.acceleration; });
  const __m128 speed = lanes([](const Agent& g) { return g.speed; });
  const __m128 stop = lanes([](const Agent& g) { return g.stoppingDistance; });
  const __m128 has = _mm_castsi128_ps(
      _mm_cmpgt_epi32(_mm_setr_epi32(a[0].hasDestination != 0, a[1].hasDestination != 0,
                                     a[2].hasDestination != 0, a[3].hasDestination != 0),
                      _mm_setzero_si128()));
  const __m128 dtv = _mm_set1_ps(dt);

  const __m128 tx = _mm_sub_ps(lanes([](const Agent& g) { return g.destination.x; }), px);
  const __m128 ty = _mm_sub_ps(lanes([](const Agent& g) { return g.destination.y; }), py);
  const __m128 tz = _mm_sub_ps(lanes([](const Agent& g) { return g.destination.z; }), pz);
  const __m128 dist = _mm_sqrt_ps(
      _mm_add_ps(_mm_add_ps(_mm_mul_ps(tx, tx), _mm_mul_ps(ty, ty)), _mm_mul_ps(tz, tz)));
  // max(c, x) and min(y, x) pick as std::max(x, c) and std::min(x, y) do for ordinary numbers.
  const __m128 go = _mm_and_ps(has, _mm_cmpgt_ps(dist, _mm_max_ps(_mm_set1_ps(1e-4f), stop)));
  const __m128 brake = _mm_sqrt_ps(
      _mm_mul_ps(_mm_mul_ps(_mm_set1_ps(2.0f), _mm_max_ps(_mm_set1_ps(1e-3f), acc)), dist));
  const __m128 m = _mm_min_ps(_mm_div_ps(dist, dtv), _mm_min_ps(brake, speed));
  const auto desired = [&](__m128 t) { return _mm_and_ps(go, _mm_mul_ps(_mm_div_ps(t, dist), m)); };
  const __m128 dvx = _mm_sub_ps(desired(tx), vx);
  const __m128 dvy = _mm_sub_ps(desired(ty), vy);
  const __m128 dvz = _mm_sub_ps(desired(tz), vz);
  const __m128 maxDv = _mm_mul_ps(acc, dtv);
  const __m128 l = _mm_sqrt_ps(
      _mm_add_ps(_mm_add_ps(_mm_mul_ps(dvx, dvx), _mm_mul_ps(dvy, dvy)), _mm_mul_ps(dvz, dvz)));
  const __m128 cut = _mm_cmpgt_ps(l, maxDv);
  const __m128 q = _mm_div_ps(maxDv, l);
  const auto turn = [&](__m128 v, __m128 dv) {
    return _mm_add_ps(v, _mm_or_ps(_mm_and_ps(cut, _mm_mul_ps(dv, q)), _mm_andnot_ps(cut, dv)));
  };
  alignas(16) float x[4], y[4], z[4];
  _mm_store_ps(x, turn(vx, dvx));
  _mm_store_ps(y, turn(vy, dvy));
  _mm_store_ps(z, turn(vz, dvz));
  for (int k = 0; k < 4; ++k) a[k].velocity = Vec3(x[k], y[k], z[k]);
}

#else
void NavigationSystem::TurnFour(Agent* a, float dt) {
  for (int k = 0; k < 4; ++k) TurnOne(a[k], dt);
}
#endif

void NavigationSystem::Steer(float dt, const std::optional<Box3>& bounds) {
  const size_t n = agents_.size();
  for (size_t i = 0; i < n; ++i) agents_[i].position = PlaceOf(*links_[i].transform);
  size_t i = 0;
  for (; i + 4 <= n; i += 4) TurnFour(&agents_[i], dt);
  for (; i < n; ++i) TurnOne(agents_[i], dt);
  // The walls once for all: the same numbers Clamped works out per call.
  const Vec3 lo = bounds ? bounds->Min() : Vec3(0.0f), hi = bounds ? bounds->Max() : Vec3(0.0f);
  for (Agent& a : agents_) {
    if (a.velocity == Vec3(0.0f)) continue;
    a.position += a.velocity * dt;
    if (bounds) a.position = Clamped(a.position, a.radius, lo, hi);
  }
}

void NavigationSystem::Separate(float dt, const std::optional<Box3>& bounds) {
  const size_t n = agents_.size();
  if (n < 2) return;
  float cell = settings_.separationDistance;
  if (cell <= 0) {
    float maxRadius = 0;
    for (const Agent& a : agents_) maxRadius = std::max(maxRadius, a.radius);
    cell = 2.0f * maxRadius;
  }
  if (!(cell > 1e-4f)) return;

  // One grid, then passes over the pairs within a skin of the separation distance: pairs that
  // a push brings together in this frame are found without building the grid again.
  const int passes = std::max(1, settings_.separationPasses);
  const float skin = passes > 1 ? kSkin : 1.0f;
  BuildGrid(cell * skin);
  FindClosePairs(skin);
  if (pairs_.empty()) return;
  bool pushed = false;
  for (int pass = 0; pass < passes; ++pass) {
    if (!RelaxPairs(bounds)) break;
    pushed = true;
  }
  if (!pushed) return;
  steered_.resize(n);
  for (size_t i = 0; i < n; ++i) steered_[i] = {agents_[i].position.x, agents_[i].position.z};
  const auto place = [this](uint32_t k) {
    const GridEntry& e = sorted_[k];
    agents_[e.agent].position.x = e.x;
    agents_[e.agent].position.z = e.z;
  };
  ForEachRun(pairs_, [&place](uint32_t k, uint32_t from, uint32_t to) {
    place(k);
    for (uint32_t j = from; j < to; ++j) place(j);
  });

  // The push joins the velocity, which may turn or slow but never gain speed from it: a
  // blocked agent stops pressing into its neighbours instead of building its steering up
  // against them frame after frame, and a split pair does not fly apart.
  const float inverseDt = 1.0f / dt;
  for (size_t i = 0; i < n; ++i) {
    Agent& a = agents_[i];
    const float mx = a.position.x - steered_[i].x, mz = a.position.z - steered_[i].y;
    if (mx == 0 && mz == 0) continue;
    const float before = Len(a.velocity);
    Vec3 v = a.velocity + Vec3(mx, 0, mz) * inverseDt;
    const float after = Len(v);
    if (after > before) v *= after > 0 ? before / after : 0.0f;
    if (bounds) {
      // Pressing into a wall while in a crowd only feeds the squeeze.
      const Vec3 lo = bounds->Min(), hi = bounds->Max();
      const int wallX = WallSide(a.position.x, a.radius, lo.x, hi.x);
      if (wallX != 0 && v.x * static_cast<float>(wallX) > 0) v.x = 0;
      const int wallZ = WallSide(a.position.z, a.radius, lo.z, hi.z);
      if (wallZ != 0 && v.z * static_cast<float>(wallZ) > 0) v.z = 0;
    }
    a.velocity = v;
  }
}

bool NavigationSystem::InGrid(size_t i) {
  const Vec3 p = agents_[i].position;
  const bool in = std::fabs(p.x) <= kMaxCoord && std::fabs(p.z) <= kMaxCoord;  // false for NaN
  NavAgent& agent = *links_[i].agent;
  if (!in && !agent.reportedOutOfRange_)
    Log::Error(
        "Navigation: the agent of [{0}] is left out of the separation: its position is not "
        "finite or beyond 1e7 m",
        agent.GetSceneObject().Name());
  agent.reportedOutOfRange_ = !in;
  return in;
}

void NavigationSystem::BuildGrid(float cell) {
  // A dense grid over the agents' extent, cells numbered along z first, filled by a counting
  // sort that keeps agent order inside a cell. Spread-out agents get bigger cells rather than a
  // grid much larger than the crowd. Agents out of range are left out: two at +-3e38 would make
  // the extent infinite.
  const size_t n = agents_.size();
  float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
  size_t inGrid = 0;
  cellOf_.resize(n);
  for (size_t i = 0; i < n; ++i) {
    if (!InGrid(i)) {
      cellOf_[i] = {-1, -1};
      continue;
    }
    const Vec3 p = agents_[i].position;
    if (inGrid++ == 0) {
      minX = maxX = p.x;
      minZ = maxZ = p.z;
    }
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minZ = std::min(minZ, p.z);
    maxZ = std::max(maxZ, p.z);
  }
  const double maxCells = 4.0 * static_cast<double>(inGrid) + 16.0;
  // Within kMaxCoord and above the smallest cell Separate allows this ends in under 40
  // doublings; the bound only keeps a fault elsewhere from spinning here.
  gridCols_ = gridRows_ = 1;
  for (int doubling = 0; doubling < 64; ++doubling, cell *= 2.0f) {
    const double cols = std::floor((maxX - minX) / cell) + 1.0,
                 rows = std::floor((maxZ - minZ) / cell) + 1.0;
    if (cols * rows <= maxCells) {
      gridCols_ = static_cast<int32_t>(cols);
      gridRows_ = static_cast<int32_t>(rows);
      break;
    }
  }
  const float inverseCell = gridCols_ * gridRows_ > 1 ? 1.0f / cell : 0.0f;
  const auto cells = static_cast<uint32_t>(gridCols_ * gridRows_);
  cellStart_.assign(cells + 1, 0);
  sorted_.resize(inGrid);
  for (size_t i = 0; i < n; ++i) {
    if (cellOf_[i].cx < 0) continue;
    const Vec3 p = agents_[i].position;
    const int32_t cx = std::min(static_cast<int32_t>((p.x - minX) * inverseCell), gridCols_ - 1);
    const int32_t cz = std::min(static_cast<int32_t>((p.z - minZ) * inverseCell), gridRows_ - 1);
    cellOf_[i] = {cx, cz};
    ++cellStart_[static_cast<uint32_t>(cx * gridRows_ + cz)];
  }
  for (uint32_t c = 1; c <= cells; ++c) cellStart_[c] += cellStart_[c - 1];
  for (size_t i = n; i-- > 0;) {
    const Agent& a = agents_[i];
    const auto [cx, cz] = cellOf_[i];
    if (cx < 0) continue;
    sorted_[--cellStart_[static_cast<uint32_t>(cx * gridRows_ + cz)]] = {
        a.position.x, a.position.z, a.radius, static_cast<uint32_t>(i), cx, cz};
  }
}

void NavigationSystem::FindClosePairs(float skin) {
  pairs_.clear();
  const float fixed = settings_.separationDistance;
  if (fixed > 0) {
    const float reach = fixed * skin;
    const float reach2 = reach * reach;
    FindClosePairs([reach2](const GridEntry&, const GridEntry&) { return reach2; });
  } else {
    FindClosePairs([skin](const GridEntry& a, const GridEntry& b) {
      const float reach = (a.radius + b.radius) * skin;
      return reach * reach;
    });
  }
}

template <class Reach2>
void NavigationSystem::FindClosePairs(Reach2 reach2) {
  // Each pair once: the rest of the own cell with the next cell along z (one run of entries),
  // then the three cells of the next column that touch it (another run).
  const auto n = static_cast<uint32_t>(sorted_.size());
  if (n > kMaxPairedEntries) return;  // not to be packed: no pushes rather than wrong ones
  const int32_t rows = gridRows_;
  const GridEntry* entries = sorted_.data();
  const uint32_t* starts = cellStart_.data();
  for (uint32_t k = 0; k < n; ++k) {
    const GridEntry& a = entries[k];
    uint32_t found = 0;
    const auto scan = [&](uint32_t from, uint32_t to) {
      for (uint32_t j = from; j < to && found < kMaxPairsPerAgent; ++j) {
        const GridEntry& b = entries[j];
        const float dx = b.x - a.x, dz = b.z - a.z;
        if (!(dx * dx + dz * dz < reach2(a, b))) continue;
        // The next entry of the run that ends here, or a run of its own.
        if (found == 0) {
          pairs_.push_back(k | kFirstOfPairs);
        } else if (const uint32_t last = pairs_.back();
                   !(last & kFirstOfPairs) &&
                   (last >> kRunLengthBits) + (last & ((1u << kRunLengthBits) - 1)) + 1 == j) {
          ++pairs_.back();  // found < kMaxPairsPerAgent: the length still fits
          ++found;
          continue;
        }
        pairs_.push_back(j << kRunLengthBits);
        ++found;
      }
    };
    const int32_t c = a.cx * rows + a.cz;
    scan(k + 1, starts[static_cast<uint32_t>(a.cz + 1 < rows ? c + 2 : c + 1)]);
    if (a.cx + 1 < gridCols_) {
      const int32_t next = c + rows - a.cz;  // the next column's first cell
      const int32_t lo = std::max(a.cz - 1, 0), hi = std::min(a.cz + 1, rows - 1);
      scan(starts[static_cast<uint32_t>(next + lo)], starts[static_cast<uint32_t>(next + hi + 1)]);
    }
  }
}

bool NavigationSystem::RelaxPairs(const std::optional<Box3>& bounds) {
  // In order, each move seen by the next pair; the first of a pair moves half the overlap, the
  // second whatever the bounds left over.
  const float fixed = settings_.separationDistance;
  const Vec3 lo = bounds ? bounds->Min() : Vec3(0.0f), hi = bounds ? bounds->Max() : Vec3(0.0f);
  bool moved = false;
  ForEachRun(pairs_, [&](uint32_t k, uint32_t from, uint32_t to) {
    for (uint32_t j = from; j < to; ++j) {
      GridEntry& a = sorted_[k];
      GridEntry& b = sorted_[j];
      const float want = fixed > 0 ? fixed : a.radius + b.radius;
      const float dx = b.x - a.x, dz = b.z - a.z;
      const float d2 = dx * dx + dz * dz;
      if (d2 >= want * want) continue;
      moved = true;
      float dist = std::sqrt(d2);
      Vec2 dir;
      if (dist > 1e-6f) {
        dir = {dx / dist, dz / dist};
      } else {
        dir = SplitDirection(a.agent, b.agent);
        dist = 0;
      }
      if (bounds) {
        // Two agents against the same wall can only be pushed along it, so a crowd pressed
        // there would queue up on one line for ever; the second steps off the wall instead,
        // and the queue becomes a band.
        const int wallA = WallSide(a.x, a.radius, lo.x, hi.x),
                  wallB = WallSide(b.x, b.radius, lo.x, hi.x);
        if (wallA != 0 && wallA == wallB) {
          dir = {-0.8660254f * static_cast<float>(wallA), dir.y >= 0 ? 0.5f : -0.5f};
        } else {
          const int endA = WallSide(a.z, a.radius, lo.z, hi.z),
                    endB = WallSide(b.z, b.radius, lo.z, hi.z);
          if (endA != 0 && endA == endB)
            dir = {dir.x >= 0 ? 0.5f : -0.5f, -0.8660254f * static_cast<float>(endA)};
        }
      }
      const float half = 0.5f * (want - dist);
      Vec3 pa(a.x - dir.x * half, 0, a.z - dir.y * half);
      if (bounds) pa = Clamped(pa, a.radius, lo, hi);
      a.x = pa.x;
      a.z = pa.z;
      Vec3 pb(a.x + dir.x * want, 0, a.z + dir.y * want);
      if (bounds) {
        // A wall in the way: the rest of the distance is made along the wall, else two agents
        // pressed against it would be put back on one spot every frame.
        const Vec3 free = pb;
        pb = Clamped(pb, b.radius, lo, hi);
        if (pb.x != free.x) {
          const float across = pb.x - a.x;
          pb.z =
              a.z + std::copysign(std::sqrt(std::max(0.0f, want * want - across * across)), dir.y);
        } else if (pb.z != free.z) {
          const float along = pb.z - a.z;
          pb.x = a.x + std::copysign(std::sqrt(std::max(0.0f, want * want - along * along)), dir.x);
        }
        pb = Clamped(pb, b.radius, lo, hi);
      }
      b.x = pb.x;
      b.z = pb.z;
    }
  });
  return moved;
}

void NavigationSystem::WriteBack() {
  const size_t n = agents_.size();
  for (size_t i = 0; i < n; ++i) {
    Transform& t = *links_[i].transform;
    if (PlaceOf(t) != agents_[i].position) t.SetPosition(agents_[i].position);
  }
}

void RegisterNavigationComponents() { RegisterComponent<NavAgent>("NavAgent"); }

}  // namespace Engine
