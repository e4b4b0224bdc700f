// Feedback on labels a player reads, made of tweens: a door side's value that pops when the
// master passes it, and a count plate that punches when the count it shows changes.
//   1. Orvo::Effects::PopLabel(label, 0.3f);        // grows to kPopScale and fades out
//   2. Orvo::Effects::PunchScale(plate.GetTransform());  // out to kPunchScale and back
// Both go with their object, so a label destroyed midway ends its tween.
#pragma once

namespace Engine {
class TextLabel;
class Transform;
}  // namespace Engine

namespace Orvo::Effects {

constexpr float kPopScale = 1.8f;     // times the label's scale at the pop's end
constexpr float kPunchScale = 1.35f;  // times the plate's scale at the punch's height
constexpr float kPunchTime = 0.25f;   // seconds of one punch, out and back

// Grows `label`'s object to kPopScale times its scale and fades its colour out over `seconds`.
void PopLabel(Engine::TextLabel& label, float seconds);

// Swells `t` to kPunchScale times its scale at rest and back over kPunchTime. A punch while one
// runs starts again from rest, so quick changes never grow the plate for good.
void PunchScale(Engine::Transform& t);

}  // namespace Orvo::Effects
