#include "engine/physics_world.h"

// A step runs in five phases (Impl::Step):
//   1. CollectTriggers: the swept bounds of every enabled trigger, from its centre at the last
//      step to its current one, and which of them moved.
//   2. BuildGrids: triggers go into a uniform spatial hash whose cell edge follows the median
//      trigger size; a trigger covering too many cells goes to an oversize list instead. The
//      triggers that moved go into a second, usually tiny, grid of the same cells.
//   3. FindContacts: in id order, every enabled proxy that moved (or changed shape, flags or
//      layer) since the last step looks its own swept bounds up in the grid of all triggers; a
//      proxy at rest looks up only the moved triggers, and keeps its overlaps with resting
//      triggers as they were, since nothing about those pairs can have changed. A proxy whose
//      layer meets no trigger's layer looks nothing up. Only triggers are in the grids, so two
//      non-triggers are never tested. Each candidate pair is tested at the end poses, and, when
//      it did not overlap at the last step, along the path: the two shapes keep their current
//      orientation and size while their relative translation is sampled, only over the part of
//      the step in which their bounds meet, at a spacing below half the thinner shape's
//      thickness (capped at maxSweepSamples).
//      The shape tests and the sampling along the path are the narrow phase (narrow_phase.h).
//   4. The pairs overlapping at the end replace the previous set; a pair that touched during the
//      step and was not in the previous set is an entry. Pairs are kept sorted by (other,
//      trigger) slot, the order FindContacts produces them in, so the lookup is a merge.
//   5. EndStep: every proxy remembers its centre for the next sweep and counts as resting.
// A pair record carries each side's epoch; removing or disabling a proxy bumps its epoch, which
// drops its pairs at once without searching for them. A proxy whose pose or size is not finite
// or lies beyond kMaxCoord is left out of every grid (and its pairs dropped) until it is back.

#include "engine/capacity.h"
#include "engine/id_pool.h"
#include "engine/narrow_phase.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Engine {
namespace {

constexpr double kMaxCellsPerTrigger = 64;  // a trigger covering more goes to the oversize list
constexpr double kMaxCellsPerQuery = 64;    // a query covering more tests every trigger
constexpr float kMinCellSize = 0.5f;        // m
constexpr float kMaxCellCoord = 1.0e9f;     // cells, keeps coordinates inside int32
// m; a proxy whose centre or half size exceeds this on an axis is left out of the broadphase:
// beyond it floats are metres apart and cell ranges grow past anything worth walking.
constexpr float kMaxCoord = 1.0e7f;

enum Flag : uint8_t {
  kEnabled = 2,
  kTrigger = 4,
  kBody = 8,
  kFresh = 16,       // not stepped yet since added or enabled: no sweep
  kMoved = 32,       // pose, shape, flags or layer changed since the last step
  kOutOfRange = 64,  // pose or size not finite or too large: in no grid
};

// Read for every proxy at every step. 40 bytes.
struct BroadRecord {
  Vec3 center{0.0f};      // m, centre of the world bounds and of the shape
  Vec3 half{0.0f};        // m, half size of the world bounds
  Vec3 prevCenter{0.0f};  // m, centre at the last step
  uint8_t layer = 0;      // 0..31
  uint8_t flags = 0;
};

// Read when a proxy is changed or reaches the narrow phase. The pointer first: after it the
// fields leave no hole. 72 bytes.
struct ColdRecord {
  void* user = nullptr;
  uint32_t shape = 0;  // into the shared shape descriptions
  Vec3 position{0.0f};
  Quat rotation{1, 0, 0, 0};
  Vec3 scale{1.0f};
  Vec3 offset{0.0f};   // m, shape centre less position, as PlaceShape found it
  uint32_t epoch = 0;  // bumped whenever the proxy's overlaps are dropped
};

static_assert(sizeof(ColdRecord) <= 72, "a record per proxy: keep it without holes");

// Shape descriptions shared by the proxies that have the same one: a crowd's ten thousand
// capsules are one description, not forty bytes each. Kept while a proxy holds them.
class SharedShapes {
 public:
  uint32_t Hold(const ShapeDesc& d) {
    const Key key = KeyOf(d);
    const auto it = index_.find(key);
    if (it != index_.end()) {
      ++entries_[it->second].holders;
      return it->second;
    }
    uint32_t i;
    if (!free_.empty()) {
      i = free_.back();
      free_.pop_back();
      entries_[i] = {d, 1};
    } else {
      i = static_cast<uint32_t>(entries_.size());
      entries_.push_back({d, 1});
    }
    index_.emplace(key, i);
    return i;
  }
  void Release(uint32_t i) {
    assert(entries_[i].holders > 0);
    if (--entries_[i].holders != 0) return;
    index_.erase(KeyOf(entries_[i].desc));
    free_.push_back(i);
  }
  // Stays where it is until it is released: the entries never move.
  const ShapeDesc& Get(uint32_t i) const { return entries_[i].desc; }

