/*
 * Fixture for the NewAnimation tests. SetUp gives each test its own scratch folder named after the
 * test, writes a 16-link endoscope file and two small pictures into it, and makes an empty
 * sequence. MakeNew builds an animation from all three files through Path and reports the
 * outcome's message and detail on failure.
 */
#pragma once
// A folder with an endoscope file and picture files, and a sequence to make
// new animations from them.

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "SequenceTestSupport.h"
#include "sequence/ColonoscopySequence.h"

namespace merivo::testing {

class NewAnimationFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = TestFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    WriteTestFile(folder / "scope.end", EndoscopeFileBytes(16));
    WriteTestFile(folder / "wall.bmp", WallBytes);
    WriteTestFile(folder / "mesentery.bmp", MesenteryBytes);
    sequence = std::make_unique<TColonoscopySequence>();
  }

  std::string Path(const std::string& name) const { return (folder / name).string(); }

  void MakeNew() {
    const TSequenceOutcome outcome = sequence->NewAnimation(Path("scope.end"), Path("wall.bmp"), Path("mesentery.bmp"));
    ASSERT_TRUE(outcome) << outcome.Message << " " << outcome.Detail;
  }

  // Both pictures begin with the BMP signature letters and are compared byte for byte with what
  // the sequence embeds.
  const Bytes WallBytes = {'B', 'M', 1, 2, 3, 4};
  const Bytes MesenteryBytes = {'B', 'M', 9, 8};
  std::filesystem::path folder;
  std::unique_ptr<TColonoscopySequence> sequence;
};

}  // namespace merivo::testing
