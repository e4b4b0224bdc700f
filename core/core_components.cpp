/*
 * Registration names are string literals, separate from the C++ class names, so renaming a class
 * alone leaves them unchanged.
 */
#include "core/core_components.h"

#include "core/settings/debug_settings.h"
#include "core/util/transform_rotate.h"
#include "engine/component_type.h"
#include "engine/data_asset.h"

namespace Kest::Core {

void RegisterCoreComponents() {
  Engine::RegisterComponent<TransformRotate>("TransformRotate");
  Engine::RegisterAsset<DebugSettings>("DebugSettings");
}

}  // namespace Kest::Core