 private:
  // Every field by its bits: descriptions equal as numbers but not as bits (0 and -0) place
  // shapes that may differ in their last bit, so they are not shared.
  using Key = std::array<uint32_t, 10>;
  static Key KeyOf(const ShapeDesc& d) {
    // memcpy rather than bit_cast, which the browser build's library lacks.
    const auto bits = [](float f) {
      uint32_t u;
      std::memcpy(&u, &f, sizeof u);
      return u;
    };
    return {static_cast<uint32_t>(d.kind),
            bits(d.center.x),
            bits(d.center.y),
            bits(d.center.z),
            bits(d.size.x),
            bits(d.size.y),
            bits(d.size.z),
            bits(d.radius),
            bits(d.height),
            static_cast<uint32_t>(d.direction)};
  }
  struct KeyHash {
    size_t operator()(const Key& k) const {
      uint64_t h = 1469598103934665603ull;  // FNV-1a over the words
      for (const uint32_t w : k) h = (h ^ w) * 1099511628211ull;
      return static_cast<size_t>(h);
    }
  };
  struct Entry {
    ShapeDesc desc;
    uint32_t holders;
  };
  std::deque<Entry> entries_;
  std::vector<uint32_t> free_;
  std::unordered_map<Key, uint32_t, KeyHash> index_;
};

// A (trigger, other) pair overlapping at the end of a step. 16 bytes.
struct PairRecord {
  uint32_t other;
  uint32_t trigger;
  uint32_t otherEpoch;
  uint32_t triggerEpoch;
};

// An enabled trigger of the current step. 32 bytes.
struct TriggerEntry {
  Vec3 min{0.0f};  // m, swept bounds grown by the touch tolerance
  Vec3 max{0.0f};
  uint32_t slot = 0;
  uint32_t stamp = 0;  // last query that met it, to list it once per query
};

struct CellRange {
  glm::ivec3 lo{0};
  glm::ivec3 hi{0};
  // In double: three spans of up to 2e9 cells overflow any integer.
  double Count() const {
    return (double{1} + hi.x - lo.x) * (double{1} + hi.y - lo.y) * (double{1} + hi.z - lo.z);
  }
};

int CellCoord(float v, float invCell) {
  return static_cast<int>(std::floor(Clamp(v * invCell, -kMaxCellCoord, kMaxCellCoord)));
}

CellRange CellsOf(Vec3 min, Vec3 max, float invCell) {
  return {{CellCoord(min.x, invCell), CellCoord(min.y, invCell), CellCoord(min.z, invCell)},
          {CellCoord(max.x, invCell), CellCoord(max.y, invCell), CellCoord(max.z, invCell)}};
}

uint32_t CellHash(int x, int y, int z) {
  uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^
               static_cast<uint32_t>(z) * 83492791u;
  h ^= h >> 15;
  h *= 0x2c1b3c6du;
  h ^= h >> 12;
  return h;
}

bool BoundsMeet(Vec3 amin, Vec3 amax, Vec3 bmin, Vec3 bmax) {
  return amin.x <= bmax.x && bmin.x <= amax.x && amin.y <= bmax.y && bmin.y <= amax.y &&
         amin.z <= bmax.z && bmin.z <= amax.z;
}

// False for NaN too, which fails every comparison.
bool WithinRange(Vec3 v) {
  return std::fabs(v.x) <= kMaxCoord && std::fabs(v.y) <= kMaxCoord && std::fabs(v.z) <= kMaxCoord;
}

// The triggers of one step in a uniform spatial hash: all of them, or the ones that moved.
struct TriggerGrid {
  std::vector<uint32_t> members;      // indices into the step's triggers
  std::vector<uint32_t> oversize;     // indices into the step's triggers
  std::vector<uint32_t> bucketStart;  // bucket b holds cellEntries[bucketStart[b], [b+1])
  std::vector<uint32_t> cellEntries;  // indices into the step's triggers
  std::vector<std::pair<uint32_t, uint32_t>> cellScratch;  // (bucket, trigger index)
  std::vector<uint32_t> fillScratch;  // next free place of each bucket while sorting
  uint32_t bucketMask = 0;
  Vec3 min{0.0f};  // m, around every member's swept bounds
  Vec3 max{0.0f};

