/*
 * Runs the same reset on either side of each test, whichever test it is.
 */
#include "tests/support/process_state_reset.h"

#include "game/game_components.h"

namespace TestSupport {

void ProcessStateReset::OnTestStart(const ::testing::TestInfo&) { Orvo::ResetProcessState(); }

void ProcessStateReset::OnTestEnd(const ::testing::TestInfo&) { Orvo::ResetProcessState(); }

}  // namespace TestSupport
