/*
 * Ties each of the cue's members to the level-data key of the same spelling.
 */
#include "game/sound/sound_cue.h"

#include "engine/field_visitor.h"

namespace Orvo {

void SoundCue::Fields(Engine::FieldVisitor& v) {
  v.Field("event", event);
  v.Field("detail", detail);
  v.Field("clip", clip);
  v.Field("volume", volume);
  v.Field("pitch", pitch);
  v.Field("pan", pan);
}

}  // namespace Orvo
