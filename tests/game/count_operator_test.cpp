/*
 * Runs CountAfter over one table of operator, count and value, and compares the optional size it
 * returns with the expected one. The rows pin down the edges: sums and products are clamped
 * between 0 and the largest int32_t, a division goes through single precision, rounds halves to
 * even and leaves at least 1, and an operator without an operation gives nullopt. No world or
 * fixture is involved, so each row stands on its own.
 */
#include "game/count_operator.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using Orvo::CountAfter;
using Orvo::CountOperator;

// 2^31 - 1 has no exact float. The nearest one is 2^31, one past the int32_t range, which is what
// the last row of the table exercises.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// An expected nullopt is not the same as 0: times 0 expects a size of 0, while Non expects no size
// at all.
struct Row {
  CountOperator op;
  int32_t count;
  int32_t value;
  std::optional<int32_t> expected;
  const char* why;
};

TEST(CountAfter, DoorArithmetic) {
  const Row rows[] = {
      {CountOperator::Add, 10, 5, 15, "plain add"},
      {CountOperator::Add, 10, 0, 10, "add 0 leaves the size"},
      {CountOperator::Sub, 10, 3, 7, "plain subtract"},
      {CountOperator::Sub, 10, 20, 0, "never below 0"},
      {CountOperator::Mul, 10, 3, 30, "plain multiply"},
      {CountOperator::Mul, 10, 0, 0, "times 0 kills the crowd"},
      {CountOperator::Div, 10, 4, 2, "2.5 goes to the even 2"},
      {CountOperator::Div, 10, 3, 3, "3.33 rounds down"},
      {CountOperator::Div, 7, 2, 4, "3.5 goes to the even 4"},
      {CountOperator::Div, 5, 2, 2, "2.5 goes to the even 2"},
      {CountOperator::Div, 1, 3, 1, "never below 1"},
      {CountOperator::Div, 10, 0, 1, "divide by 0 leaves one"},
      {CountOperator::Div, 10, -2, 1, "a negative quotient still leaves one"},
      {CountOperator::Div, 16777217, 1, 16777216, "single precision: 2^24 + 1 is not a float"},
      {CountOperator::Non, 10, 5, std::nullopt, "no operation"},
      {static_cast<CountOperator>(7), 10, 5, std::nullopt, "an unknown operator does nothing"},
      // 32-bit sums and products would wrap to negative sizes and kill everyone.
      {CountOperator::Add, kMax - 1, 5, kMax, "sum saturates"},
      {CountOperator::Mul, 100000, 100000, kMax, "product saturates"},
      {CountOperator::Mul, 3, kMax, kMax, "product with the largest value saturates"},
      {CountOperator::Sub, 5, std::numeric_limits<int32_t>::min(), kMax,
       "minus the smallest value saturates"},
      // A large negative value: the size stops at 0, so the caller's count - size never wraps.
      {CountOperator::Add, 10, std::numeric_limits<int32_t>::min(), 0,
       "plus the smallest value stops at 0"},
      {CountOperator::Add, 10, -3, 7, "plus a negative value shrinks the crowd"},
      {CountOperator::Mul, 10, -2000000000, 0, "times a large negative value stops at 0"},
      {CountOperator::Mul, 10, -1, 0, "times -1 stops at 0"},
      {CountOperator::Sub, 10, kMax, 0, "minus the largest value stops at 0"},
      {CountOperator::Sub, kMax, -5, kMax, "minus a negative value on the largest crowd saturates"},
      {CountOperator::Div, kMax, 1, kMax,
       "the largest crowd divided by 1 rounds up to 2^31 in floats but stays in range"},
  };
  // EXPECT rather than ASSERT lets the later rows run after a mismatch, and why tells which row
  // failed.
  for (const Row& r : rows) EXPECT_EQ(CountAfter(r.op, r.count, r.value), r.expected) << r.why;
}

}  // namespace
