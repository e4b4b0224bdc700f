// orvo: plays the game headless (run), checks level data (check), opens a window (play), saves
// a picture of a moment (shot) or makes a level and proves it (gen).
#include "apps/orvo/check.h"
#include "apps/orvo/gen.h"
#include "apps/orvo/options.h"
#include "apps/orvo/run.h"
#include "engine/log.h"
#ifdef ORVO_HAS_WINDOW
#include "apps/orvo/play.h"
#include "apps/orvo/shot.h"
#endif
#ifdef __EMSCRIPTEN__
#include "apps/orvo/web_page.h"
#endif

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using namespace Orvo::App;

namespace {

int Dispatch(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  const auto options = ParseOptions(args, error);
  if (!options) {
    std::fprintf(stderr, "orvo: %s\n%s", error.c_str(), Usage());
    return kUsageError;
  }
  Engine::Log::SetVerbose(options->verbose);
  if (options->command != Options::Command::Help &&
      !std::filesystem::is_directory(options->assets)) {
    std::fprintf(stderr, "orvo: no level data folder at '%s' (give --assets DIR)\n%s",
                 options->assets.c_str(), Usage());
    return kUsageError;
  }
  switch (options->command) {
    case Options::Command::Help: std::fputs(Usage(), stdout); return 0;
    case Options::Command::Run: return RunHeadless(*options);
    case Options::Command::Check: return CheckLevelData(options->assets);
    case Options::Command::Gen: return RunGen(*options);
#ifdef ORVO_HAS_WINDOW
    case Options::Command::Play: return RunPlay(*options);
    case Options::Command::Shot: return RunShot(*options);
#else
    case Options::Command::Play:
    case Options::Command::Shot:
      std::fprintf(
          stderr,
          "orvo: this program is built without the window's back end (ORVO_BUILD_GL=OFF)\n");
      return 1;
#endif
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef __EMSCRIPTEN__
  // The page learns when the command starts and ends; a play session in the browser goes on
  // after main and tells its own end.
  WebPage::Running();
  const int code = Dispatch(argc, argv);
  WebPage::Exited(code);
  return code;
#else
  return Dispatch(argc, argv);
#endif
}
