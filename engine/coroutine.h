// The C++20 coroutine names the routines use, from <coroutine> where the standard library has
// it and from <experimental/coroutine> where it does not yet (libc++ 13, emscripten's).
//   1. #include "engine/coroutine.h"
//   2. Engine::CoroutineHandle<Promise> h;  Engine::SuspendAlways initial_suspend() ...
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace Engine {
template <class Promise = void>
using CoroutineHandle = std::coroutine_handle<Promise>;
using SuspendAlways = std::suspend_always;
}  // namespace Engine
#else
#include <experimental/coroutine>
namespace Engine {
template <class Promise = void>
using CoroutineHandle = std::experimental::coroutine_handle<Promise>;
using SuspendAlways = std::experimental::suspend_always;
}  // namespace Engine
#endif
