/*
 * Checks two text functions against tables: label text must be cut into runs of one look, and
 * UTF-8 bytes must become code points. Each row carries its input, the whole expected result and a
 * reason, and one test body per table compares them, so a new case is only a new row. Malformed
 * input has an expected result too, since neither function is expected to reject it.
 */
#include "render_gl/ui_rich_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using RenderGl::TextRun;
using Engine::Rgba;

constexpr Rgba kWhite{1, 1, 1, 1};
constexpr Rgba kRed{1, 0, 0, 1};
constexpr Rgba kGreen{0, 1, 0, 1};

struct RichRow {
  const char* why;
  std::string text;
  bool rich;
  std::vector<TextRun> expect;  // with the label's white, 40 px, regular look unless a tag says
};
// GoogleTest finds this through the argument's type, so it must stay in RichRow's namespace;
// without it a failed row is shown as raw bytes instead of its reason.
void PrintTo(const RichRow& r, std::ostream* os) { *os << r.why; }

class LabelText : public ::testing::TestWithParam<RichRow> {};

TEST_P(LabelText, CutsIntoRunsOfOneLook) {
  const RichRow& r = GetParam();
  EXPECT_EQ(RenderGl::ParseLabelText(r.text, kWhite, 40, r.rich), r.expect);
}

// Rows are numbered from 0 in the test names, so one put in the middle renumbers those after it.
// In the alpha row, hex 80 is 128, hence 128/255. In the nesting row, closing size brings 40 px
// back while bold holds until its own closing tag: C is bold at 40, D regular.
INSTANTIATE_TEST_SUITE_P(
    Rows, LabelText,
    ::testing::Values(
        // What the doors write: the operator sign before the value, no tags.
        RichRow{
            "the times sign is one code point", "\u00D72", true, {{U"\u00D72", kWhite, 40, false}}},
        RichRow{"the divide and minus signs too",
                "\u00F73 \u22125",
                true,
                {{U"\u00F73 \u22125", kWhite, 40, false}}},
        RichRow{"a colour tag colours its span only",
                "<color=#ff0000>+</color>5",
                true,
                {{U"+", kRed, 40, false}, {U"5", kWhite, 40, false}}},
        RichRow{"a colour with alpha",
                "<color=#00ff0080>x</color>",
                true,
                {{U"x", {0, 1, 0, 128.0f / 255}, 40, false}}},
        RichRow{"a colour by name", "<color=green>go</color>", true, {{U"go", kGreen, 40, false}}},
        RichRow{"bold and size nest and unwind in order",
                "<b>A<size=20>B</size>C</b>D",
                true,
                {{U"A", kWhite, 40, true},
                 {U"B", kWhite, 20, true},
                 {U"C", kWhite, 40, true},
                 {U"D", kWhite, 40, false}}},
        RichRow{"an unclosed tag runs to the end",
                "<b>LEVEL 1",
                true,
                {{U"LEVEL 1", kWhite, 40, true}}},
        RichRow{"an unknown tag shows as text",
                "<wave>hi</wave>",
                true,
                {{U"<wave>hi</wave>", kWhite, 40, false}}},
        RichRow{"a bad colour shows as text",
                "<color=#12>x",
                true,
                {{U"<color=#12>x", kWhite, 40, false}}},
        RichRow{"a closing tag that closes nothing shows as text",
                "a</b>",
                true,
                {{U"a</b>", kWhite, 40, false}}},
        RichRow{"a lone '<' is text", "1 < 2", true, {{U"1 < 2", kWhite, 40, false}}},
        RichRow{
            "a plain text shows its tags", "<b>x</b>", false, {{U"<b>x</b>", kWhite, 40, false}}},
        RichRow{"the result titles' line breaks stay",
                "LEVEL 2\nFAILED",
                true,
                {{U"LEVEL 2\nFAILED", kWhite, 40, false}}},
        RichRow{"tags with nothing between them leave no empty run", "<b></b>", true, {}},
        RichRow{"spans of the same look merge",
                "a<color=white>b</color>",
                true,
                {{U"ab", kWhite, 40, false}}}));

// Each row: bytes and the code points they must give; a bad byte is U+FFFD and decoding goes on.
struct Utf8Row {
  const char* why;
  std::string bytes;
  std::u32string expect;
};
void PrintTo(const Utf8Row& r, std::ostream* os) { *os << r.why; }

class Utf8 : public ::testing::TestWithParam<Utf8Row> {};

TEST_P(Utf8, DecodesAndMarksBrokenBytes) {
  EXPECT_EQ(RenderGl::DecodeUtf8(GetParam().bytes), GetParam().expect);
}

// The count of U+FFFD depends on the fault. E2 88 lacks its third byte, and each of the two bytes
// gives one. A sequence of full length with a forbidden value gives one in all: C0 AF would be 2F
// spread over two bytes, ED A0 80 is D800, and F4 90 80 80 is 110000, one past 10FFFF.
INSTANTIATE_TEST_SUITE_P(
    Rows, Utf8,
    ::testing::Values(Utf8Row{"two, three and four bytes", "\u00D7\u2212\U0001F600",
                              U"\u00D7\u2212\U0001F600"},
                      Utf8Row{"a sequence cut short by the end", "a\xE2\x88", U"a\uFFFD\uFFFD"},
                      Utf8Row{"a stray continuation byte", "\x80z", U"\uFFFDz"},
                      Utf8Row{"an overlong form is no character", "\xC0\xAF", U"\uFFFD"},
                      Utf8Row{"a surrogate is no character", "\xED\xA0\x80", U"\uFFFD"},
                      Utf8Row{"past Unicode's end", "\xF4\x90\x80\x80", U"\uFFFD"}));

}  // namespace
