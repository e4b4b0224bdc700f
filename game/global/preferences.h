// Constants shared by the whole game.
#pragma once

namespace Orvo::Global {

struct Preferences {
  static constexpr const char* SETTINGS_RESOURCE_ROOT_DIRECTORY = "settings";
  static constexpr int VIRTUAL_CAMERA_PRIORITY_ACTIVE = 20;
  static constexpr int VIRTUAL_CAMERA_PRIORITY_INACTIVE = 10;
};

}  // namespace Orvo::Global
