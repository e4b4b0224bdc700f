#include "engine/particles.h"

#include "engine/transform.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

// Emitters the arrays make room for at the first play; more grow them.
constexpr size_t kReservedEmitters = 1024;
// The shortest cycle and life taken, s: a zero from level data would loop forever or divide.
constexpr float kShortest = 1e-3f;
constexpr float kTwoPi = 6.28318530718f;

// A min-max pair from level data, ordered and kept at or above `floor`.
Vec2 Range(Vec2 v, float floor) {
  const float lo = std::max(std::min(v.x, v.y), floor);
  return {lo, std::max(std::max(v.x, v.y), lo)};
}

}  // namespace

// Its own stream, apart from the world's generator, started from the same seed.
ParticleSimulation::ParticleSimulation(uint32_t seed)
    : random_(static_cast<uint64_t>(seed) * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}

// The component's settings as they are when a cycle begins, made safe to simulate.
void ParticleSimulation::TakeSettings(Emitter& e, const ParticleSystem& s) {
  e.burstCount = std::max(s.burstCount, 0);
  e.rate = std::max(s.rate, 0.0f);
  e.duration = std::max(s.duration, kShortest);
  e.looping = s.looping;
  e.local = s.simulationSpace == ParticleSpace::Local ? 1u : 0u;
  e.lifetime = Range(s.lifetime, kShortest);
  e.startSpeed = Range(s.startSpeed, 0.0f);
  e.spreadCos = std::cos(glm::radians(std::clamp(s.spreadAngle, 0.0f, 180.0f)));
  e.gravity = s.gravity;
  e.startSize = std::max(s.startSize, 0.0f);
  e.sizeSpan = std::max(s.endSize, 0.0f) - e.startSize;
  e.startColor = s.startColor;
  e.colorSpan = {s.endColor.r - s.startColor.r, s.endColor.g - s.startColor.g,
                 s.endColor.b - s.startColor.b, s.endColor.a - s.startColor.a};
}

void ParticleSimulation::SetSettings(const ParticleSettings& settings) {
  settings_ = settings;
  settings_.maxParticles = std::max<uint32_t>(settings_.maxParticles, 1);
  if (!emitters_.empty()) MakeRoom();
}

void ParticleSimulation::MakeRoom() {
  // Once, to the cap: a burst of thousands never grows the arrays mid-game. Filled and emptied
  // again, so the system maps their pages now and not in the frame of the first big burst.
  if (particles_.capacity() < settings_.maxParticles) {
    const size_t live = particles_.size();
    particles_.resize(settings_.maxParticles);
    particles_.resize(live);
    quads_.resize(settings_.maxParticles);
    quads_.resize(live);
  }
  if (emitters_.capacity() < kReservedEmitters) {
    emitters_.reserve(kReservedEmitters);
    links_.reserve(kReservedEmitters);
    dense_.reserve(kReservedEmitters);
  }
}

void ParticleSimulation::Play(ParticleSystem& s) {
  Emitter* e = nullptr;
  if (s.system_ == this && ids_.IsValid(s.handle_.id, s.handle_.generation)) {
    e = &emitters_[dense_[s.handle_.id]];
  } else {
    MakeRoom();
    const IdPool::Id id = ids_.Allocate();
    if (id.index == dense_.size()) dense_.push_back(0);
    dense_[id.index] = static_cast<uint32_t>(emitters_.size());
    Transform& t = s.GetTransform();
    links_.push_back({&s, &t, id.index});
    e = &emitters_.emplace_back();
    e->live = 0;
    e->toEmit = 0;
    e->toWorld = t.LocalToWorld();
    e->rotation = t.Rotation();
    s.system_ = this;
    s.handle_ = {id.index, id.generation};
  }
  TakeSettings(*e, s);
  e->time = 0.0f;
  e->rateDebt = 0.0f;
  e->emitting = true;
  e->burstDue = true;
}

void ParticleSimulation::Stop(ParticleEmitterHandle h) {
  if (!ids_.IsValid(h.id, h.generation)) return;
  Emitter& e = emitters_[dense_[h.id]];
  e.emitting = false;
  e.burstDue = false;
}

void ParticleSimulation::Release(ParticleSystem& s) {
  if (s.system_ != this) return;
  const ParticleEmitterHandle h = s.handle_;
  s.system_ = nullptr;
  s.handle_ = {};
  if (!ids_.IsValid(h.id, h.generation)) return;
  Stop(h);
  Link& l = links_[dense_[h.id]];
  l.system = nullptr;
  l.transform = nullptr;  // goes with the component's object; the last pose stays
}

void ParticleSimulation::Update(float deltaTime) {
  if (emitters_.empty()) {
    quads_.clear();
    return;
  }
  Emit(deltaTime);
  const size_t cap = settings_.maxParticles;
  const size_t incoming = std::min(toEmitTotal_, cap);
  const size_t over = particles_.size() + incoming;
  Age(deltaTime, over > cap ? std::min(over - cap, particles_.size()) : 0);
  Spawn();
  Retire();
}