  void Build(const std::vector<TriggerEntry>& triggers, float invCell) {
    oversize.clear();
    cellScratch.clear();
    min = Vec3(std::numeric_limits<float>::max());
    max = -min;
    for (const uint32_t i : members) {
      min = glm::min(min, triggers[i].min);
      max = glm::max(max, triggers[i].max);
      const CellRange r = CellsOf(triggers[i].min, triggers[i].max, invCell);
      if (r.Count() > kMaxCellsPerTrigger) {
        oversize.push_back(i);
        continue;
      }
      for (int z = r.lo.z; z <= r.hi.z; ++z)
        for (int y = r.lo.y; y <= r.hi.y; ++y)
          for (int x = r.lo.x; x <= r.hi.x; ++x) cellScratch.emplace_back(CellHash(x, y, z), i);
    }
    uint32_t buckets = 16;
    while (buckets < 2 * cellScratch.size()) buckets *= 2;
    bucketMask = buckets - 1;
    // Counting sort of the cell entries by bucket.
    bucketStart.assign(buckets + 1, 0);
    for (auto& entry : cellScratch) {
      entry.first &= bucketMask;
      ++bucketStart[entry.first + 1];
    }
    for (uint32_t b = 0; b < buckets; ++b) bucketStart[b + 1] += bucketStart[b];
    cellEntries.resize(cellScratch.size());
    fillScratch.assign(bucketStart.begin(), bucketStart.end() - 1);
    for (const auto& [bucket, index] : cellScratch) cellEntries[fillScratch[bucket]++] = index;
  }

  // Calls visit(trigger index) for every member that may meet the cells, some more than once.
  template <class Visit>
  void ForEachNear(const CellRange& r, Visit&& visit) const {
    if (r.Count() > kMaxCellsPerQuery) {
      for (const uint32_t i : members) visit(i);
      return;
    }
    for (const uint32_t i : oversize) visit(i);
    for (int z = r.lo.z; z <= r.hi.z; ++z) {
      for (int y = r.lo.y; y <= r.hi.y; ++y) {
        for (int x = r.lo.x; x <= r.hi.x; ++x) {
          const uint32_t bucket = CellHash(x, y, z) & bucketMask;
          for (uint32_t e = bucketStart[bucket]; e < bucketStart[bucket + 1]; ++e)
            visit(cellEntries[e]);
        }
      }
    }
  }
};

}  // namespace

// ---- The world ----

