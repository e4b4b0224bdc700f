/*
 * Draws level plans for a seed until one holds up in play, then saves it. Each attempt writes a
 * plan as scene text, loads that text through the data check, then plays it headless with the
 * autopilot and, if that run passes, with the greedy player. Each run's events are boiled down to
 * a ProofRun, from which the plan is accepted or refused. The text that was played is the very
 * text saved, and the output file is replaced only by a last rename.
 */
#include "apps/orvo/gen.h"

#include "apps/orvo/check.h"
#include "apps/orvo/gen_scene_text.h"
#include "apps/orvo/run.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "game/game_components.h"
#include "game/game_events.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace Orvo::App {
namespace {

namespace fs = std::filesystem;

// The name the level is proven under, as `run --scene-file` names a file's scene.
constexpr const char* kProofName = "generated_level";
// Game time a proving run may take: past the longest level, so a slow one is told as slow.
constexpr float kProofSeconds = 60.0f;

// Every template and asset a level names, loaded once: the first that does not load is the
// reason, or empty.
std::string MissingResource(const std::string& assets) {
  Orvo::RegisterGameComponents();
  Engine::LogCapture quiet;  // the reason is told once, by the caller
  Engine::World world({.assetRoot = assets});
  for (std::string_view path : LevelSceneResources()) {
    std::string error;
    const Engine::Resources::Found found = world.GetResources().LoadAny(path, error);
    const std::string name(path);
    if (!error.empty())
      return "'" + name + "', which every generated level uses, does not load: " + error;
    // A load can end with neither an error nor a find, so that case gets its own message.
    if (!found.object && !found.asset)
      return "no '" + name + "' in the level data (" + assets + "/resources/" + name +
             ".json), which every generated level uses";
  }
  return {};
}

// Plays the text from memory and rebuilds the course of the run from its timed events, keeping the
// first time of each milestone.
ProofRun Play(const std::string& assets, const std::string& text, bool greedy,
              int32_t chaserCount) {
  Orvo::ResetProcessState();  // each run as a fresh `orvo run` would play it
  Options o;
  o.command = Options::Command::Run;
  o.assets = assets;
  o.sceneFile = std::string(kProofName) + ".json";
  o.autopilot = !greedy;
  o.greedy = greedy;
  o.seconds = kProofSeconds;
  RunResult r;
  {
    Engine::LogCapture quiet;  // a failing plan's complaints are the proof's, not the user's
    r = PlayHeadless(o, nullptr, &text);
  }
  // Reset again, so that the next check or run does not start from this one's state.
  Orvo::ResetProcessState();
  ProofRun run;
  run.outcome = r.outcome;
  std::optional<double> loaded, played, ended;
  // Starts from the planned count, which stands if no door or kill changes the crowd before the
  // finale.
  int32_t crowd = chaserCount;
  for (const StoryPrinter::Told& t : r.events) {
    const GameEvent& e = t.event;
    if (e.kind == GameEventKind::SceneLoaded && !loaded) loaded = t.time;
    if (e.kind == GameEventKind::StageStarted && e.name == "Play" && !played) played = t.time;
    if (e.kind == GameEventKind::StageStarted && e.name == "End" && !ended) ended = t.time;
    // Counting stops at the End stage, so kills in the finale do not lower the figure. If a door
    // leaves 12 and a later kill leaves 7, 7 is kept.
    if (!ended && (e.kind == GameEventKind::DoorPassed || e.kind == GameEventKind::ChasersKilled))
      crowd = e.after;
    // A time of 0.0 stands for no verdict yet, so the first one is kept.
    if (e.kind == GameEventKind::Outcome && run.verdictAt == 0.0) run.verdictAt = t.time;
  }
  // A verdict given before the End stage began does not count as a finale, even if that stage
  // follows. Without a verdict, reaching the stage is enough.
  run.finale = ended.has_value() && (!run.outcome || run.verdictAt >= *ended);
  // A scene loaded at 0.5 s whose Play stage starts at 3.0 s has an opening of 2.5 s; a run that
  // never reaches Play gets 0.
  run.opening = played ? *played - loaded.value_or(0.0) : 0.0;
  run.watching = run.finale && run.outcome ? run.verdictAt - *ended : 0.0;
  run.crowdAtFinale = run.finale ? crowd : 0;
  return run;
}

std::string Line(int attempt, const char* player, const ProofRun& run, GenFinale finale) {
  std::string s = Engine::Log::Format("attempt {0}: {1}: ", attempt, player);
  if (!run.outcome)
    return s + "no verdict within " + Engine::Log::Format("{0}", kProofSeconds) + " s";
  s += Engine::Log::Format("{0} at {1:.1f} s", *run.outcome, run.verdictAt);
  if (run.finale)
    s +=
        Engine::Log::Format(", {0} chasers at the {1} finale (opening {2:.1f} s, finale {3:.1f} s)",
                            run.crowdAtFinale, FinaleName(finale), run.opening, run.watching);
  else
    s += Engine::Log::Format(", before the finale (opening {0:.1f} s)", run.opening);
  return s;
}

// Why the autopilot's run does not prove the level, or empty when it does.
std::string PilotRefusal(const ProofRun& pilot) {
  // A run without a verdict is refused here too, since an empty optional never equals "win". The
  // tests below can therefore rely on verdictAt being set.
  if (pilot.outcome != "win") return "the autopilot does not win";
  if (!pilot.finale) return "the autopilot wins before the finale: the finale does not decide";
  // Both limits are allowed: a verdict at exactly 25 or 50 s passes.
  if (pilot.verdictAt < kShortestLevel || pilot.verdictAt > kLongestLevel)
    return Engine::Log::Format("the autopilot's verdict at {0:.1f} s lies outside {1} to {2} s",
                               pilot.verdictAt, kShortestLevel, kLongestLevel);
  if (pilot.opening > kLongestOpening)
    return Engine::Log::Format("the opening takes {0:.1f} s, more than {1} s", pilot.opening,
                               kLongestOpening);
  if (pilot.watching > kLongestFinale)
    return Engine::Log::Format("the finale takes {0:.1f} s, more than {1} s", pilot.watching,
                               kLongestFinale);
  return {};
}

void Say(std::FILE* out, const std::string& line) {
  if (out) std::fprintf(out, "%s\n", line.c_str());
}

}  // namespace

