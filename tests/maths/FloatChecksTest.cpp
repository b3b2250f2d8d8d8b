#include "maths/FloatChecks.h"

#include <limits>

#include <gtest/gtest.h>

#include "foundation/Exceptions.h"

namespace merivo {
namespace {

TEST(FloatChecks, DivisionFailsAsATrappingProcessorWould) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(-2.5, CheckedDivide(5, -2));
  EXPECT_EQ(0.0, CheckedDivide(0, 3));
  EXPECT_THROW(CheckedDivide(1, 0), EFloatingPointDivideByZero);
  EXPECT_THROW(CheckedDivide(-1, -0.0), EFloatingPointDivideByZero);
  EXPECT_THROW(CheckedDivide(0, 0), EInvalidFloatingPointOperation);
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

}  // namespace
}  // namespace merivo
