/*
 * Plays a small scene by itself and tells its events to the story: a body moves along +z, triggers
 * that it passes drop into the ground, and a timed routine asks the program to quit. The
 * components hold no links to each other and meet only through trigger contacts. A scene that
 * names them can be loaded once they are registered.
 */
#include "apps/orvo/demo.h"

#include "apps/orvo/story.h"
#include "engine/field_visitor.h"
#include "engine/physics.h"
#include "engine/tween.h"
#include "engine/world.h"

namespace Orvo::App {
namespace {

using namespace Engine;

// Runs forward along the lane at a steady speed.
class DemoRunner : public Component {
 public:
  float speed = 8.0f;  // m/s
  void Fields(FieldVisitor& v) override { v.Field("speed", speed); }
  void OnStart() override { Tell("{0} starts running at {1} m/s", GetSceneObject().Name(), speed); }
  void OnFrame() override {
    // World space keeps the path on the z axis however the object is turned.
    GetTransform().Translate({0, 0, speed * Time::DeltaTime()}, Space::World);
  }
  void OnTriggerContact(Collider& other) override {
    Tell("{0} passes {1} at z = {2:.2f}", GetSceneObject().Name(), other.GetSceneObject().Name(),
         GetTransform().Position().z);
  }
};

// A gate that sinks into the ground once something has passed it.
class DemoGate : public Component {
 public:
  float sinkTime = 0.5f;  // seconds
  void Fields(FieldVisitor& v) override { v.Field("sinkTime", sinkTime); }
  void OnTriggerContact(Collider& other) override {
    // Contacts after the first are ignored: another tween would start from the height already
    // reached and sink the gate further.
    if (passed_) return;
    passed_ = true;
    Tell("{0} opens for {1}", GetSceneObject().Name(), other.GetSceneObject().Name());
    // The name is copied into the callback, which runs sinkTime later and so needs nothing from
    // the gate. A gate at y = 1 ends at y = -2.
    Tween::MoveY(GetTransform(), GetTransform().Position().y - 3.0f, sinkTime,
                 {.ease = Ease::QuadIn,
                  .onComplete = [name = GetSceneObject().Name()] { Tell("{0} has sunk", name); }});
  }

 private:
  bool passed_ = false;
};

// Ticks every interval in a routine, then asks the program to stop.
class DemoClock : public Component {
 public:
  float interval = 1.0f;  // seconds
  int ticks = 3;
  void Fields(FieldVisitor& v) override {
    v.Field("interval", interval);
    v.Field("ticks", ticks);
  }
  void OnStart() override { StartRoutine(Run()); }

 private:
  Routine Run() {
    // With ticks at 0 or below the loop is skipped and the quit comes at once.
    for (int i = 1; i <= ticks; ++i) {
      co_await WaitSeconds{interval};
      Tell("clock tick {0} of {1}", i, ticks);
    }
    Tell("clock done; the demo ends");
    GetWorld()->Quit();
  }
};

}  // namespace

void RegisterDemoComponents() {
  RegisterComponent<DemoRunner>("DemoRunner");
  RegisterComponent<DemoGate>("DemoGate");
  RegisterComponent<DemoClock>("DemoClock");
}

}  // namespace Orvo::App
