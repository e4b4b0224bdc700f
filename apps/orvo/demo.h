// The demo scene's components: a runner, gates it passes and a clock that ticks in a routine.
#pragma once

namespace Orvo::App {

void RegisterDemoComponents();

}  // namespace Orvo::App
