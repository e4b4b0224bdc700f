// A label's text cut into runs of one look: UTF-8 decoded to code points and, for a rich text,
// its tags applied: <b>, <color=#rrggbb> or <color=#rrggbbaa> or a colour name, <size=N> (px),
// each closed by </b>, </color>, </size>. A tag it does not know, or a closing tag that closes
// nothing open, shows as the text it is; an unclosed tag runs to the end.
//   1. auto runs = RenderGl::ParseLabelText(label.text, label.color, label.fontSize, isRich);
//   2. for (const TextRun& r : runs) ... r.text, r.color, r.size, r.bold
// Bad UTF-8 bytes become U+FFFD each, so a broken label still shows where it is broken.
#pragma once

#include "engine/math.h"

#include <string>
#include <string_view>
#include <vector>

namespace RenderGl {

struct TextRun {
  std::u32string text;  // may hold '\n'
  Engine::Rgba color{1, 1, 1, 1};
  float size = 36.0f;  // px in screen units
  bool bold = false;
  bool operator==(const TextRun&) const = default;
};

std::u32string DecodeUtf8(std::string_view text);

// Runs in order; neighbours of the same look are merged, empty runs dropped.
std::vector<TextRun> ParseLabelText(std::string_view text, Engine::Rgba color, float size,
                                    bool rich);

}  // namespace RenderGl
