// The lanes of a float quad against the vector functions they stand for, bit
// for bit, on random vectors of every magnitude and on the hard cases: sums
// of far apart and of cancelling values, products that overflow or fall to
// denormals, and values that are not finite.

#include "maths/internal/FloatQuads.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace merivo {
namespace {

using internal::TFloatQuad;

// A vector followed by a field, as the steps read them.
struct TVectorAndMore {
  TVector3D V;
  float Next;
};

TFloatQuad Quad(const TVector3D& V) {
  // The field after the vector is never seen: its lane is cleared.
  const TVectorAndMore held{V, std::numeric_limits<float>::quiet_NaN()};
  return internal::LoadQuad<0>(held);
}

bool SameBits(const TVector3D& A, const TVector3D& B) { return std::memcmp(&A, &B, sizeof A) == 0; }

std::vector<float> HardValues() {
  constexpr float big = std::numeric_limits<float>::max();
  constexpr float tiny = std::numeric_limits<float>::denorm_min();
  return {0.0f,   -0.0f, 1.0f,    -1.0f, 3.0f,        1e-30f, -7.5e37f, big, -big, tiny, -tiny,
          1e-38f, 0.1f,  1 + 0x1p-23f, 0x1p-24f, std::numeric_limits<float>::infinity(),
          std::numeric_limits<float>::quiet_NaN()};
}

TEST(FloatQuads, LanesRoundAsTheVectorFunctions) {
  std::mt19937 random(7);
  const std::vector<float> hard = HardValues();
  std::uniform_real_distribution<float> mantissa(-2.0f, 2.0f);
  std::uniform_int_distribution<int> exponent(-140, 127);
  const auto any = [&] {
    if (random() % 4 == 0) return hard[random() % hard.size()];
    return std::ldexp(mantissa(random), exponent(random));
  };
  const auto vector = [&] { return TVector3D{any(), any(), any()}; };
  const std::vector<double> doubleFactors = {1.0 / 0.0082, 1.0 / 3.0, 1e-300, 1e300, -0.0, 1.0 / 0.000001};

  for (int trial = 0; trial < 20000; ++trial) {
    const TVector3D a = vector(), b = vector();
    const float s = any();
    const double d = random() % 2 ? doubleFactors[random() % doubleFactors.size()] : double(any()) / 3.0;
    SCOPED_TRACE(trial);
    ASSERT_TRUE(SameBits(AddVectors(a, b), internal::VectorOfQuad(Quad(a) + Quad(b))));
    ASSERT_TRUE(SameBits(SubtractVectors(a, b), internal::VectorOfQuad(Quad(a) - Quad(b))));
    ASSERT_TRUE(SameBits(ScaleVector(a, s), internal::VectorOfQuad(Quad(a) * s)));
    ASSERT_TRUE(SameBits(ScaleVector(a, d), internal::VectorOfQuad(internal::ScaleInDouble(Quad(a), d))));
    // The steps' chain: a + (b - a x s) x d x s, every intermediate stored.
    const TVector3D chain = AddVectors(a, ScaleVector(ScaleVector(SubtractVectors(b, ScaleVector(a, s)), d), s));
    ASSERT_TRUE(SameBits(chain, internal::VectorOfQuad(Quad(a) + internal::ScaleInDouble(Quad(b) - Quad(a) * s, d) * s)));
  }
}

}  // namespace
}  // namespace merivo
