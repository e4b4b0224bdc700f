// An event: a list of callbacks invoked together, safe to change while it is being invoked.
//   1. Event<float> onMove;                                   // a public member of the sender
//   2. onMove.AddListener(*this, [this](float d) { ... });    // goes when `this` is destroyed
//      ListenerToken t = onMove.AddListener([](float d) { ... });  // stays until removed
//   3. if (onMove.HasListeners()) onMove.Invoke(delta);        // in the order they were added
//   4. onMove.RemoveListener(t);                               // also from inside a listener
// A listener added during an Invoke is first called by the next Invoke; one removed during an
// Invoke is not called again, not even later in that same Invoke. The event may even be
// destroyed by one of its listeners: the running Invoke then stops after that listener.
// A listener with an owner counts as removed once the engine has destroyed the owner, so a
// component listening to another never leaves a dangling `this` behind.
#pragma once

#include "engine/object.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {

// Names one listener of one event. Tokens are unique across all events of the process, so a
// token handed to the wrong event removes nothing.
class ListenerToken {
 public:
  ListenerToken() = default;
  bool IsSet() const { return id_ != 0; }
  friend bool operator==(ListenerToken, ListenerToken) = default;

 private:
  template <class...>
  friend class Event;
  explicit ListenerToken(uint64_t id) : id_(id) {}
  uint64_t id_ = 0;
};

namespace detail {
inline uint64_t NextListenerId() {
  static uint64_t next = 0;
  return ++next;
}
}  // namespace detail

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  Event() = default;
  ~Event() {
    if (state_) state_->alive = false;
  }
  // An event belongs to its sender; copying one would copy who listens to it.
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  // An empty listener is refused and gives an unset token.
  ListenerToken AddListener(Listener listener) { return Add(std::move(listener), nullptr); }
  // Tied to `owner`: never called once the engine has destroyed it.
  ListenerToken AddListener(const Object& owner, Listener listener) {
    return Add(std::move(listener), &owner);
  }

  // False when the token names no listener of this event (already removed, or another event's).
  bool RemoveListener(ListenerToken token) {
    if (!state_ || !token.IsSet()) return false;
    for (auto& e : state_->entries)
      if (e->id == token.id_ && !e->removed && !e->OwnerGone()) {
        state_->Remove(*e);
        state_->Compact();
        return true;
      }
    return false;
  }

  void RemoveAllListeners() {
    if (!state_) return;
    for (auto& e : state_->entries) e->removed = true;
    state_->live = 0;
    state_->owned = 0;
    state_->Compact();
  }

  bool HasListeners() const {
    if (!state_) return false;
    if (state_->live > state_->owned) return true;  // one without an owner is enough
    for (const auto& e : state_->entries)
      if (!e->removed && !e->OwnerGone()) return true;
    return false;
  }
  int ListenerCount() const {
    if (!state_) return 0;
    int gone = 0;
    if (state_->owned > 0)
      for (const auto& e : state_->entries) gone += !e->removed && e->OwnerGone();
    return state_->live - gone;
  }

  // Calls every listener present when the call began, in the order they were added.
  void Invoke(Args... args) {
    if (!state_) return;
    // Held locally: a listener may destroy this event, or add listeners and so grow the list.
    const std::shared_ptr<State> state = state_;
    const size_t count = state->entries.size();
    ++state->depth;
    for (size_t i = 0; i < count && state->alive; ++i) {
      const std::shared_ptr<Entry> e = state->entries[i];  // kept alive while it runs
      if (e->removed) continue;
      // Checked at each call: an earlier listener may be what destroyed the owner.
      if (e->OwnerGone()) {
        state->Remove(*e);
        continue;
      }
      e->fn(args...);
    }
    --state->depth;
    if (state->alive) {
      state->DropOrphans();
      state->Compact();
    }
  }

 private:
  struct Entry {
    uint64_t id = 0;
    Listener fn;
    bool removed = false;
    bool owned = false;
    uint32_t ownerSlot = 0;  // the owner's handle, when owned
    uint32_t ownerGeneration = 0;
    bool OwnerGone() const { return owned && !detail::IsAlive(ownerSlot, ownerGeneration); }
  };
  struct State {
    std::vector<std::shared_ptr<Entry>> entries;
    int live = 0;   // entries not removed
    int owned = 0;  // of those, the ones with an owner
    int depth = 0;  // Invoke calls under way; removed entries stay until the outermost ends
    bool alive = true;
    size_t dropAt = 16;  // list size at which an add drops the orphans, so the list stays bounded

    void Remove(Entry& e) {
      e.removed = true;
      --live;
      if (e.owned) --owned;
    }
    void DropOrphans() {
      if (owned == 0) return;
      for (auto& e : entries)
        if (!e->removed && e->OwnerGone()) Remove(*e);
    }
    void Compact() {
      if (depth > 0) return;
      std::erase_if(entries, [](const std::shared_ptr<Entry>& e) { return e->removed; });
    }
  };

  ListenerToken Add(Listener listener, const Object* owner) {
    if (!listener) return {};
    if (!state_) state_ = std::make_shared<State>();
    State& s = *state_;
    // An event that is never invoked would otherwise keep every orphan of a crowd that came and
    // went; sweeping at doubling sizes keeps adds cheap.
    if (s.owned > 0 && s.entries.size() >= s.dropAt) {
      s.DropOrphans();
      s.Compact();
      s.dropAt = std::max<size_t>(16, 2 * s.entries.size());
    }
    auto e = std::make_shared<Entry>();
    e->id = detail::NextListenerId();
    e->fn = std::move(listener);
    if (owner) {
      e->owned = true;
      e->ownerSlot = owner->HandleSlot();
      e->ownerGeneration = owner->HandleGeneration();
      ++s.owned;
    }
    s.entries.push_back(e);
    ++s.live;
    return ListenerToken(e->id);
  }

  std::shared_ptr<State> state_;
};

}  // namespace Engine
