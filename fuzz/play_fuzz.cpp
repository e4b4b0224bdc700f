// Loads a scene file's text as the running scene and plays a few frames of it with the autopilot's
// finger, against the shipped templates and assets.
#include "apps/orvo/autopilot.h"
#include "engine/world.h"
#include "fuzz/fuzz_support.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

constexpr int kFrames = 30;

// libFuzzer ends a timed run without the exit handlers, so a run also clears what ended runs left.
void RemoveFoldersOfEndedRuns() {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(fs::temp_directory_path(), ec)) {
    const std::string name = e.path().filename().string();
    if (name.rfind("orvo_fuzz_play_", 0) != 0) continue;
    const int pid = std::atoi(name.c_str() + 15);
    if (pid > 0 && kill(pid, 0) != 0 && errno == ESRCH) fs::remove_all(e.path(), ec);
  }
}

// A level data folder of this process: the shipped project settings and resources, and the
// input as its only scene.
const fs::path& Root() {
  // Never destroyed, so the exit handler below can still read it.
  static const fs::path* root = [] {
    RemoveFoldersOfEndedRuns();
    auto* r =
        new fs::path(fs::temp_directory_path() / ("orvo_fuzz_play_" + std::to_string(getpid())));
    fs::remove_all(*r);
    fs::create_directories(*r / "scenes");
    fs::copy_file(fs::path(ORVO_ASSET_DIR) / "project.json", *r / "project.json");
    fs::create_directory_symlink(fs::path(ORVO_ASSET_DIR) / "resources", *r / "resources");
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(Root(), ec);
    });
    return r;
  }();
  return *root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  OrvoFuzz::Start();
  {
    std::ofstream(Root() / "scenes" / "fuzz.json", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    Engine::World world({.assetRoot = Root().string()});
    if (world.LoadSceneNow("fuzz")) {
      Orvo::App::Autopilot pilot(world);
      for (int i = 0; i < kFrames && !world.HasQuit(); ++i) {
        pilot.BeforeFrame();
        world.RunFrame();
      }
    }
  }
  OrvoFuzz::Finish();
  return 0;
}
