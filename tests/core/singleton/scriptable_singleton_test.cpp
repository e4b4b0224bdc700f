/*
 * Checks singletons that are data assets. Instance() returns the registered asset if it is alive,
 * and otherwise asks the class's provider, which loads from a resource path or makes a default
 * asset. A missing resource costs one warning, after which the default is kept like a loaded
 * asset. Unlike the component singletons, an asset that was destroyed is made anew on the next
 * access.
 */
#include "core/singleton/i_singleton_create_handler.h"
#include "core/singleton/scriptable_default_singleton.h"
#include "core/singleton/scriptable_resource_default_singleton.h"
#include "core/singleton/singleton_util.h"
#include "engine/data_asset.h"
#include "engine/field_visitor.h"
#include "tests/core/core_fixture.h"

#include <functional>
#include <string>
#include <vector>

namespace CoreTest {

using namespace Kest::Core::Singleton;

// Counts its creation callbacks.
class CountedAsset : public ScriptableDefaultSingleton<CountedAsset>,
                     public ISingletonCreateHandler {
 public:
  // Static so that it counts across instances, including one that has been destroyed; the fixture
  // sets it back to 0 for each test.
  static inline int created = 0;
  void OnSingletonCreated() override { ++created; }
};

// Found at "singleton/LoadedAsset".
class LoadedAsset : public ScriptableResourceDefaultSingleton<LoadedAsset> {
 public:
  int32_t value = 0;
  void Fields(Engine::FieldVisitor& v) override { v.Field("value", value); }
};

// Nothing at "singleton/UnstoredAsset".
class UnstoredAsset : public ScriptableResourceDefaultSingleton<UnstoredAsset> {
 public:
  int32_t value = 0;
  void Fields(Engine::FieldVisitor& v) override { v.Field("value", value); }
};

// The provider needs the class name as its template argument, while the class needs the finished
// provider for its base, hence the declaration ahead of both.
class RelocatedAsset;
// Points at a path that holds nothing.
class RelocatedAssetProvider : public ScriptableResourceSingletonProvider<RelocatedAsset> {
 public:
  // Replaces the default path, which would be "singleton/RelocatedAsset".
  std::string SingletonResourcePath() const override { return "elsewhere/relocated"; }
};
// Names its provider explicitly, where the shorthand base used above picks the standard one.
class RelocatedAsset : public ScriptableSingleton<RelocatedAsset, RelocatedAssetProvider> {
 public:
  int32_t value = 0;
  void Fields(Engine::FieldVisitor& v) override { v.Field("value", value); }
};

namespace {

using Engine::LogLevel;
using Engine::Ref;

class ScriptableSingletonTest : public CoreFixture {
 protected:
  ScriptableSingletonTest() {
    CountedAsset::created = 0;
    Engine::RegisterAsset<LoadedAsset>("LoadedAsset");
    Engine::RegisterAsset<UnstoredAsset>("UnstoredAsset");
    Engine::RegisterAsset<RelocatedAsset>("RelocatedAsset");
  }
};

TEST_F(ScriptableSingletonTest, ResourceAssetIsFoundUnderTheClassName) {
  LoadedAsset* asset = LoadedAsset::Instance();
  ASSERT_NE(asset, nullptr);
  // The default is 0, so 7 can only have come from the stored asset.
  EXPECT_EQ(asset->value, 7);
  EXPECT_EQ(LoadedAsset::Instance(), asset);
  EXPECT_EQ(SingletonUtil::Get<LoadedAsset>(), asset);
  EXPECT_TRUE(log_.Entries().empty());
}

struct MissingCase {
  const char* why;
  // A pointer to the field serves both classes without a common type, and its address also shows
  // whether two accesses gave the same asset.
  std::function<int32_t*()> instanceValue;  // the value field of Instance(), nullptr if none
  std::function<Engine::Object*()> registered;
  std::string warning;
};

TEST_F(ScriptableSingletonTest, MissingResourceGivesADefaultAssetAndNamesTheProvider) {
  const std::vector<MissingCase> cases = {
      {"the shorthand base's provider, at the default path",
       [] {
         UnstoredAsset* a = UnstoredAsset::Instance();
         return a ? &a->value : nullptr;
       },
       [] { return SingletonUtil::Get<UnstoredAsset>(); },
       "ScriptableResourceSingletonProvider<CoreTest::UnstoredAsset>->ProvideSingleton: can NOT "
       "load from resource path singleton/UnstoredAsset, provide default."},
      {"a derived provider is named by its own class, with its own path",
       [] {
         RelocatedAsset* a = RelocatedAsset::Instance();
         return a ? &a->value : nullptr;
       },
       [] { return SingletonUtil::Get<RelocatedAsset>(); },
       "RelocatedAssetProvider->ProvideSingleton: can NOT load from resource path "
       "elsewhere/relocated, provide default."},
  };
  for (const MissingCase& c : cases) {
    SCOPED_TRACE(c.why);
    // Each case expects exactly one entry, so those of the case before must go.
    log_.Clear();
    int32_t* value = c.instanceValue();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(*value, 0);
    // The default asset is registered too, as a loaded one would be.
    EXPECT_NE(c.registered(), nullptr);
    ASSERT_EQ(log_.Entries().size(), 1u);
    EXPECT_EQ(log_.Entries()[0].level, LogLevel::Warning);
    EXPECT_EQ(log_.Entries()[0].text, c.warning);
    // The same address again, and still one log entry below: the failed load is not repeated.
    EXPECT_EQ(c.instanceValue(), value) << "made once, then kept";
    EXPECT_EQ(log_.Entries().size(), 1u);
  }
}

TEST_F(ScriptableSingletonTest, DefaultAssetIsCreatedOnceAndToldOnce) {
  CountedAsset* asset = CountedAsset::Instance();
  ASSERT_NE(asset, nullptr);
  EXPECT_EQ(CountedAsset::Instance(), asset);
  // Instance() has run twice by now, but the callback belongs to the creation and not to the
  // access.
  EXPECT_EQ(CountedAsset::created, 1);
}

TEST_F(ScriptableSingletonTest, AssetDestroyedByTheEngineIsMadeAgain) {
  // Held as a Ref because it becomes empty once the asset is destroyed, where a raw pointer would
  // dangle.
  Ref<CountedAsset> first = CountedAsset::Instance();
  ASSERT_TRUE(first);
  Engine::Destroy(*first);
  world().RunFrame();
  ASSERT_FALSE(first);
  // The registry still had the freed asset; it must not come back from there.
  Ref<CountedAsset> second = CountedAsset::Instance();
  ASSERT_TRUE(second);
  // The old binding has been replaced by the new asset.
  EXPECT_EQ(SingletonUtil::Get<CountedAsset>(), second.Get());
  // One creation for each asset: the replacement gets its callback as well.
  EXPECT_EQ(CountedAsset::created, 2);
}

}  // namespace
}  // namespace CoreTest
