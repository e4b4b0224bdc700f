#include "apps/orvo/gen_scene_text.h"

#include "engine/enum_names.h"

#include <fmt/format.h>

#include <charconv>
#include <string>

namespace Orvo::App {
namespace {

using Kind = PlanElement::Kind;

// The shortest text that reads back as the same float: "0.9", "10", "0.025".
std::string Num(float v) {
#if defined(__cpp_lib_to_chars)
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
  return ec == std::errc() ? std::string(buffer, end) : "0";
#else
  // libc++ 13 (the browser build's) writes no floating-point number with to_chars; fmt's
  // shortest form has the same digits, and the same text for a level's sizes and places (it
  // would write 1e+06 out in full).
  return fmt::format("{}", v);
#endif
}

// `text` with each "{0}", "{1}", ... replaced by its value; every other brace stays, as JSON
// needs.
std::string Fill(std::string text, const std::vector<std::string>& values) {
  for (size_t i = 0; i < values.size(); ++i) {
    // Appended, not joined: GCC 12 at -O3 takes a literal joined to a fresh string for an
    // overlapping copy (-Wrestrict).
    const std::string mark = std::string("{").append(std::to_string(i)).append("}");
    for (size_t at = text.find(mark); at != std::string::npos;
         at = text.find(mark, at + values[i].size()))
      text.replace(at, mark.size(), values[i]);
  }
  return text;
}

std::string Vec(float x, float y, float z) {
  return std::string("[")
      .append(Num(x))
      .append(", ")
      .append(Num(y))
      .append(", ")
      .append(Num(z))
      .append("]");
}

// What stays the same in every level: the level scene, the cameras, the opening and the
// running stage, the roles, the input and the HUD. {0}: the opening's spawn interval, {1}: its
// camera speed, {2}: the fog's colour, {3}: the ground's middle, {4}: the ground's size.
constexpr const char* kFrame = R"(    { "id": "level", "name": "LevelScene",
      "components": [ { "type": "LevelScene",
        "resultPanelPrefab": { "resource": "ui/result_panel", "component": "LevelResultPanel" } } ] },
    { "id": "main_camera", "name": "Main Camera", "position": [0, 9, -12],
      "components": [ { "type": "Camera", "fieldOfView": 55, "nearClip": 0.3 }, { "type": "CameraBrain" },
        { "type": "GradientPostProcess", "m_shader": { "resource": "render/gradient_shader" }, "m_color": [1, 1, 1, 0.35], "m_distance": 0.3, "m_distancePow": 2 },
        { "type": "FogWithDepthTexture", "fogShader": { "resource": "render/fog_shader" }, "fogDensity": 0.8, "fogColor": {2}, "fogStart": 40, "fogEnd": 140 } ] },
    { "template": "effects/sdk_bootstrap", "id": "sdk" },

    { "id": "opening", "name": "StartStage",
      "components": [
        { "type": "StartStage", "chaserSpawnInterval": {0}, "cameraMoveSpeed": {1},
          "dollyCartCVC": { "ref": "opening_cart", "component": "DollyCart" },
          "director": { "ref": "opening", "component": "TimelineDirector" } },
        { "type": "TimelineDirector", "asset": { "resource": "timeline/opening" }, "playOnStart": true,
          "bindings": [ { "track": "steps", "target": { "ref": "opening", "component": "StartStage" } } ] }
      ] },
    { "id": "opening_track", "name": "OpeningTrack", "position": [0, 0, 0],
      "components": [ { "type": "DollyPath", "waypoints": [[0, 2, 6], [5, 4, 2], [3, 7, -8], [0, 9, -12]] } ] },
    { "id": "opening_cart", "name": "OpeningCamera",
      "components": [
        { "type": "DollyCart", "path": { "ref": "opening_track" } },
        { "type": "VirtualCamera", "priority": 15, "body": "Locked" }
      ] },
    { "id": "play", "name": "PlayStage",
      "components": [ { "type": "PlayStage", "mainVirtualCamera": { "ref": "run_camera", "component": "VirtualCamera" } } ] },
    { "id": "run_camera", "name": "RunCamera",
      "components": [ { "type": "VirtualCamera", "enabled": false, "priority": 10,
        "follow": { "ref": "master" }, "lookAt": { "ref": "master" }, "followOffset": [0, 9, -12] } ] },

    { "id": "ground", "name": "Ground", "layer": "LevelGround", "position": {3},
      "components": [ { "type": "BoxCollider", "size": {4} },
                      { "type": "MeshRenderer", "material": { "resource": "render/ground" }, "mesh": "box", "size": {4} } ],
      "children": [ { "id": "field", "name": "Field", "position": [0, 0.45, 0],
        "components": [ { "type": "MeshRenderer", "material": { "resource": "render/field" }, "mesh": "plane", "size": [400, 1, 700] } ] } ] },

    { "template": "roles/master", "id": "master", "position": [0, 0, 0] },
    { "template": "roles/crowd", "id": "crowd", "position": [0, 0, -3] },
    { "id": "input", "name": "ScreenInput", "components": [ { "type": "ScreenInput" } ] },
    { "template": "ui/hud", "id": "hud" },
)";

// The climb finale at a brisker pace than its template's: its own timeline, quicker steps.
constexpr const char* kClimbFinale =
    R"(    { "template": "elements/finale_climb", "id": "finale", "position": {0},
      "components": [ { "type": "EndStage", "stackStepTime": 0.05, "chaseStepTime": 0.15, "closeInTime": 1.5 },
                      { "type": "TimelineDirector", "asset": { "resource": "timeline/finale_climb_brisk" } } ] })";
constexpr const char* kStairsFinale =
    R"(    { "template": "elements/finale_pyramids", "id": "finale", "position": {0} })";

