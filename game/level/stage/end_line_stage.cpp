#include "game/level/stage/end_line_stage.h"

// Nothing follows the End stage, so there is nothing to play and no end to report.
void EndLineStage::PlayStart() {}
