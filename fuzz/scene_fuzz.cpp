// Loads a scene file's text against the shipped level data (templates and assets resolve there).
#include "engine/loader.h"
#include "engine/object_store.h"
#include "engine/world.h"
#include "fuzz/fuzz_support.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  OrvoFuzz::Start();
  {
    Engine::World world({.assetRoot = ORVO_ASSET_DIR});
    Engine::ObjectStore loaded;
    std::vector<Engine::Component*> fileOrder;
    std::string error;
    Engine::LoadSceneText(world, OrvoFuzz::Text(data, size), "fuzz.json", loaded, fileOrder, error);
  }
  OrvoFuzz::Finish();
  return 0;
}