const char* DoorTemplate(size_t sides) {
  return sides == 1   ? "elements/count_door_1"
         : sides == 3 ? "elements/count_door_3"
                      : "elements/count_door_2";
}

// The ids of a door template's sides, left to right.
std::vector<const char*> SideIds(size_t sides) {
  if (sides == 1) return {"middle"};
  if (sides == 3) return {"left", "middle", "right"};
  return {"left", "right"};
}

struct Names {
  const char* id;    // "dead_line"
  const char* name;  // "DeadLine"
  const char* path;  // its template
};
Names NamesOf(Kind kind) {
  switch (kind) {
    case Kind::Door: return {"door", "Door", ""};
    case Kind::DeadLine: return {"dead_line", "DeadLine", "elements/dead_line"};
    case Kind::Hammer: return {"hammer", "Hammer", "elements/hammer"};
    case Kind::Pit: return {"pit", "Pit", "elements/pit"};
    case Kind::EndTrigger: return {"end_trigger", "EndTrigger", "elements/end_trigger"};
  }
  return {"element", "Element", ""};
}

std::string Element(const PlanElement& e, int number, float laneWidth) {
  const Names n = NamesOf(e.kind);
  const std::string id = std::string(n.id) + "_" + std::to_string(number);
  const std::string path = e.kind == Kind::Door ? DoorTemplate(e.sides.size()) : n.path;
  std::string s = "    { \"template\": \"" + path + "\", \"id\": \"" + id + "\", \"name\": \"" +
                  n.name + std::to_string(number) + "\", \"position\": " + Vec(e.x, 0, e.z);
  if (e.kind == Kind::Door) {
    s += ",\n      \"components\": [ { \"type\": \"CountDoor\", \"interactions\": [";
    const std::vector<const char*> ids = SideIds(e.sides.size());
    for (size_t i = 0; i < e.sides.size(); ++i) {
      s += std::string(i ? "," : "") + "\n        { \"trigger\": { \"ref\": \"" + id + "/" +
           ids[i] + "\", \"component\": \"ElementTrigger\" }, \"countOperator\": \"" +
           std::string(Engine::EnumName(e.sides[i].countOperator)) +
           "\", \"countValue\": " + std::to_string(e.sides[i].countValue) + " }";
    }
    s += " ] } ] }";
  } else if (e.kind == Kind::Hammer) {
    // Its head over half the lane and its button on that half: it takes part of the crowd,
    // never all of it.
    s += ",\n      \"inner\": { \"button\": { \"position\": [-2, 0, 0] },\n"
         "                 \"head\": { \"position\": [-6.5, 0.6, 0], \"components\": [ { "
         "\"type\": \"BoxCollider\", \"size\": [4, 1.2, 2.5] } ] } } }";
  } else if (e.kind == Kind::EndTrigger) {
    // Across the whole lane, so no way round it.
    s += ",\n      \"components\": [ { \"type\": \"BoxCollider\", \"size\": " +
         Vec(laneWidth, 4, 1) +
         " }, { \"type\": \"MeshRenderer\", \"size\": " + Vec(laneWidth, 1, 1) + " } ] }";
  } else {
    s += " }";
  }
  return s;
}

}  // namespace

const std::vector<std::string_view>& LevelSceneResources() {
  static const std::vector<std::string_view> paths = {"ui/result_panel",
                                                      "render/gradient_shader",
                                                      "render/fog_shader",
                                                      "effects/sdk_bootstrap",
                                                      "timeline/opening",
                                                      "render/ground",
                                                      "render/field",
                                                      "roles/master",
                                                      "roles/crowd",
                                                      "ui/hud",
                                                      "elements/count_door_1",
                                                      "elements/count_door_2",
                                                      "elements/count_door_3",
                                                      "elements/dead_line",
                                                      "elements/hammer",
                                                      "elements/pit",
                                                      "elements/end_trigger",
                                                      "elements/finale_climb",
                                                      "timeline/finale_climb_brisk",
                                                      "elements/finale_pyramids"};
  return paths;
}

std::string WriteLevelScene(const LevelPlan& plan) {
  const float w = plan.groundWidth, l = plan.laneLength;
  const bool climb = plan.finale == GenFinale::Climb;
  std::string s = "{\n  \"objects\": [\n";
  // The record first: it is what a designer tunes first.
  s +=
      "    { \"id\": \"level_info\", \"name\": \"LevelInfo\",\n"
      "      \"components\": [ { \"type\": \"SceneLevelInfo\", \"levelInfo\": { \"groundWidth\": " +
      Num(w) + ", \"masterSpeed\": " + std::to_string(plan.masterSpeed) +
      ", \"chaserCount\": " + std::to_string(plan.chaserCount) +
      ", \"chaserSpacing\": " + Num(plan.chaserSpacing) + " } } ] },\n";
  // The ground runs from behind the crowd to past the finish.
  s += Fill(kFrame, {Num(plan.chaserSpawnInterval), Num(plan.cameraMoveSpeed),
                     climb ? "[0.85, 0.92, 1, 1]" : "[0.8, 0.95, 0.85, 1]",
                     Vec(0, -0.5f, 0.5f * (l - 10.0f)), Vec(w, 1, l + 30.0f)});
  s += "\n";
  int numbers[5] = {0, 0, 0, 0, 0};
  for (const PlanElement& e : plan.elements)
    s += Element(e, ++numbers[static_cast<int>(e.kind)], w) + ",\n";
  s += Fill(climb ? kClimbFinale : kStairsFinale, {Vec(0, 0, l)});
  s += "\n  ]\n}\n";
  return s;
}

}  // namespace Orvo::App
