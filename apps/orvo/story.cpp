/*
 * Turns game events and free-text notes into stamped lines, plain or JSON, and keeps a copy of
 * what it tells. Events pass from OnEvent through Print to Emit, while notes go from Note straight
 * to Emit. Deaths take a detour: they wait in a pending sum until the frame ends, or until another
 * event, a note or the destructor flushes them. Every path that prints something else flushes
 * first, which keeps the lines in the order things happened.
 */
#include "apps/orvo/story.h"

#include "engine/world.h"

#include <nlohmann/json.hpp>

#include <cstdio>

namespace Orvo::App {
namespace {

// The lines told with Tell; each printer listens while it lives.
Engine::Event<const std::string&>& Notes() {
  // Built on the first call, so it is ready whichever caller comes first, and all printers share
  // this one list.
  static Engine::Event<const std::string&> notes;
  return notes;
}

const char* OperatorSign(CountOperator op) {
  switch (op) {
    case CountOperator::Add: return "+";
    case CountOperator::Sub: return "-";
    case CountOperator::Mul: return "x";
    case CountOperator::Div: return "/";
    default: return "";
  }
}

std::string Chasers(int32_t n) { return std::to_string(n) + (n == 1 ? " chaser" : " chasers"); }

}  // namespace

void TellLine(const std::string& text) {
  if (Notes().HasListeners()) {
    Notes().Invoke(text);
    return;
  }
  std::printf("%s\n", text.c_str());
  std::fflush(stdout);
}

StoryPrinter::StoryPrinter(const Engine::World& world, bool json, std::FILE* out)
    : world_(world), json_(json), out_(out) {
  token_ = GameEvents::OnEvent().AddListener([this](const GameEvent& e) { OnEvent(e); });
  notesToken_ = Notes().AddListener([this](const std::string& text) { Note(text); });
}

// Deaths still being summed would be lost without the flush here. Both listeners capture `this`,
// so they have to be removed before the object is gone.
StoryPrinter::~StoryPrinter() {
  EndFrame();
  GameEvents::OnEvent().RemoveListener(token_);
  Notes().RemoveListener(notesToken_);
}

StoryPrinter::Stamp StoryPrinter::Now() const { return {world_.Now(), world_.FrameCount()}; }

void StoryPrinter::EndFrame() {
  if (!pendingKills_) return;
  // Copied out before the reset clears it. The line carries the stamp saved with the first death,
  // not the time of the flush.
  const GameEvent kills = *pendingKills_;
  pendingKills_.reset();
  Print(kills, pendingStamp_);
}

void StoryPrinter::OnEvent(const GameEvent& e) {
  // The program tells a press in its own words, where it presses.
  if (e.kind == GameEventKind::ButtonPressed) return;
  const Stamp stamp = Now();
  // Merges only the same cause in the same frame: 3 killed with 97 left, then 2 with 95 left,
  // become one line of 5 killed, 95 left. Another cause or a later frame falls through, flushes
  // this sum and starts a new one.
  if (e.kind == GameEventKind::ChasersKilled && pendingKills_ && pendingKills_->name == e.name &&
      pendingStamp_.frame == stamp.frame) {
    pendingKills_->count += e.count;
    pendingKills_->after = e.after;
    return;
  }
  EndFrame();
  if (e.kind == GameEventKind::ChasersKilled) {
    pendingKills_ = e;
    pendingStamp_ = stamp;
    return;
  }
  // The first outcome stands until ForgetOutcome, and a button shown before it does not end the
  // run.
  if (e.kind == GameEventKind::Outcome && !outcome_) outcome_ = e.name;
  if (e.kind == GameEventKind::ButtonShown && outcome_) over_ = true;
  Print(e, stamp);
}

void StoryPrinter::Print(const GameEvent& e, Stamp stamp) {
  // Recorded at printing time, so summed deaths enter as one event with their total.
  events_.push_back({e, stamp.time, stamp.frame});
  nlohmann::json j;
  j["event"] = Engine::EnumName(e.kind);
  std::string text;
  switch (e.kind) {
    case GameEventKind::SceneLoaded:
      text = "scene " + e.name + " loaded";
      j["name"] = e.name;
      break;
    case GameEventKind::StageStarted:
      text = "the " + e.name + " stage begins";
      j["name"] = e.name;
      break;
    case GameEventKind::DoorPassed:
      text = "door " + e.name + " passed through " + OperatorSign(e.countOperator) +
             std::to_string(e.value) + ": crowd " + std::to_string(e.before) + " -> " +
             std::to_string(e.after);
      j["name"] = e.name;
      j["operator"] = Engine::EnumName(e.countOperator);
      j["value"] = e.value;
      j["before"] = e.before;
      j["after"] = e.after;
      break;
    case GameEventKind::ChasersKilled:
      text =
          Chasers(e.count) + " killed by the " + e.name + ", " + std::to_string(e.after) + " left";
      j["cause"] = e.name;
      j["count"] = e.count;
      j["after"] = e.after;
      break;
    case GameEventKind::HammerReleased:
      text = "hammer " + e.name + " released";
      j["name"] = e.name;
      break;
    case GameEventKind::MasterDied:
      text = "the master dies";
      j["after"] = e.after;
      break;
    case GameEventKind::EndLineReached:
      text = "the master reaches the end line with " + Chasers(e.after);
      j["after"] = e.after;
      break;
    case GameEventKind::Outcome:
      // Any name but "win" reads as FAIL in the text, while the JSON keeps the name as it came.
      text = std::string(e.name == "win" ? "WIN" : "FAIL") + ": " + Chasers(e.after) + " left";
      j["name"] = e.name;
      j["after"] = e.after;
      break;
    case GameEventKind::ButtonShown:
      text = "the HUD shows the " + e.name + " button";
      j["name"] = e.name;
      break;
    case GameEventKind::PyramidRowStacked:
      text = "pyramid row " + std::to_string(e.value) + " stacked with " + Chasers(e.count);
      j["row"] = e.value;
      j["count"] = e.count;
      break;
    case GameEventKind::PyramidRowClimbed:
      text = "the pyramid's top " + std::to_string(e.count) +
             (e.count == 1 ? " row climbs" : " rows climb") + " to stair step " +
             std::to_string(e.value);
      j["step"] = e.value;
      j["rows"] = e.count;
      break;
    case GameEventKind::ButtonPressed: return;
    case GameEventKind::ChaserStruck: text = "the apex chaser strikes the master"; break;
    case GameEventKind::MasterPlaced:
      // A value of 0 or less means that no place was left; the JSON still carries the number.
      text = e.value > 0
                 ? "the master takes pyramid " + std::to_string(e.value) + " of " +
                       std::to_string(e.count) + " on the stairs, behind " + Chasers(e.after)
                 : "no pyramid is left for the master: it heads for the finish, behind " +
                       Chasers(e.after);
      j["pyramid"] = e.value;
      j["pyramids"] = e.count;
      j["after"] = e.after;
      break;
  }
  j["time"] = stamp.time;
  j["frame"] = stamp.frame;
  Emit(stamp, text, j.dump());
}

// Flushes first, so deaths that came before the note are also told before it.
void StoryPrinter::Note(const std::string& text) {
  EndFrame();
  const Stamp stamp = Now();
  nlohmann::json j;
  j["event"] = "note";
  j["text"] = text;
  j["time"] = stamp.time;
  j["frame"] = stamp.frame;
  Emit(stamp, text, j.dump());
}

void StoryPrinter::Emit(Stamp stamp, const std::string& text, const std::string& json) {
  std::string line;
  if (json_) {
    line = json + "\n";
  } else {
    char time[32];
    // The seconds are padded to seven characters so the texts line up: 12.5 gives "[ 12.500s] ".
    std::snprintf(time, sizeof time, "[%7.3fs] ", stamp.time);
    line = time + text + "\n";
  }
  // Collected before the check of `out_`, so Lines() fills up even when nothing is printed.
  lines_ += line;
  if (!out_) return;
  std::fputs(line.c_str(), out_);
  std::fflush(out_);
}

}  // namespace Orvo::App
