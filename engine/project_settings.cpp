/*
 * Holds the project's settings and fills them from one JSON file. Load parses the text, then takes
 * the top-level fields one at a time, checks a value before storing it, and stops at the first bad
 * one with a message naming the file. Layer names become numbers through the same lookup that
 * callers use, so a layer has to be declared before a field refers to it. Values stored before a
 * failure stay stored, so the settings may be partly updated when Load returns false.
 */
#include "engine/project_settings.h"

#include "engine/asset_file.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <limits>

namespace Engine {

// The map compares with std::less<>, so a string_view is looked up without building a string.
int ProjectSettings::LayerFromName(std::string_view name) const {
  auto it = layers_.find(name);
  return it == layers_.end() ? -1 : it->second;
}

// Scans by value, since the map is keyed by name. Nothing stops two names sharing a number; the
// alphabetically first is then returned. A number without a name gives an empty string.
std::string ProjectSettings::LayerName(int layer) const {
  for (const auto& [name, number] : layers_)
    if (number == layer) return name;
  return {};
}

void ProjectSettings::SetLayer(std::string name, int number) { layers_[std::move(name)] = number; }

bool ProjectSettings::HasTag(std::string_view tag) const {
  return std::find(tags_.begin(), tags_.end(), tag) != tags_.end();
}

// Writes both cells, so LayersCollide answers the same for either order of its arguments. The
// indices are not checked here: a -1 from LayerFromName has to be ruled out first, as Load does.
void ProjectSettings::SetLayersCollide(int a, int b, bool collide) {
  collide_[a][b] = collide;
  collide_[b][a] = collide;
}

bool ProjectSettings::Load(const std::string& file, std::string& error) {
  if (!std::filesystem::exists(file)) return true;
  std::string text;
  if (!ReadRegularFile(file, kMaxLevelFileBytes, text, error)) {
    error = file + ": " + error;
    return false;
  }
  const auto fail = [&](const std::string& what) {
    error = file + ": " + what;
    return false;
  };
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    return fail(std::string("malformed JSON: ") + e.what());
  }
  if (!j.is_object()) return fail("expected an object at the top");
  // Layers first: other fields name them.
  std::vector<std::pair<std::string, nlohmann::json>> fields;
  // The JSON object iterates its keys in alphabetical order, so without this step
  // "ignoreLayerCollisions" would be read before "layers" and its names would not be found.
  if (j.contains("layers")) fields.emplace_back("layers", j["layers"]);
  for (const auto& [key, value] : j.items())
    if (key != "layers") fields.emplace_back(key, value);
  for (const auto& [key, value] : fields) {
    if (key == "layers") {
      if (!value.is_object()) return fail("field 'layers': expected an object of name: number");
      for (const auto& [name, number] : value.items()) {
        // The type is tested first because get<int> throws on a value that is not a number. The
        // range matches the 32 by 32 collision matrix that layer numbers index.
        if (!number.is_number_integer() || number.get<int>() < 0 || number.get<int>() > 31)
          return fail("field 'layers': layer '" + name + "' needs a number from 0 to 31");
        SetLayer(name, number.get<int>());
      }
    } else if (key == "tags") {
      if (!value.is_array()) return fail("field 'tags': expected an array of strings");
      for (const auto& t : value) {
        if (!t.is_string()) return fail("field 'tags': expected an array of strings");
        AddTag(t.get<std::string>());
      }
    } else if (key == "ignoreLayerCollisions") {
      if (!value.is_array())
        return fail("field 'ignoreLayerCollisions': expected pairs of layer names");
      for (const auto& pair : value) {
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
          return fail("field 'ignoreLayerCollisions': expected pairs of layer names");
        const int a = LayerFromName(pair[0].get<std::string>());
        const int b = LayerFromName(pair[1].get<std::string>());
        if (a < 0 || b < 0) return fail("field 'ignoreLayerCollisions': unknown layer name");
        SetLayersCollide(a, b, false);
      }
    } else if (key == "fixedStep" || key == "maxFrameTime") {
      if (!value.is_number() || value.get<float>() <= 0)
        return fail("field '" + key + "': expected a number of seconds above 0");
      (key == "fixedStep" ? fixedStep : maxFrameTime) = value.get<float>();
    } else if (key == "screen") {
      if (!value.is_array() || value.size() != 2 || !value[0].is_number_integer() ||
          !value[1].is_number_integer() || value[0].get<int>() <= 0 || value[1].get<int>() <= 0)
        return fail("field 'screen': expected [width, height] in pixels");
      screenWidth = value[0].get<int>();
      screenHeight = value[1].get<int>();
    } else if (key == "maxSceneObjects") {
      // Compared as 64 bits, so 3000000000 is refused here instead of being narrowed to some other
      // int.
      if (!value.is_number_integer() || value.get<int64_t>() < 1 ||
          value.get<int64_t>() > std::numeric_limits<int>::max())
        return fail("field 'maxSceneObjects': expected a whole number of objects from 1 to " +
                    std::to_string(std::numeric_limits<int>::max()));
      maxSceneObjects = value.get<int>();
    } else if (key == "navigation") {
      if (!value.is_object()) return fail("field 'navigation': expected an object");
      for (const auto& [name, setting] : value.items()) {
        if (name != "walkableLayer") return fail("unknown field 'navigation." + name + "'");
        if (!setting.is_string())
          return fail("field 'navigation.walkableLayer': expected a layer name");
        walkableLayer = LayerFromName(setting.get<std::string>());
        if (walkableLayer < 0)
          return fail("field 'navigation.walkableLayer': layer '" + setting.get<std::string>() +
                      "' is not declared in 'layers'");
      }
    } else {
      return fail("unknown field '" + key + "'");
    }
  }
  return true;
}

}  // namespace Engine
