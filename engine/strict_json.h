// The strict reader of level-data JSON: it refuses what a lenient reader would let through
// unseen, and names the field at fault.
//   1. nlohmann::json j;
//   2. if (!ParseLevelJson(text, fileName, j, error)) report(error);
//        // "<fileName>: field 'objects[0].position': ..."
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace Engine {

// One error "<fileName>: <problem>" for malformed text, a key given twice in one object, a
// number beyond double range or nesting deeper than 1024 levels, the problem naming the field
// where it can ("field 'objects[0].position': ..."). `out` is left empty on failure.
bool ParseLevelJson(const std::string& text, const std::string& fileName, nlohmann::json& out,
                    std::string& error);

}  // namespace Engine
