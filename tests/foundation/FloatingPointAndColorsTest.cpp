/*
 * Tests ColorToRGB, which turns system colour constants into fixed RGB values and leaves plain
 * colours alone. Also tests the switch for floating-point exceptions and the check that reports
 * raised flags. The fixture's TearDown enables the exceptions again, so the next test starts from
 * the enabled state the first test checks.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "foundation/Exceptions.h"
#include "foundation/FloatingPointExceptions.h"
#include "foundation/SystemColors.h"

namespace merivo {
namespace {

TEST(SystemColors, SystemColoursBecomeTheirSchemeValues) {
  const struct {
    TColor color;
    TColor rgb;
  } cases[] = {
      {clBtnFace, RGB(240, 240, 240)}, {clWindow, RGB(255, 255, 255)}, {clWindowText, 0},
      {clHighlight, RGB(51, 153, 255)}, {clInfoBk, RGB(255, 255, 225)}, {clMenuBar, RGB(240, 240, 240)},
      {clSystemColor | 200, 0},  // no such index
      {RGB(1, 2, 3), 0x030201},  // plain colours stay
      {0x1FFFFFFF, 0x1FFFFFFF},
  };
  // An unknown system index gives 0, and a value without the system flag comes back unchanged. The
  // colour is printed in hex on a mismatch.
  for (const auto& c : cases) EXPECT_EQ(c.rgb, ColorToRGB(c.color)) << std::hex << c.color;
}

class FloatingPointExceptions : public ::testing::Test {
 protected:
  void TearDown() override { EnableFloatingPointExceptions(); }
  // Kept from the optimiser, so that the operations really run.
  volatile double zero = 0.0;
  volatile double one = 1.0;
  volatile double minusOne = -1.0;
};

TEST_F(FloatingPointExceptions, EnabledFromTheStartAndSwitchable) {
  EXPECT_TRUE(FloatingPointExceptionsEnabled());
  DisableFloatingPointExceptions();
  EXPECT_FALSE(FloatingPointExceptionsEnabled());
  EnableFloatingPointExceptions();
  EXPECT_TRUE(FloatingPointExceptionsEnabled());
}

TEST_F(FloatingPointExceptions, CheckReportsWhatHappenedSinceTheLastCheck) {
  EnableFloatingPointExceptions();
  EXPECT_NO_THROW(CheckFloatingPointExceptions());
  // Dividing by a zero the compiler cannot see sets the divide-by-zero flag but does not trap. The
  // error shows only when the check runs.
  volatile double r = one / zero;
  EXPECT_TRUE(std::isinf(r));  // no trap: the program carried on
  EXPECT_THROW(CheckFloatingPointExceptions(), EFloatingPointDivideByZero);
  EXPECT_NO_THROW(CheckFloatingPointExceptions());  // the flag was cleared
  r = std::sqrt(minusOne);
  // The square root of -1 sets the invalid-operation flag, which is reported as its own exception
  // type.
  EXPECT_THROW(CheckFloatingPointExceptions(), EInvalidFloatingPointOperation);
}

TEST_F(FloatingPointExceptions, DisabledChecksOnlyClearTheFlags) {
  DisableFloatingPointExceptions();
  volatile double r = one / zero;
  (void)r;
  // While disabled, the check throws nothing even though a division by zero happened.
  EXPECT_NO_THROW(CheckFloatingPointExceptions());
  EnableFloatingPointExceptions();
  EXPECT_NO_THROW(CheckFloatingPointExceptions());
}

TEST_F(FloatingPointExceptions, EnablingForgetsEarlierOperations) {
  DisableFloatingPointExceptions();
  volatile double r = zero / zero;
  (void)r;
  // Enabling clears flags raised before it, so the earlier 0/0 is not reported.
  EnableFloatingPointExceptions();
  EXPECT_NO_THROW(CheckFloatingPointExceptions());
}

}  // namespace
}  // namespace merivo
