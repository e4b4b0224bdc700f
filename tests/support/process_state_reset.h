// Puts the process state back to a fresh process's (Orvo::ResetProcessState) before every test
// and again after it, its fixture gone: no test of the game sees what another left behind,
// whatever order the shuffle picks.
//   1. testing::UnitTest::GetInstance()->listeners().Append(new TestSupport::ProcessStateReset);
//   2. a test that walks through several set-ups calls Orvo::ResetProcessState() between them
#pragma once

#include <gtest/gtest.h>

namespace TestSupport {

class ProcessStateReset : public ::testing::EmptyTestEventListener {
 public:
  // Before the fixture is made, and after it is gone.
  void OnTestStart(const ::testing::TestInfo& test) override;
  void OnTestEnd(const ::testing::TestInfo& test) override;
};

}  // namespace TestSupport