struct PhysicsWorld::Impl {
  PhysicsWorldSettings settings;
  std::array<uint32_t, 32> layerMasks;  // bit b of entry a: layers a and b make pairs
  bool layersChanged = false;           // since the last step: every pair is looked at again

  // Per slot.
  std::vector<BroadRecord> broad;
  std::vector<WorldShape> shapes;
  std::vector<ColdRecord> cold;
  SharedShapes sharedShapes;
  IdPool ids;  // the slots' generations and the free ones
  int count = 0;
  int placedSinceStep = 0;

  std::vector<PairRecord> pairs;  // overlapping at the last step, sorted by (other, trigger)
  std::vector<PairRecord> nextPairs;
  std::vector<ContactPair> entries;
  PhysicsStepStats stats;

  // Step scratch.
  std::vector<TriggerEntry> triggers;
  TriggerGrid allTriggers;
  TriggerGrid movedTriggers;
  // Bit l: an enabled trigger on layer l (with a body, for the *Body masks); of all, of the moved.
  uint32_t triggerLayers = 0, bodyTriggerLayers = 0;
  uint32_t movedTriggerLayers = 0, movedBodyTriggerLayers = 0;
  std::vector<float> sizeScratch;
  std::vector<uint32_t> candidates;  // trigger slots met by one query
  float invCell = 1.0f;
  uint32_t stamp = 0;

  explicit Impl(const PhysicsWorldSettings& s) : settings(s) { layerMasks.fill(~0u); }

  bool Valid(ProxyId id) const { return ids.IsValid(id.index, id.generation); }

  ProxyId IdOf(uint32_t slot) const { return {slot, ids.Generation(slot)}; }

  void SetFlag(uint32_t slot, uint8_t flag, bool on) {
    uint8_t& f = broad[slot].flags;
    f = on ? static_cast<uint8_t>(f | flag) : static_cast<uint8_t>(f & ~flag);
  }

  // Places the shape from the cold description and pose.
  void Place(uint32_t slot) {
    ColdRecord& c = cold[slot];
    shapes[slot] = PlaceShape(sharedShapes.Get(c.shape), c.position, c.rotation, c.scale, c.offset);
    broad[slot].half = BoundsHalf(shapes[slot]);
    Placed(slot);
  }

  // The proxy has moved to c.position keeping its rotation, scale and shape; its half size was
  // in range when it was placed, as only a proxy in range is moved this way.
  void Translate(uint32_t slot) {
    const ColdRecord& c = cold[slot];
    shapes[slot].center = c.position + c.offset;
    Placed(slot, true);
  }

  // Takes a new pose; places the shape when it differs from the last. Returns whether it did.
  bool Pose(uint32_t slot, Vec3 position, Quat rotation, Vec3 scale);

  // After the shape's centre and half size are set.
  void Placed(uint32_t slot, bool halfInRange = false) {
    ++placedSinceStep;
    BroadRecord& b = broad[slot];
    b.center = shapes[slot].center;
    SetFlag(slot, kMoved, true);
    const bool fits = WithinRange(b.center) && (halfInRange || WithinRange(b.half));
    if (!fits && !(b.flags & kOutOfRange)) {
      SetFlag(slot, kOutOfRange, true);
      ++cold[slot].epoch;
    } else if (fits && (b.flags & kOutOfRange)) {
      SetFlag(slot, kOutOfRange, false);
      SetFlag(slot, kFresh, true);  // no sweep from wherever it was
    }
    if (b.flags & kFresh) b.prevCenter = b.center;
  }

  ProxyId Add(const ProxyDesc& desc) {
    const uint32_t slot = ids.Allocate().index;
    if (slot == cold.size()) {
      broad.emplace_back();
      shapes.emplace_back();
      cold.emplace_back();
    }
    ColdRecord& c = cold[slot];
    c.shape = sharedShapes.Hold(desc.shape);
    c.position = desc.position;
    c.rotation = desc.rotation;
    c.scale = desc.scale;
    c.user = desc.user;
    BroadRecord& b = broad[slot];
    assert(desc.layer >= 0 && desc.layer < 32);
    b.layer = static_cast<uint8_t>(std::clamp(desc.layer, 0, 31));
    b.flags = kFresh;
    SetFlag(slot, kEnabled, desc.enabled);
    SetFlag(slot, kTrigger, desc.isTrigger);
    SetFlag(slot, kBody, desc.hasBody);
    Place(slot);
    ++count;
    return IdOf(slot);
  }

