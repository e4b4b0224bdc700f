// Loads a resource file's text (a template or a data asset) against the shipped level data.
#include "engine/data_asset.h"
#include "engine/loader.h"
#include "engine/object_store.h"
#include "engine/world.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  OrvoFuzz::Start();
  {
    Engine::World world({.assetRoot = ORVO_ASSET_DIR});
    Engine::ObjectStore loaded;
    Engine::LoadedResource out;
    std::string error;
    Engine::LoadResourceText(world, OrvoFuzz::Text(data, size), "fuzz.json", loaded, out, error);
  }
  OrvoFuzz::Finish();
  return 0;
}
