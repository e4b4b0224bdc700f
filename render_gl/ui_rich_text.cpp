/*
 * Cuts a label into runs by keeping one look in force and gathering decoded text under it. The
 * parser walks the bytes from '<' to '<': a tag that is understood closes the gathered text into a
 * run and then changes the look, while anything else is decoded and added to it. Opening tags push
 * the look they replace on a stack, and a closing tag goes back to it. The helpers above the
 * parser refuse malformed values, which makes the whole tag plain text.
 */
#include "render_gl/ui_rich_text.h"

#include <array>
#include <cstdlib>
#include <optional>
#include <utility>

namespace RenderGl {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

struct NamedColor {
  std::string_view name;
  Engine::Rgba color;
};
constexpr std::array<NamedColor, 10> kNamedColors{{
    {"white", {1, 1, 1, 1}},
    {"black", {0, 0, 0, 1}},
    {"red", {1, 0, 0, 1}},
    {"green", {0, 1, 0, 1}},
    {"blue", {0, 0, 1, 1}},
    {"yellow", {1, 0.92f, 0.016f, 1}},
    {"orange", {1, 0.65f, 0, 1}},
    {"cyan", {0, 1, 1, 1}},
    {"magenta", {1, 0, 1, 1}},
    {"grey", {0.5f, 0.5f, 0.5f, 1}},
}};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Takes a name in lower case or # with 6 or 8 hex digits, with or without double quotes around it.
// "#ff8000" gives 255, 128 and 0 over 255, about (1, 0.502, 0), and alpha stays 1.
std::optional<Engine::Rgba> ParseColor(std::string_view v) {
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
  for (const NamedColor& n : kNamedColors)
    if (v == n.name) return n.color;
  // An exact length of 7 or 9 also keeps v[i + 1] below inside the view.
  if (v.empty() || v[0] != '#' || (v.size() != 7 && v.size() != 9)) return std::nullopt;
  float channels[4] = {1, 1, 1, 1};
  for (size_t i = 1, k = 0; i < v.size(); i += 2, ++k) {
    const int hi = HexDigit(v[i]), lo = HexDigit(v[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    channels[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return Engine::Rgba{channels[0], channels[1], channels[2], channels[3]};
}

// Whole numbers only: "48" and "48px" give 48, while "0", "1.5", "-3" and a bare "px" are refused.
// The limit of 8 digits keeps the value finite.
std::optional<float> ParseSize(std::string_view v) {
  if (v.size() >= 2 && v.back() == 'x' && v[v.size() - 2] == 'p') v.remove_suffix(2);
  if (v.empty() || v.size() > 8) return std::nullopt;
  float value = 0;
  for (char c : v) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<float>(c - '0');
  }
  if (value <= 0) return std::nullopt;
  return value;
}

// The look in force and what the open tags would restore.
struct Look {
  Engine::Rgba color;
  float size;
  bool bold;
};

}  // namespace

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    int extra = b < 0x80           ? 0
                : (b >> 5) == 0x6  ? 1
                : (b >> 4) == 0xE  ? 2
                : (b >> 3) == 0x1E ? 3
                                   : -1;
    if (extra < 0) {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    size_t j = 1;
    for (; j <= static_cast<size_t>(extra); ++j) {
      if (i + j >= s.size() || (static_cast<unsigned char>(s[i + j]) & 0xC0) != 0x80) break;
      // Each continuation byte adds six bits: E2 88 92 goes 0x2, 0x88, 0x2212, the minus sign.
      c = (c << 6) | (static_cast<unsigned char>(s[i + j]) & 0x3F);
    }
    if (j <= static_cast<size_t>(extra)) {  // cut short: the lead byte alone is bad
      out.push_back(kReplacement);
      // Stepping one byte lets the next one be read afresh: E2 82 'A' gives two U+FFFD and then
      // the 'A', so good text after a cut is kept.
      ++i;
      continue;
    }
    // Overlong forms, surrogates and values past Unicode's end are not characters.
    static constexpr char32_t kMinOf[] = {0, 0x80, 0x800, 0x10000};
    if (c < kMinOf[extra] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = kReplacement;
    out.push_back(c);
    i += j;
  }
  return out;
}

std::vector<TextRun> ParseLabelText(std::string_view text, Engine::Rgba color, float size,
                                    bool rich) {
  std::vector<TextRun> runs;
  Look look{color, size, false};
  std::vector<std::pair<std::string, Look>> open;  // tag name, the look before it
  std::u32string pending;

  auto flush = [&] {
    if (pending.empty()) return;
    // Joins text split by tags that changed nothing: "a<b></b>b" ends as the single run "ab".
    if (!runs.empty() && runs.back().color == look.color && runs.back().size == look.size &&
        runs.back().bold == look.bold)
      runs.back().text += pending;
    else
      runs.push_back({pending, look.color, look.size, look.bold});
    pending.clear();
  };

  // Applies the tag between '<' and '>'; false when it is not one we know.
  auto apply = [&](std::string_view tag) {
    if (!tag.empty() && tag[0] == '/') {
      const std::string_view name = tag.substr(1);
      // Searches from the innermost tag outwards. Closing an outer tag also ends those opened
      // inside it: after "<b>x<size=20>y</b>" both are gone, and a later "</size>" shows as text.
      for (size_t i = open.size(); i-- > 0;)
        if (open[i].first == name) {
          flush();
          look = open[i].second;
          open.resize(i);
          return true;
        }
      return false;
    }
    const size_t eq = tag.find('=');
    const std::string_view name = tag.substr(0, eq);
    const std::string_view value =
        eq == std::string_view::npos ? std::string_view() : tag.substr(eq + 1);
    Look next = look;
    if (name == "b" && eq == std::string_view::npos) {
      next.bold = true;
    } else if (name == "color") {
      const auto c = ParseColor(value);
      if (!c) return false;
      next.color = *c;
      // Multiplies by the label's alpha, not the enclosing tag's, so nested colours don't fade
      // twice: 0.5 on a label of 0.5 gives 0.25.
      next.color.a *= color.a;  // the label's own alpha still fades it
    } else if (name == "size") {
      const auto s = ParseSize(value);
      if (!s) return false;
      next.size = *s;
    } else {
      return false;
    }
    // Only once the value is accepted, and before the look changes: the pending text belongs to
    // the old look.
    flush();
    open.emplace_back(std::string(name), look);
    look = next;
    return true;
  };

  for (size_t i = 0; i < text.size();) {
    if (rich && text[i] == '<') {
      const size_t end = text.find('>', i + 1);
      if (end != std::string_view::npos && apply(text.substr(i + 1, end - i - 1))) {
        i = end + 1;
        continue;
      }
    }
    // Plain text up to the next possible tag.
    const size_t next = rich ? text.find('<', i + 1) : std::string_view::npos;
    const std::string_view piece =
        text.substr(i, next == std::string_view::npos ? text.size() - i : next - i);
    pending += DecodeUtf8(piece);
    i += piece.size();
  }
  flush();
  return runs;
}

}  // namespace RenderGl
