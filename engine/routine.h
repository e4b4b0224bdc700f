// Timed routines as C++20 coroutines, run by the engine between frames.
//   1. Routine SpawnAsync(int n) { for (...) { Spawn(); co_await WaitSeconds{0.08f}; } }
//   2. component.StartRoutine(SpawnAsync(10));     // runs at once up to the first wait
//   3. co_await NextFrame{};  co_await WaitWhile{[&] { return busy; }};  co_await OtherAsync();
// A routine ends with the component that started it.
// GCC 12 destroys a co_await operand that is a temporary a second time with the frame: a
// WaitWhile whose condition captures more than a reference or two (so std::function puts it on
// the heap) must be a named local (`WaitWhile w{...}; co_await w;`).
#pragma once

#include "engine/coroutine.h"

#include <cstdint>
#include <functional>
#include <utility>

namespace Engine {

namespace detail {
struct RoutineTask;
}

class Routine {
 public:
  struct promise_type;
  using Handle = CoroutineHandle<promise_type>;

  // The awaiters hand over by resuming, not by returning the next handle: clang 14 makes a
  // returned handle a forced tail call, which wasm runs only with tail calls (-mtail-call, in the
  // newest browsers). A routine's nesting is shallow, so the extra stack per level is small, and
  // the order in which routines run is the same.
  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    void await_suspend(Handle h) noexcept;
    void await_resume() noexcept {}
  };

  struct promise_type {
    detail::RoutineTask* task = nullptr;
    CoroutineHandle<> continuation;
    // The awaiting routine is still inside its co_await, which goes on by itself when this one
    // ends without waiting.
    bool startedInline = false;
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    SuspendAlways initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool Valid() const { return static_cast<bool>(h_); }
  Handle GetHandle() const { return h_; }

  // Awaiting a routine runs it, in the awaiting routine's place, to its end.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  // False (go on at once) when the routine ended without waiting.
  bool await_suspend(Handle parent) noexcept;
  void await_resume() const noexcept {}

 private:
  explicit Routine(Handle h) : h_(h) {}
  void Reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};

// Resumes on the first frame at which `seconds` of game time have passed, never in the frame
// in which the wait began.
struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Resumes in the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Tests the condition at once, then once per frame; goes on when it is false.
struct WaitWhile {
  std::function<bool()> condition;
  bool await_ready() const { return !condition(); }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

}  // namespace Engine