// Each emitter's pose and what its cycle emits this frame: a burst when a cycle begins, and the
// rate's share of the time that passed within the cycle.
void ParticleSimulation::Emit(float dt) {
  toEmitTotal_ = 0;
  for (size_t i = 0; i < emitters_.size(); ++i) {
    Emitter& e = emitters_[i];
    e.toEmit = 0;
    // Local particles follow the object every frame; world ones read it only when born.
    if (e.local) RefreshPose(i);
    if (!e.emitting) continue;
    if (e.burstDue) {
      // The frame it plays in: the burst only, its cycle's time starts with the next frame.
      e.burstDue = false;
      // Fields set after the play, in the same frame, still count.
      if (const ParticleSystem* s = links_[i].system) TakeSettings(e, *s);
      e.toEmit += static_cast<uint32_t>(e.burstCount);
    } else {
      float left = dt;
      while (left > 0.0f && e.emitting) {
        const float step = std::min(left, e.duration - e.time);
        e.rateDebt += e.rate * step;
        e.time += step;
        left -= step;
        if (e.time < e.duration) continue;
        if (e.looping) {
          e.time = 0.0f;
          e.toEmit += static_cast<uint32_t>(e.burstCount);
        } else {
          e.emitting = false;
        }
      }
    }
    const float owed = std::floor(e.rateDebt);
    e.rateDebt -= owed;
    e.toEmit += static_cast<uint32_t>(owed);
    toEmitTotal_ += e.toEmit;
  }
}

// Ages every particle, drops the `dropOldest` oldest to make room, and moves the rest; the
// survivors keep their order, so the front of the array stays the oldest.
void ParticleSimulation::Age(float dt, size_t dropOldest) {
  const size_t n = particles_.size();
  for (size_t i = 0; i < dropOldest; ++i) --emitters_[dense_[particles_[i].emitter]].live;
  recycled_ += dropOldest;
  quads_.resize(n - dropOldest);  // within the room made at the first play
  size_t kept = 0;
  Particle* p = particles_.data();
  ParticleQuad* out = quads_.data();
  for (size_t i = dropOldest; i < n; ++i) {
    Particle q = p[i];
    Emitter& e = emitters_[dense_[q.emitter]];
    q.age += dt;
    if (q.age >= q.lifetime) {
      --e.live;
      continue;
    }
    q.velocity += e.gravity * dt;
    q.position += q.velocity * dt;
    p[kept] = q;
    LayOut(e, q, out[kept]);
    ++kept;
  }
  particles_.resize(kept);
  quads_.resize(kept);
}

void ParticleSimulation::RefreshPose(size_t i) {
  if (const Transform* t = links_[i].transform) {
    emitters_[i].toWorld = t->LocalToWorld();
    emitters_[i].rotation = t->Rotation();
  }
}

void ParticleSimulation::Spawn() {
  size_t room =
      settings_.maxParticles - std::min<size_t>(particles_.size(), settings_.maxParticles);
  for (size_t i = 0; i < emitters_.size() && room > 0; ++i) {
    Emitter& e = emitters_[i];
    const uint32_t n = static_cast<uint32_t>(std::min<size_t>(e.toEmit, room));
    if (n == 0) continue;
    room -= n;
    e.live += n;
    if (!e.local) RefreshPose(i);
    const Vec3 origin = e.local ? Vec3(0.0f) : Vec3(e.toWorld[3]);
    for (uint32_t k = 0; k < n; ++k) {
      // Evenly over the cap of directions within the spread angle of the up axis.
      const float c = Uniform(e.spreadCos, 1.0f);
      const float s = std::sqrt(std::max(0.0f, 1.0f - c * c));
      const float turn = Uniform(0.0f, kTwoPi);
      Vec3 dir(s * std::cos(turn), c, s * std::sin(turn));
      if (!e.local) dir = e.rotation * dir;
      const float speed = Uniform(e.startSpeed.x, e.startSpeed.y);
      const float life = Uniform(e.lifetime.x, e.lifetime.y);
      const Particle& p = particles_.emplace_back(
          Particle{origin, dir * speed, 0.0f, life, 1.0f / life, links_[i].id});
      LayOut(e, p, quads_.emplace_back());
    }
  }
}

// Emitters done emitting with no particle left leave the packed arrays; the last one takes
// the freed place.
void ParticleSimulation::Retire() {
  for (size_t i = emitters_.size(); i-- > 0;) {
    const Emitter& e = emitters_[i];
    if (e.emitting || e.burstDue || e.live > 0) continue;
    ids_.Free(links_[i].id);
    const size_t last = emitters_.size() - 1;
    if (i != last) {
      emitters_[i] = emitters_[last];
      links_[i] = links_[last];
      dense_[links_[i].id] = static_cast<uint32_t>(i);
    }
    emitters_.pop_back();
    links_.pop_back();
  }
}

void ParticleSimulation::LayOut(const Emitter& e, const Particle& p, ParticleQuad& q) {
  const float t = p.age * p.perSecond;
  q.position = e.local ? Vec3(e.toWorld * Vec4(p.position, 1.0f)) : p.position;
  q.size = e.startSize + e.sizeSpan * t;
  q.color = {e.startColor.r + e.colorSpan.r * t, e.startColor.g + e.colorSpan.g * t,
             e.startColor.b + e.colorSpan.b * t, e.startColor.a + e.colorSpan.a * t};
}

uint32_t ParticleSimulation::NextRandom() {
  // PCG-XSH-RR: small, fast and good enough for where a spark flies.
  const uint64_t old = random_;
  random_ = old * 6364136223846793005ull + 1442695040888963407ull;
  const auto shifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rot = static_cast<uint32_t>(old >> 59u);
  return (shifted >> rot) | (shifted << ((32u - rot) & 31u));
}

float ParticleSimulation::Uniform(float lo, float hi) {
  return lo + (hi - lo) * static_cast<float>(NextRandom() >> 8) * (1.0f / 16777216.0f);
}

}  // namespace Engine