  // The slot goes back to the pool and the epoch drops its pairs, without searching for them.
  void Remove(ProxyId id) {
    if (!Valid(id)) return;
    ColdRecord& c = cold[id.index];
    ++c.epoch;
    c.user = nullptr;
    sharedShapes.Release(c.shape);
    ids.Free(id.index);
    broad[id.index].flags = 0;
    --count;
  }

  void SetEnabled(ProxyId id, bool enabled) {
    if (!Valid(id)) return;
    const bool was = broad[id.index].flags & kEnabled;
    if (was == enabled) return;
    SetFlag(id.index, kEnabled, enabled);
    if (enabled) {
      SetFlag(id.index, kFresh, true);
      SetFlag(id.index, kMoved, true);
      broad[id.index].prevCenter = broad[id.index].center;
    } else {
      ++cold[id.index].epoch;
    }
  }

  // A flag that decides which pairs a proxy makes; changing it makes the proxy look again.
  void ChangeFlag(ProxyId id, uint8_t flag, bool on) {
    if (!Valid(id) || static_cast<bool>(broad[id.index].flags & flag) == on) return;
    SetFlag(id.index, flag, on);
    SetFlag(id.index, kMoved, true);
  }

  // ---- Step phases ----

  void Step() {
    entries.clear();
    stats = {};
    stats.placed = placedSinceStep;
    CollectTriggers();
    BuildGrids();
    FindContacts();
    std::sort(entries.begin(), entries.end(), [](const ContactPair& x, const ContactPair& y) {
      return std::pair(x.trigger, x.other) < std::pair(y.trigger, y.other);
    });
    std::swap(pairs, nextPairs);
    EndStep();
  }

  bool Moving(const BroadRecord& b) const { return layersChanged || (b.flags & kMoved); }

  static void SweptBounds(const BroadRecord& b, float grow, Vec3& min, Vec3& max) {
    const Vec3 prev = b.prevCenter;
    min = glm::min(b.center, prev) - b.half - Vec3(grow);
    max = glm::max(b.center, prev) + b.half + Vec3(grow);
  }

  void CollectTriggers() {
    triggers.clear();
    allTriggers.members.clear();
    movedTriggers.members.clear();
    triggerLayers = bodyTriggerLayers = movedTriggerLayers = movedBodyTriggerLayers = 0;
    for (uint32_t slot = 0; slot < broad.size(); ++slot) {
      const BroadRecord& b = broad[slot];
      if (b.flags & kOutOfRange) ++stats.outOfRange;
      if ((b.flags & (kEnabled | kTrigger | kOutOfRange)) != (kEnabled | kTrigger)) continue;
      TriggerEntry t;
      SweptBounds(b, settings.touchTolerance, t.min, t.max);
      t.slot = slot;
      const auto index = static_cast<uint32_t>(triggers.size());
      triggers.push_back(t);
      allTriggers.members.push_back(index);
      const uint32_t bit = 1u << b.layer;
      const uint32_t bodyBit = (b.flags & kBody) ? bit : 0u;
      triggerLayers |= bit;
      bodyTriggerLayers |= bodyBit;
      if (Moving(b)) {
        movedTriggers.members.push_back(index);
        movedTriggerLayers |= bit;
        movedBodyTriggerLayers |= bodyBit;
      }
    }
  }

