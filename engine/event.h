// An event: a list of callbacks invoked together, safe to change while it is being invoked.
//   1. Event<float> onMove;                                   // a public member of the sender
//   2. ListenerToken t = onMove.AddListener([](float d) { ... });
//   3. if (onMove.HasListeners()) onMove.Invoke(delta);        // in the order they were added
//   4. onMove.RemoveListener(t);                               // also from inside a listener
// A listener added during an Invoke is first called by the next Invoke; one removed during an
// Invoke is not called again, not even later in that same Invoke. The event may even be
// destroyed by one of its listeners: the running Invoke then stops after that listener.
#pragma once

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
  ListenerToken AddListener(Listener listener) {
    if (!listener) return {};
    if (!state_) state_ = std::make_shared<State>();
    const uint64_t id = detail::NextListenerId();
    state_->entries.push_back(std::make_shared<Entry>(Entry{id, std::move(listener), false}));
    ++state_->live;
    return ListenerToken(id);
  }

  // False when the token names no listener of this event (already removed, or another event's).
  bool RemoveListener(ListenerToken token) {
    if (!state_ || !token.IsSet()) return false;
    for (auto& e : state_->entries)
      if (e->id == token.id_ && !e->removed) {
        e->removed = true;
        --state_->live;
        Compact();
        return true;
      }
    return false;
  }

  void RemoveAllListeners() {
    if (!state_) return;
    for (auto& e : state_->entries) e->removed = true;
    state_->live = 0;
    Compact();
  }

  bool HasListeners() const { return state_ && state_->live > 0; }
  int ListenerCount() const { return state_ ? state_->live : 0; }

  // Calls every listener present when the call began, in the order they were added.
  void Invoke(Args... args) {
    if (!state_) return;
    // Held locally: a listener may destroy this event, or add listeners and so grow the list.
    const std::shared_ptr<State> state = state_;
    const size_t count = state->entries.size();
    ++state->depth;
    for (size_t i = 0; i < count && state->alive; ++i) {
      const std::shared_ptr<Entry> e = state->entries[i];  // kept alive while it runs
      if (!e->removed) e->fn(args...);
    }
    --state->depth;
    if (state->alive) Compact();
  }

 private:
  struct Entry {
    uint64_t id;
    Listener fn;
    bool removed;
  };
  struct State {
    std::vector<std::shared_ptr<Entry>> entries;
    int live = 0;    // entries not removed
    int depth = 0;   // Invoke calls under way; removed entries stay until the outermost ends
    bool alive = true;
  };

  void Compact() {
    if (state_->depth > 0) return;
    std::erase_if(state_->entries, [](const std::shared_ptr<Entry>& e) { return e->removed; });
  }

  std::shared_ptr<State> state_;
};

}  // namespace Engine
