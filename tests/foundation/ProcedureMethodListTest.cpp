/*
 * Tests TProcedureMethodList, which keeps callbacks keyed by an owner pointer. CallAll runs them
 * in registration order and CallAllReverse in reverse. Each owner may register once, and
 * RemoveMethods withdraws an owner or throws if it is absent. A callback may remove itself while
 * it runs. The fixture uses the addresses of three int fields as distinct owner keys, and each
 * callback appends its name to calls.
 */
#include "foundation/ProcedureMethodList.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/Exceptions.h"

namespace merivo {
namespace {

using ::testing::ElementsAre;

class ProcedureMethodList : public ::testing::Test {
 protected:
  // The owner is taken by reference so its address is the key; all three ints hold 0 but have
  // different addresses.
  void Register(const int& owner, const char* name) {
    list.AddMethod(&owner, [this, name] { calls.push_back(name); });
  }
  int first = 0, second = 0, third = 0;
  std::vector<std::string> calls;
  TProcedureMethodList list;
};

TEST_F(ProcedureMethodList, CallsInOrderAndInReverse) {
  Register(first, "first");
  Register(second, "second");
  Register(third, "third");
  list.CallAll();
  list.CallAllReverse();
  EXPECT_THAT(calls, ElementsAre("first", "second", "third", "third", "second", "first"));
}

TEST_F(ProcedureMethodList, OneMethodPerOwner) {
  Register(first, "first");
  try {
    // The duplicate registration throws and leaves the count at 1.
    Register(first, "again");
    FAIL() << "registered twice";
  } catch (const E_ORV_ProgramError& e) {
    EXPECT_EQ("Already present in procedure method list.", e.Message);
  }
  EXPECT_EQ(1, list.GetCount());
  EXPECT_TRUE(list.HasOwner(&first));
  EXPECT_FALSE(list.HasOwner(&second));
}

TEST_F(ProcedureMethodList, RemoveMethodsWithdrawsAnOwner) {
  Register(first, "first");
  Register(second, "second");
  list.RemoveMethods(&first);
  EXPECT_FALSE(list.HasOwner(&first));
  list.CallAll();
  EXPECT_THAT(calls, ElementsAre("second"));
  try {
    // Withdrawing an owner that is already gone is an error, not a no-op.
    list.RemoveMethods(&first);
    FAIL() << "removed what was not there";
  } catch (const E_ORV_ProgramError& e) {
    EXPECT_EQ("Not present in procedure method list.", e.Message);
  }
}

// The reverse call runs second, then first, which removes itself; the following CallAll then
// reaches only second.
TEST_F(ProcedureMethodList, AMethodMayWithdrawItselfWhileCalled) {
  list.AddMethod(&first, [this] {
    calls.push_back("first");
    list.RemoveMethods(&first);
  });
  Register(second, "second");
  list.CallAllReverse();
  list.CallAll();
  EXPECT_THAT(calls, ElementsAre("second", "first", "second"));
}

}  // namespace
}  // namespace merivo