  float PickCellSize() {
    if (settings.cellSize > 0.0f) return settings.cellSize;
    if (triggers.empty()) return 1.0f;
    sizeScratch.clear();
    for (const TriggerEntry& t : triggers) sizeScratch.push_back(MaxAbs(t.max - t.min));
    auto mid = sizeScratch.begin() + static_cast<std::ptrdiff_t>(sizeScratch.size() / 2);
    std::nth_element(sizeScratch.begin(), mid, sizeScratch.end());
    return std::max(kMinCellSize, *mid);
  }

  void BuildGrids() {
    const float cell = PickCellSize();
    invCell = 1.0f / cell;
    stats.cellSize = cell;
    allTriggers.Build(triggers, invCell);
    stats.oversize = static_cast<int>(allTriggers.oversize.size());
    if (!movedTriggers.members.empty()) movedTriggers.Build(triggers, invCell);
  }

  // The layers of triggers that proxy qb could pair with, among those given.
  uint32_t Reach(const BroadRecord& qb, uint32_t layers, uint32_t bodyLayers) const {
    return layerMasks[qb.layer] & ((qb.flags & kBody) ? layers : bodyLayers);
  }

  bool PairAllowed(uint32_t q, const BroadRecord& qb, uint32_t t) const {
    if (t == q) return false;
    const BroadRecord& tb = broad[t];
    if ((qb.flags & kTrigger) && t > q) return false;  // two triggers: the lower id is the trigger
    if (!((qb.flags | tb.flags) & kBody)) return false;
    return (layerMasks[qb.layer] >> tb.layer) & 1u;
  }

  bool PairCurrent(const PairRecord& p) const {
    return p.otherEpoch == cold[p.other].epoch && p.triggerEpoch == cold[p.trigger].epoch;
  }

  void Consider(uint32_t q, const BroadRecord& qb, Vec3 qmin, Vec3 qmax, uint32_t index) {
    TriggerEntry& t = triggers[index];
    if (t.stamp == stamp) return;
    t.stamp = stamp;
    if (!PairAllowed(q, qb, t.slot) || !BoundsMeet(qmin, qmax, t.min, t.max)) return;
    candidates.push_back(t.slot);
  }

  // Fills `candidates` with the slots of the grid's triggers whose swept bounds meet those of q.
  void GatherCandidates(uint32_t q, const BroadRecord& qb, const TriggerGrid& grid) {
    candidates.clear();
    Vec3 qmin, qmax;
    SweptBounds(qb, 0.0f, qmin, qmax);
    if (!BoundsMeet(qmin, qmax, grid.min, grid.max)) return;  // far from every member
    if (++stamp == 0) {
      for (TriggerEntry& t : triggers) t.stamp = 0;
      stamp = 1;
    }
    grid.ForEachNear(CellsOf(qmin, qmax, invCell),
                     [&](uint32_t i) { Consider(q, qb, qmin, qmax, i); });
    std::sort(candidates.begin(), candidates.end());
  }

