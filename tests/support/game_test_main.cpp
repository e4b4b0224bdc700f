// The main of the suites that play the game: every test starts from a fresh process's state.
#include "tests/support/process_state_reset.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new TestSupport::ProcessStateReset);
  return RUN_ALL_TESTS();
}
