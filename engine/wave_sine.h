// The sine a pose's waves turn by, one at a time (WaveSine) or four (WaveSines), the two the
// same to the bit: a crowd's thousands of waves are made four at a time, and a single body's
// pose must be what its crowd's renderer draws. Within an ulp of the true sine, and the same on
// every machine that rounds as IEEE 754 asks, whatever its C library.
//   1. const float s = Engine::WaveSine(c * wave);
//   2. const __m128 s4 = Engine::WaveSines(c4 * wave);  // where SSE2 is
// Worked in doubles: the argument less its nearest quarter turns, then a sine or a cosine
// series for what is left, within a quarter of pi of 0. Past kWaveSineLimit radians (a day of
// world time at the runner's cycle) and for infinities and NaNs both give the C library's sine.
#pragma once

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Engine {

inline constexpr float kWaveSineLimit = 1.0e6f;

namespace wave_sine {
constexpr double kTwoOverPi = 0.63661977236758134308;
// Half of pi in two parts: the first's low 22 bits are zeros, so a count of quarter turns below
// 2^22 (kWaveSineLimit's is below 2^20) times it is exact.
constexpr double kHalfPiHigh = 1.57079632673412561417e+00;
constexpr double kHalfPiLow = 6.07710050650619224932e-11;
// Taylor's terms: within a quarter of pi of 0 the first left out is below 2^-27 of the result.
constexpr double kS1 = -1.0 / 6.0, kS2 = 1.0 / 120.0, kS3 = -1.0 / 5040.0, kS4 = 1.0 / 362880.0;
constexpr double kC1 = -0.5, kC2 = 1.0 / 24.0, kC3 = -1.0 / 720.0, kC4 = 1.0 / 40320.0,
                 kC5 = -1.0 / 3628800.0;
}  // namespace wave_sine

inline float WaveSine(float x) {
  using namespace wave_sine;
  if (!(std::abs(x) <= kWaveSineLimit)) return std::sin(x);
  const double d = x;
  const long turns = std::lrint(d * kTwoOverPi);
  const double n = static_cast<double>(turns);
  const double r = (d - n * kHalfPiHigh) - n * kHalfPiLow;
  const double r2 = r * r;
  double v = (turns & 1) ? 1.0 + r2 * (kC1 + r2 * (kC2 + r2 * (kC3 + r2 * (kC4 + r2 * kC5))))
                         : r + (r * r2) * (kS1 + r2 * (kS2 + r2 * (kS3 + r2 * kS4)));
  if (turns & 2) v = -v;
  return static_cast<float>(v);
}

#if defined(__SSE2__)
namespace wave_sine {
// Two of WaveSine's doubles at once, the same operations in the same order; both series are
// made and each lane takes its own.
inline __m128d Pair(__m128d d) {
  const __m128i turns = _mm_cvtpd_epi32(_mm_mul_pd(d, _mm_set1_pd(kTwoOverPi)));
  const __m128d n = _mm_cvtepi32_pd(turns);
  const __m128d r = _mm_sub_pd(_mm_sub_pd(d, _mm_mul_pd(n, _mm_set1_pd(kHalfPiHigh))),
                               _mm_mul_pd(n, _mm_set1_pd(kHalfPiLow)));
  const __m128d r2 = _mm_mul_pd(r, r);
  const auto term = [&](double c, __m128d rest) {
    return _mm_add_pd(_mm_set1_pd(c), _mm_mul_pd(r2, rest));
  };
  const __m128d cosine =
      _mm_add_pd(_mm_set1_pd(1.0),
                 _mm_mul_pd(r2, term(kC1, term(kC2, term(kC3, term(kC4, _mm_set1_pd(kC5)))))));
  const __m128d sine = _mm_add_pd(
      r, _mm_mul_pd(_mm_mul_pd(r, r2), term(kS1, term(kS2, term(kS3, _mm_set1_pd(kS4))))));
  // Each lane's count in both halves of its 64 bits.
  const __m128i both = _mm_shuffle_epi32(turns, _MM_SHUFFLE(1, 1, 0, 0));
  const __m128d odd =
      _mm_castsi128_pd(_mm_cmpeq_epi32(_mm_and_si128(both, _mm_set1_epi32(1)), _mm_set1_epi32(1)));
  const __m128d v = _mm_or_pd(_mm_and_pd(odd, cosine), _mm_andnot_pd(odd, sine));
  const __m128i flip = _mm_and_si128(
      _mm_slli_epi32(both, 30), _mm_set1_epi64x(static_cast<long long>(0x8000000000000000ull)));
  return _mm_xor_pd(v, _mm_castsi128_pd(flip));
}
}  // namespace wave_sine

inline __m128 WaveSines(__m128 x) {
  const __m128 low = _mm_cvtpd_ps(wave_sine::Pair(_mm_cvtps_pd(x)));
  const __m128 high = _mm_cvtpd_ps(wave_sine::Pair(_mm_cvtps_pd(_mm_movehl_ps(x, x))));
  __m128 s = _mm_movelh_ps(low, high);
  const __m128 magnitude = _mm_andnot_ps(_mm_set1_ps(-0.0f), x);
  const int far = _mm_movemask_ps(_mm_cmpnle_ps(magnitude, _mm_set1_ps(kWaveSineLimit)));
  if (far != 0) {
    alignas(16) float lanes[4], sines[4];
    _mm_store_ps(lanes, x);
    _mm_store_ps(sines, s);
    for (int k = 0; k < 4; ++k)
      if (far & (1 << k)) sines[k] = WaveSine(lanes[k]);
    s = _mm_load_ps(sines);
  }
  return s;
}
#endif

}  // namespace Engine
