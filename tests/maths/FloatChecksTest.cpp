/*
 * Checks the floating-point checks that throw instead of producing infinities or NaN. A nonzero
 * value divided by zero of either sign throws EFloatingPointDivideByZero. Zero or NaN divided by
 * zero, and any non-finite value passed to CheckFinite, throw EInvalidFloatingPointOperation.
 * AllFloatsFinite<n>, which tests n floats at once, is compared with a plain per-float isfinite
 * loop on fixed and random arrays. The same is done for its TVector3D overload.
 */
#include "maths/FloatChecks.h"

#include <array>
#include <cmath>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "foundation/Exceptions.h"

namespace merivo {
namespace {

TEST(FloatChecks, DivisionFailsAsATrappingProcessorWould) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(-2.5, CheckedDivide(5, -2));
  EXPECT_EQ(0.0, CheckedDivide(0, 3));
  EXPECT_THROW(CheckedDivide(1, 0), EFloatingPointDivideByZero);
  // Negative zero counts as zero, so this throws even though the signs differ.
  EXPECT_THROW(CheckedDivide(-1, -0.0), EFloatingPointDivideByZero);
  EXPECT_THROW(CheckedDivide(0, 0), EInvalidFloatingPointOperation);
  // A NaN numerator makes the division invalid, not a division by zero.
  EXPECT_THROW(CheckedDivide(nan, 0), EInvalidFloatingPointOperation);
}

TEST(FloatChecks, NonFiniteValuesAreInvalidOperations) {
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(1.5, CheckFinite(1.5));
  EXPECT_THROW(CheckFinite(double(inf)), EInvalidFloatingPointOperation);
  EXPECT_THROW(CheckFinite(std::numeric_limits<double>::quiet_NaN()), EInvalidFloatingPointOperation);
  EXPECT_NO_THROW(CheckFinite(TVector3D{1, -2, 3}));
  EXPECT_THROW(CheckFinite(TVector3D{1, 2, -inf}), EInvalidFloatingPointOperation);
}

// The one test over many floats against a test of each float, on every
// count the steps use, with each position in turn holding a value that is
// not finite, among neighbours as large as floats get (a plain sum of them
// would overflow), as small, of either sign, and random.
TEST(FloatChecks, AllFloatsFiniteIsTheTestOfEachFloat) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  constexpr float big = std::numeric_limits<float>::max();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Max and -max make sums that overflow, and the denormal and -0.0 cover the smallest magnitudes.
  const std::array<float, 5> fillers = {big, -big, std::numeric_limits<float>::denorm_min(), -0.0f, 1.0f};
  const std::array<float, 3> wrong = {inf, -inf, nan};
  // A fixed seed makes the random trials the same in every run.
  std::mt19937 random(21);
  std::uniform_real_distribution<float> any(-1e30f, 1e30f);

  // The count arrives as a type, so n is a compile-time constant usable as the template argument
  // and the array size.
  const auto check = [&](auto count) {
    constexpr size_t n = decltype(count)::value;
    std::array<float, n> values;
    const auto eachFinite = [&] {
      for (float v : values)
        if (!std::isfinite(v)) return false;
      return true;
    };
    for (float filler : fillers) {
      values.fill(filler);
      EXPECT_TRUE(AllFloatsFinite<n>(values.data())) << n << " of " << filler;
      for (size_t at = 0; at < n; ++at)
        for (float bad : wrong) {
          // Refilling before each bad value keeps exactly one position non-finite.
          values.fill(filler);
          values[at] = bad;
          EXPECT_FALSE(AllFloatsFinite<n>(values.data())) << n << " with " << bad << " at " << at;
        }
    }
    for (int trial = 0; trial < 200; ++trial) {
      // About one value in eight is non-finite, drawn from wrong, and the rest lie within ±1e30.
      for (float& v : values) v = random() % 8 == 0 ? wrong[random() % 3] : any(random);
      // The block check must agree with the per-float loop whichever way the array turns out.
      EXPECT_EQ(AllFloatsFinite<n>(values.data()), eachFinite());
    }
  };
  check(std::integral_constant<size_t, 3>());
  check(std::integral_constant<size_t, 4>());
  check(std::integral_constant<size_t, 15>());
  check(std::integral_constant<size_t, 16>());
  check(std::integral_constant<size_t, 21>());

  // Floats at the limit of the range still count as finite.
  EXPECT_TRUE(AllFloatsFinite(TVector3D{big, big, -big}));
  EXPECT_FALSE(AllFloatsFinite(TVector3D{1, nan, 2}));
}

}  // namespace
}  // namespace merivo