  void FindContacts() {
    nextPairs.clear();
    const float tol = settings.touchTolerance;
    size_t cursor = 0;  // into pairs, which are sorted as this loop visits them
    for (uint32_t q = 0; q < broad.size(); ++q) {
      const BroadRecord& qb = broad[q];
      if ((qb.flags & (kEnabled | kOutOfRange)) != kEnabled) continue;
      // q's pairs of the last step: pairs[first, last), sorted by trigger.
      while (cursor < pairs.size() && pairs[cursor].other < q) ++cursor;
      const size_t first = cursor;
      while (cursor < pairs.size() && pairs[cursor].other == q) ++cursor;
      const size_t last = cursor;
      const size_t out = nextPairs.size();

      candidates.clear();
      bool carried = false;
      if (Moving(qb)) {
        ++stats.moving;
        ++stats.queried;
        if (Reach(qb, triggerLayers, bodyTriggerLayers))
          GatherCandidates(q, qb, allTriggers);
        else
          ++stats.layerSkipped;
      } else {
        // Neither side changed: the overlap stands as it was, without a test.
        for (size_t i = first; i < last; ++i) {
          if (!PairCurrent(pairs[i]) || (broad[pairs[i].trigger].flags & kMoved)) continue;
          nextPairs.push_back(pairs[i]);
          carried = true;
        }
        if (!movedTriggers.members.empty()) {
          ++stats.queried;
          if (Reach(qb, movedTriggerLayers, movedBodyTriggerLayers))
            GatherCandidates(q, qb, movedTriggers);
          else
            ++stats.layerSkipped;
        }
      }

      size_t look = first;
      for (const uint32_t t : candidates) {
        const BroadRecord& tb = broad[t];
        const Vec3 rel = (qb.center - qb.prevCenter) - (tb.center - tb.prevCenter);
        float u0, u1;
        if (!SweepWindow(qb.center, qb.half, tb.center, tb.half, rel, tol, u0, u1)) continue;
        ++stats.candidates;

        while (look < last && pairs[look].trigger < t) ++look;
        const bool wasOverlapping =
            look < last && pairs[look].trigger == t && PairCurrent(pairs[look]);

        bool atEnd = false;
        if (u0 <= 0.0f) {
          ++stats.shapeTests;
          atEnd = ShapesOverlap(shapes[q], shapes[t], tol);
        }
        if (atEnd) nextPairs.push_back({q, t, cold[q].epoch, cold[t].epoch});
        if (!wasOverlapping && (atEnd || TouchedOnPath(shapes[q], shapes[t], rel, u0, u1, tol,
                                                       settings.maxSweepSamples, stats.shapeTests)))
          entries.push_back({IdOf(t), IdOf(q), cold[t].user, cold[q].user});
      }
      if (carried && nextPairs.size() - out > 1)
        std::sort(nextPairs.begin() + static_cast<std::ptrdiff_t>(out), nextPairs.end(),
                  [](const PairRecord& a, const PairRecord& b) { return a.trigger < b.trigger; });
    }
  }

  void EndStep() {
    for (BroadRecord& b : broad) {
      b.prevCenter = b.center;
      b.flags = static_cast<uint8_t>(b.flags & ~(kFresh | kMoved));
    }
    layersChanged = false;
    placedSinceStep = 0;
  }
};

// ---- Public face ----

PhysicsWorld::PhysicsWorld(const PhysicsWorldSettings& settings)
    : impl_(std::make_unique<Impl>(settings)) {}
PhysicsWorld::~PhysicsWorld() = default;
PhysicsWorld::PhysicsWorld(PhysicsWorld&&) noexcept = default;
PhysicsWorld& PhysicsWorld::operator=(PhysicsWorld&&) noexcept = default;

ProxyId PhysicsWorld::Add(const ProxyDesc& desc) { return impl_->Add(desc); }
void PhysicsWorld::Remove(ProxyId id) { impl_->Remove(id); }
bool PhysicsWorld::IsValid(ProxyId id) const { return impl_->Valid(id); }
int PhysicsWorld::Count() const { return impl_->count; }

bool PhysicsWorld::SetPose(ProxyId id, Vec3 position, Quat rotation, Vec3 scale, bool teleport) {
  if (!impl_->Valid(id)) return false;
  const bool placed = impl_->Pose(id.index, position, rotation, scale);
  if (teleport) impl_->broad[id.index].prevCenter = impl_->broad[id.index].center;
  return placed;
}

PhysicsWorld::PoseChange PhysicsWorld::MovePose(ProxyId id, Vec3 position, Quat rotation,
                                                Vec3 scale) {
  if (!impl_->Valid(id)) return {};
  const bool placed = impl_->Pose(id.index, position, rotation, scale);
  return {placed, (impl_->broad[id.index].flags & kOutOfRange) != 0,
          &impl_->sharedShapes.Get(impl_->cold[id.index].shape)};
}

