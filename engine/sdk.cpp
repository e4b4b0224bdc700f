/*
 * Logs each start-up call with its frame and game time, reaching the recorder through whichever
 * world is current.
 */
#include "engine/sdk.h"

#include "engine/log.h"
#include "engine/world.h"

namespace Engine {

Sdk::Sdk(World& world) : world_(world) {}

void Sdk::Setup() { World::Current().GetSdk().Record(); }

void Sdk::Record() {
  calls_.push_back({world_.FrameCount(), world_.Now()});
  Log::Info("Sdk->Setup: call [{0}] at frame [{1}]", calls_.size(), world_.FrameCount());
}

}  // namespace Engine
