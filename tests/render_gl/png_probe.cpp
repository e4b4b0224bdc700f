// Checks a picture without comparing it to a stored one, which a driver update would break:
//   png_probe FILE WIDTH HEIGHT [R G B TOLERANCE PERCENT]
// The PNG must be WIDTH x HEIGHT and not one flat colour (its commonest colour covers less than
// 95% of it); with a colour, at least PERCENT % of its pixels must lie within TOLERANCE (per
// channel, 0..255) of R G B. Exit 0 when all holds, 1 with one line saying what did not.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>

namespace {

int Fail(const std::string& why) {
  std::fprintf(stderr, "png_probe: %s\n", why.c_str());
  return 1;
}

bool ToInt(const char* s, int lo, int hi, int& out) {
  char* end = nullptr;
  const long v = std::strtol(s, &end, 10);
  if (!*s || *end || v < lo || v > hi) return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 9)
    return Fail("usage: png_probe FILE WIDTH HEIGHT [R G B TOLERANCE PERCENT]");
  int wantW = 0, wantH = 0;
  if (!ToInt(argv[2], 1, 1 << 16, wantW) || !ToInt(argv[3], 1, 1 << 16, wantH))
    return Fail("bad WIDTH or HEIGHT");
  int colour[3] = {0, 0, 0}, tolerance = 0, percent = 0;
  const bool withColour = argc == 9;
  if (withColour && (!ToInt(argv[4], 0, 255, colour[0]) || !ToInt(argv[5], 0, 255, colour[1]) ||
                     !ToInt(argv[6], 0, 255, colour[2]) || !ToInt(argv[7], 0, 255, tolerance) ||
                     !ToInt(argv[8], 0, 100, percent)))
    return Fail("bad R G B TOLERANCE PERCENT");

  int w = 0, h = 0, channels = 0;
  unsigned char* pixels = stbi_load(argv[1], &w, &h, &channels, 4);
  if (!pixels) return Fail(std::string(argv[1]) + ": not a picture: " + stbi_failure_reason());
  if (w != wantW || h != wantH) {
    stbi_image_free(pixels);
    return Fail(std::string(argv[1]) + " is " + std::to_string(w) + "x" + std::to_string(h) +
                ", not " + std::to_string(wantW) + "x" + std::to_string(wantH));
  }
  std::unordered_map<uint32_t, int64_t> counts;
  int64_t near = 0;
  const int64_t total = static_cast<int64_t>(w) * h;
  for (int64_t i = 0; i < total; ++i) {
    const unsigned char* p = pixels + 4 * i;
    ++counts[static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2]];
    bool close = true;
    for (int c = 0; c < 3; ++c) close = close && std::abs(p[c] - colour[c]) <= tolerance;
    near += close ? 1 : 0;
  }
  stbi_image_free(pixels);
  uint32_t commonest = 0;
  int64_t most = 0;
  for (const auto& [rgb, n] : counts)
    if (n > most) most = n, commonest = rgb;
  char hex[8];
  std::snprintf(hex, sizeof hex, "%06x", commonest);
  if (most * 100 >= total * 95)
    return Fail(std::string(argv[1]) + " is almost one flat colour: #" + hex + " covers " +
                std::to_string(most * 100 / total) + "%");
  if (withColour && near * 100 < total * percent)
    return Fail(std::string(argv[1]) + ": only " + std::to_string(near * 100 / total) +
                "% of the pixels lie near " + argv[4] + " " + argv[5] + " " + argv[6] + ", " +
                argv[8] + "% wanted");
  std::printf(
      "png_probe: %s is %dx%d, %zu colours, the commonest #%s on %lld%%%s\n", argv[1], w, h,
      counts.size(), hex, static_cast<long long>(most * 100 / total),
      withColour ? (", " + std::to_string(near * 100 / total) + "% near the colour").c_str() : "");
  return 0;
}
