/*
 * Checks the container that maps a type to the one object bound under it: plain and forced binds,
 * clashes, unbinding, and bindings whose object the engine has destroyed. A table of short scripts
 * runs on three assets, with the container reset before each script. Afterwards the test compares
 * what is found under two types and which warnings were logged.
 */
#include "core/singleton/instance_container.h"
#include "engine/data_asset.h"
#include "tests/core/core_fixture.h"

#include <functional>
#include <string>
#include <vector>

namespace Kest::Core {
// Reaches the forced bind, which only the framework itself uses.
struct InstanceContainerTestAccess {
  // The caller lists the types, so an object can be bound under several at once. With force a type
  // held by another object moves to this one; without it that type is refused with a warning.
  static void Bind(Engine::Object* instance, bool force, const InstanceContainer::TypeList& types) {
    InstanceContainer::Bind(instance, force, types);
  }
};
}  // namespace Kest::Core

namespace CoreTest {
namespace {

using Engine::LogLevel;
using Kest::Core::InstanceContainer;
using Kest::Core::InstanceContainerTestAccess;

class BoundAlpha : public Engine::DataAsset {};
// Derives from BoundAlpha to show that a lookup goes by the exact type bound and does not search
// derived classes.
class BoundBeta : public BoundAlpha {};

struct Bound {
  BoundAlpha& a1;
  BoundAlpha& a2;
  BoundBeta& b;
};

class InstanceContainerTest : public CoreFixture {
 protected:
  // The base class is constructed first, so world() is ready when this member creates its assets.
  Bound o_{world().CreateAsset<BoundAlpha>(), world().CreateAsset<BoundAlpha>(),
           world().CreateAsset<BoundBeta>()};
};

// The refused object and the holder are both BoundAlpha, so the same name appears three times in
// the text.
const char* const kAlphaClash =
    "InstanceContainer->Bind: can NOT bind type [BoundAlpha] to instance [BoundAlpha], because "
    "type ALREADY bind to other instance [BoundAlpha]";

// Stands for an object in the table; the test turns it into an address after the steps have run.
enum class Who { None, A1, A2, B };

struct BindCase {
  const char* why;
  std::function<void(const Bound& o)> steps;
  Who underAlpha;  // what Get<BoundAlpha>() finds afterwards
  Who underBeta;   // what Get<BoundBeta>() finds afterwards
  std::vector<std::string> warnings;
};

TEST_F(InstanceContainerTest, BindUnbindAndClashes) {
  const std::vector<BindCase> cases = {
      {"binding again under its own class adds nothing and says nothing",
       [](const Bound& o) {
         InstanceContainer::Bind(&o.a1);
         InstanceContainer::Bind(&o.a1);
       },
       Who::A1,
       Who::None,
       {}},
      {"a second object of the class is refused and the first binding stays",
       [](const Bound& o) {
         InstanceContainer::Bind(&o.a1);
         InstanceContainer::Bind(&o.a2);
       },
       Who::A1,
       Who::None,
       {kAlphaClash}},
      {"a clash skips only that type; the next one in the list is still bound",
       [](const Bound& o) {
         InstanceContainer::Bind(&o.a1);
         // Alpha is held by a1 and refused, Beta is free and goes to a2. The result is A1 and A2
         // with one warning, so a clash must not end the loop over the types.
         InstanceContainerTestAccess::Bind(&o.a2, false, {typeid(BoundAlpha), typeid(BoundBeta)});
       },
       Who::A1,
       Who::A2,
       {kAlphaClash}},
      {"a forced bind moves the type silently",
       [](const Bound& o) {
         InstanceContainer::Bind(&o.a1);
         // The same clash as before, but forced: a2 takes over and no warning is expected.
         InstanceContainerTestAccess::Bind(&o.a2, true, {typeid(BoundAlpha)});
       },
       Who::A2,
       Who::None,
       {}},
      {"after a forced move the old holder no longer owns the type: removing it leaves the new "
       "binding alone",
       [](const Bound& o) {
         InstanceContainerTestAccess::Bind(&o.a1, false, {typeid(BoundAlpha), typeid(BoundBeta)});
         InstanceContainerTestAccess::Bind(&o.a2, true, {typeid(BoundAlpha)});
         // At this point a1 holds only Beta, so only that is removed. If the container still
         // counted Alpha as belonging to a1, this call would remove the binding of a2.
         InstanceContainer::UnbindAll(&o.a1);
       },
       Who::A2,
       Who::None,
       {}},
      {"unbinding a type the object is not bound under changes nothing",
       [](const Bound& o) {
         InstanceContainer::Bind(&o.a1);
         // Beta was never bound, and the binding under Alpha must not suffer from the request.
         InstanceContainer::Unbind(&o.a1, {typeid(BoundBeta)});
       },
       Who::A1,
       Who::None,
       {}},
      {"unbinding one of two types keeps the other",
       [](const Bound& o) {
         InstanceContainerTestAccess::Bind(&o.a1, false, {typeid(BoundAlpha), typeid(BoundBeta)});
         InstanceContainer::Unbind(&o.a1, {typeid(BoundAlpha)});
       },
       Who::None,
       Who::A1,
       {}},
      {"a refused object can bind once the holder is gone",
       [](const Bound& o) {
         InstanceContainer::Bind(&o.a1);
         // Refused while a1 is the holder, which gives the single warning; the last call, after a1
         // has been unbound, succeeds quietly.
         InstanceContainer::Bind(&o.a2);
         InstanceContainer::UnbindAll(&o.a1);
         InstanceContainer::Bind(&o.a2);
       },
       Who::A2,
       Who::None,
       {kAlphaClash}},
      {"an object bound under its derived class is not found under the base",
       [](const Bound& o) { InstanceContainer::Bind(&o.b); },
       Who::None,
       Who::B,
       {}},
  };
  for (const BindCase& c : cases) {
    SCOPED_TRACE(c.why);
    // Bindings are static state shared by all cases, so a leftover from one would clash in the
    // next.
    InstanceContainer::Reset();
    log_.Clear();
    c.steps(o_);
    const auto object = [&](Who w) -> Engine::Object* {
      switch (w) {
        case Who::A1: return &o_.a1;
        case Who::A2: return &o_.a2;
        case Who::B: return &o_.b;
        default: return nullptr;
      }
    };
    EXPECT_EQ(InstanceContainer::Get<BoundAlpha>(), object(c.underAlpha));
    // Looks up by type id and compares plain objects, because some cases bind a BoundAlpha under
    // this type and such an object is no BoundBeta.
    EXPECT_EQ(InstanceContainer::Get(typeid(BoundBeta)), object(c.underBeta));
    // Only warnings are compared, in the order they were logged; an expected empty list means that
    // none was logged.
    std::vector<std::string> warnings;
    for (const auto& e : log_.Entries())
      if (e.level == LogLevel::Warning) warnings.push_back(e.text);
    EXPECT_EQ(warnings, c.warnings);
  }
}

TEST_F(InstanceContainerTest, ObjectDestroyedByTheEngineCountsAsAbsent) {
  InstanceContainer::Bind(&o_.a1);
  InstanceContainer::Bind(&o_.b);
  Engine::Destroy(o_.a1);
  Engine::Destroy(o_.b);
  // The frame carries out both destructions. From here on o_.a1 and o_.b refer to freed objects
  // and must not be used.
  world().RunFrame();
  // Handing out the freed object would crash the caller.
  EXPECT_EQ(InstanceContainer::Get<BoundAlpha>(), nullptr);
  // A new object of the class (perhaps at the freed address) binds without a clash, even before
  // anything looked the dead binding up.
  BoundBeta& next = world().CreateAsset<BoundBeta>();
  // The dead binding of o_.b has not been looked up since, so Bind itself has to notice that the
  // old holder is gone.
  InstanceContainer::Bind(&next);
  EXPECT_EQ(InstanceContainer::Get<BoundBeta>(), &next);
  EXPECT_EQ(log_.Count(LogLevel::Warning), 0);
}

}  // namespace
}  // namespace CoreTest
