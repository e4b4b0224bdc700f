// The component on the object-copying test templates (util/offset_template); it notes whether
// its creation step ran, so a test can tell a live copy from the template.
#pragma once

#include "engine/component.h"
#include "engine/component_type.h"

namespace CoreTest {

class PlacementMarker : public Engine::Component {
 public:
  bool created = false;
  void OnCreate() override { created = true; }

  static void Register() { Engine::RegisterComponent<PlacementMarker>("PlacementMarker"); }
};

}  // namespace CoreTest