bool PhysicsWorld::Impl::Pose(uint32_t slot, Vec3 position, Quat rotation, Vec3 scale) {
  ColdRecord& c = cold[slot];
  // Most objects stand still most steps: an unchanged pose leaves the shape as it was placed.
  const bool turned = c.rotation != rotation || c.scale != scale;
  const bool placed = turned || c.position != position;
  if (placed) {
    c.position = position;
    c.rotation = rotation;
    c.scale = scale;
    // A shape out of range may hold a NaN offset: place it whole.
    if (turned || (broad[slot].flags & kOutOfRange))
      Place(slot);
    else
      Translate(slot);
  }
  return placed;
}

void PhysicsWorld::SetEnabled(ProxyId id, bool enabled) { impl_->SetEnabled(id, enabled); }

void PhysicsWorld::SetLayer(ProxyId id, int layer) {
  assert(layer >= 0 && layer < 32);
  if (!impl_->Valid(id)) return;
  const auto clamped = static_cast<uint8_t>(std::clamp(layer, 0, 31));
  if (impl_->broad[id.index].layer == clamped) return;
  impl_->broad[id.index].layer = clamped;
  impl_->SetFlag(id.index, kMoved, true);
}

void PhysicsWorld::SetTrigger(ProxyId id, bool isTrigger) {
  impl_->ChangeFlag(id, kTrigger, isTrigger);
}

void PhysicsWorld::SetHasBody(ProxyId id, bool hasBody) { impl_->ChangeFlag(id, kBody, hasBody); }

void PhysicsWorld::SetShape(ProxyId id, const ShapeDesc& shape) {
  if (!impl_->Valid(id)) return;
  uint32_t& held = impl_->cold[id.index].shape;
  const uint32_t before = held;
  held = impl_->sharedShapes.Hold(shape);  // first: the same description is kept, not remade
  impl_->sharedShapes.Release(before);
  impl_->Place(id.index);
}

const ShapeDesc* PhysicsWorld::Shape(ProxyId id) const {
  return impl_->Valid(id) ? &impl_->sharedShapes.Get(impl_->cold[id.index].shape) : nullptr;
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
  assert(a >= 0 && a < 32 && b >= 0 && b < 32);
  if (a < 0 || a >= 32 || b < 0 || b >= 32) return;
  if (LayersCollide(a, b) == collide) return;
  impl_->layersChanged = true;
  auto set = [&](int row, int bit) {
    if (collide)
      impl_->layerMasks[row] |= 1u << bit;
    else
      impl_->layerMasks[row] &= ~(1u << bit);
  };
  set(a, b);
  set(b, a);
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
  if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
  return (impl_->layerMasks[a] >> b) & 1u;
}

void PhysicsWorld::Step() { impl_->Step(); }
void PhysicsWorld::Reserve(size_t count) {
  // Slots given up by removed proxies are taken first.
  const size_t extra = impl_->ids.Reserve(count);
  ReserveMore(impl_->broad, extra);
  ReserveMore(impl_->shapes, extra);
  ReserveMore(impl_->cold, extra);
}

const std::vector<ContactPair>& PhysicsWorld::Entries() const { return impl_->entries; }
const PhysicsStepStats& PhysicsWorld::LastStepStats() const { return impl_->stats; }

bool PhysicsWorld::Overlaps(ProxyId a, ProxyId b) const {
  if (!impl_->Valid(a) || !impl_->Valid(b)) return false;
  return ShapesOverlap(impl_->shapes[a.index], impl_->shapes[b.index],
                       impl_->settings.touchTolerance);
}

bool PhysicsWorld::OutOfRange(ProxyId id) const {
  return impl_->Valid(id) && (impl_->broad[id.index].flags & kOutOfRange);
}

Box3 PhysicsWorld::WorldBounds(ProxyId id) const {
  if (!impl_->Valid(id)) return {};
  const BroadRecord& b = impl_->broad[id.index];
  return Box3(b.center, b.half * 2.0f);
}

}  // namespace Engine
