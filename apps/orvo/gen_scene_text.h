// The scene file of a level plan, written as the shipped levels are: indented JSON, one object
// per placement of a template, ids that say what each is ("door_2", "dead_line_1", "finale"),
// so a designer can go on editing it by hand.
//   1. const std::string text = WriteLevelScene(plan);
//   2. for (std::string_view path : LevelSceneResources()) ...;   // what the text names
#pragma once

#include "apps/orvo/gen_plan.h"

#include <string>
#include <string_view>
#include <vector>

namespace Orvo::App {

std::string WriteLevelScene(const LevelPlan& plan);

// Every template and asset a written level names, as resource paths: without one of them no
// plan can become a level.
const std::vector<std::string_view>& LevelSceneResources();

}  // namespace Orvo::App
