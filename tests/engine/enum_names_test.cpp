/*
 * Checks the name table that ENGINE_ENUM_NAMES gives an enum, using the small enum Gait. Names and
 * values are looked up both ways through EnumName and EnumValue, and the same table is then read
 * as plain numbers through EnumAdapter. Tables with repeated rows are rejected while compiling.
 */
#include "engine/enum_names.h"

#include "engine/field_visitor.h"
#include "engine/render.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>

namespace {

// A narrow underlying type with a negative value, and an enumerator the table leaves out.
enum class Gait : int8_t { Halt = -1, Walk = 0, Run = 1, Leap = 5 };

}  // namespace

// The row order matters below: the last test takes entry 0 and expects Halt.
ENGINE_ENUM_NAMES(Gait, {"Halt", Halt}, {"Walk", Walk}, {"Run", Run});

namespace {

using Engine::EnumName;
using Engine::EnumValue;

// The table refuses a copied row at compile time.
constexpr Engine::EnumEntry<Gait> kTwoNamesOneValue[] = {{"Walk", Gait::Walk},
                                                         {"Stroll", Gait::Walk}};
constexpr Engine::EnumEntry<Gait> kOneNameTwoValues[] = {{"Walk", Gait::Walk}, {"Walk", Gait::Run}};
// Checked by the compiler, so an EachOnce that let either table pass would stop the build.
static_assert(!Engine::detail::EachOnce(kTwoNamesOneValue));
static_assert(!Engine::detail::EachOnce(kOneNameTwoValues));

TEST(EnumNames, NameAndValueRoundTrip) {
  struct Row {
    Gait value;
    std::string_view name;
    const char* why;
  };
  // Gait has a fixed underlying type and 42 fits in int8_t, so the cast is well defined although
  // no enumerator has that value.
  const Row rows[] = {
      {Gait::Halt, "Halt", "a negative value, the first row"},
      {Gait::Walk, "Walk", "zero is a value like any other"},
      {Gait::Run, "Run", "the last row"},
      {Gait::Leap, "", "an enumerator the table leaves out has an empty name"},
      {static_cast<Gait>(42), "", "a number no enumerator has reads no further than the table"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(EnumName(r.value), r.name) << r.why;
    // Leap and 42 share the empty name, which has no row, so there is nothing to look up in
    // reverse.
    if (!r.name.empty()) {
      EXPECT_EQ(EnumValue<Gait>(r.name), r.value) << r.why;
    }
  }
}

TEST(EnumNames, ReadsOnlyTheNamesOfTheTable) {
  struct Row {
    std::string_view name;
    const char* why;
  };
  const Row rows[] = {
      {"walk", "the case counts"},
      {"Run ", "no trimming"},
      {"Leap", "the enumerator's own name is not enough: the table leaves it out"},
      {"", "an empty name is no value when no row has it"},
  };
  for (const Row& r : rows) EXPECT_EQ(EnumValue<Gait>(r.name), std::nullopt) << r.why;
  EXPECT_EQ(EnumValue<Engine::MeshShape>(""), Engine::MeshShape::None)
      << "a table may name a value \"\"";
}

// The level-data reader sees the same table through the field, its values as numbers.
TEST(EnumNames, FieldShowsTheTableAsNumbers) {
  Gait gait = Gait::Walk;
  Engine::detail::EnumAdapter<Gait> field(gait);
  const auto& typed = Engine::EnumTraits<Gait>::entries;
  const auto numbers = field.Entries();
  // The loop indexes both tables by one counter, so unequal sizes must stop the test here.
  ASSERT_EQ(numbers.size(), std::size(typed));
  for (size_t i = 0; i < numbers.size(); ++i) {
    EXPECT_EQ(numbers[i].name, typed[i].name);
    EXPECT_EQ(numbers[i].value, static_cast<int32_t>(typed[i].value)) << typed[i].name;
  }
  // The adapter was built on gait itself, so Set changes it from Walk to Halt, that is from 0 to
  // -1.
  field.Set(numbers[0].value);
  EXPECT_EQ(gait, Gait::Halt) << "a number from the table sets its value, sign and all";
}

}  // namespace
