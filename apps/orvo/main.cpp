// orvo: plays the game headless (run), checks level data (check) or opens a window (play).
#include "apps/orvo/check.h"
#include "apps/orvo/options.h"
#include "apps/orvo/run.h"
#include "engine/log.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using namespace Orvo::App;

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  const auto options = ParseOptions(args, error);
  if (!options) {
    std::fprintf(stderr, "orvo: %s\n%s", error.c_str(), Usage());
    return kUsageError;
  }
  Engine::Log::SetVerbose(options->verbose);
  if (options->command != Options::Command::Help && !std::filesystem::is_directory(options->assets)) {
    std::fprintf(stderr, "orvo: no level data folder at '%s' (give --assets DIR)\n%s",
                 options->assets.c_str(), Usage());
    return kUsageError;
  }
  switch (options->command) {
    case Options::Command::Help: std::fputs(Usage(), stdout); return 0;
    case Options::Command::Run: return RunHeadless(*options);
    case Options::Command::Check: return CheckLevelData(options->assets);
    case Options::Command::Play:
      std::fprintf(stderr, "orvo: the window is not built yet; use 'orvo run'\n");
      return 1;
  }
  return 0;
}