GenResult GenerateLevel(const std::string& assets, const GenSettings& settings, std::FILE* out,
                        const std::function<void(LevelPlan&)>& alter) {
  // The exit code starts at 1, so every return before a proven level reports failure.
  GenResult result;
  // Checked before the first attempt, as a missing template would spoil each plan alike.
  if (const std::string missing = MissingResource(assets); !missing.empty()) {
    std::fprintf(stderr, "orvo gen: %s\n", missing.c_str());
    return result;
  }
  for (int attempt = 0; attempt < kGenAttempts; ++attempt) {
    // The seed stays the same, and the attempt number is what sets one draw apart from the next.
    LevelPlan plan = PlanLevel(settings, attempt);
    if (alter) alter(plan);
    const std::string text = WriteLevelScene(plan);
    result.attempts = attempt + 1;
    // Loading costs less than playing, so a plan with faults is dropped before any run. Only the
    // first fault is told.
    const std::vector<std::string> faults =
        CheckSceneText(assets, text, std::string(kProofName) + ".json");
    if (!faults.empty()) {
      Say(out, Engine::Log::Format("attempt {0}: refused: orvo check: {1}", attempt + 1,
                                   faults.front()));
      continue;
    }
    const ProofRun pilot = Play(assets, text, false, plan.chaserCount);
    Say(out, Line(attempt + 1, "autopilot", pilot, plan.finale));
    // A level the autopilot does not prove needs no greedy run.
    std::string why = PilotRefusal(pilot);
    if (why.empty()) {
      const ProofRun greedy = Play(assets, text, true, plan.chaserCount);
      Say(out, Line(attempt + 1, "greedy", greedy, plan.finale));
      // Losing has to be shown: a greedy run that reaches no verdict in time also refuses the
      // plan.
      if (greedy.outcome != "fail") why = "the greedy player does not lose";
    }
    if (!why.empty()) {
      Say(out, Engine::Log::Format("attempt {0}: refused: {1}", attempt + 1, why));
      continue;
    }
    result.exitCode = 0;
    result.text = text;
    return result;
  }
  std::fprintf(stderr, "orvo gen: no level of seed %u proven in %d attempts: nothing written\n",
               settings.seed, kGenAttempts);
  return result;
}

int RunGen(const Options& o) {
  // Outside input: the file is checked before any work, and replaced only once proven.
  std::error_code ec;
  const fs::path file(o.out);
  const fs::file_status status = fs::status(file, ec);
  // A path that does not exist yet passes, since the file is created later.
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    std::fprintf(stderr, "orvo gen: --out '%s' is not a regular file\n", o.out.c_str());
    return kUsageError;
  }
  // A bare name such as "level.json" has an empty parent path, which means the current folder.
  const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  if (!fs::is_directory(folder, ec)) {
    std::fprintf(stderr, "orvo gen: --out '%s': no folder '%s'\n", o.out.c_str(),
                 folder.string().c_str());
    return kUsageError;
  }
  GenSettings settings{.seed = o.seed, .difficulty = o.difficulty};
  // Any other value leaves the finale at the default of GenSettings.
  if (o.finale == "climb") settings.finale = GenFinale::Climb;
  if (o.finale == "stairs") settings.finale = GenFinale::Stairs;
  const GenResult r = GenerateLevel(o.assets, settings, stdout);
  // The reason is already on stderr, and the output file has not been touched.
  if (r.exitCode != 0) return r.exitCode;
  // Written beside the file and moved over it, so a failed write leaves no half a level.
  const fs::path part = fs::path(o.out + ".part");
  {
    // Binary mode keeps line ends as they are, so the file holds exactly the bytes that were
    // proven.
    std::ofstream f(part, std::ios::binary | std::ios::trunc);
    f << r.text;
    // Flushing brings a write error, such as a full disk, to light here; the destructor would
    // swallow it.
    if (!f.flush()) {
      std::fprintf(stderr, "orvo gen: can not write '%s'\n", part.string().c_str());
      fs::remove(part, ec);
      return 1;
    }
  }
  // The block above has closed the stream by now, which matters on Windows, where an open file may
  // refuse to be renamed.
  fs::rename(part, file, ec);
  if (ec) {
    std::fprintf(stderr, "orvo gen: can not write '%s': %s\n", o.out.c_str(), ec.message().c_str());
    // This call overwrites ec, so the rename's message has to be printed first.
    fs::remove(part, ec);
    return 1;
  }
  std::printf("proven: wrote %s (%zu bytes)\n", o.out.c_str(), r.text.size());
  return 0;
}

}  // namespace Orvo::App
