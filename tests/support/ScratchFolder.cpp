/*
 * Makes per-process scratch folders and gives each test of the fixture one named after its suite
 * and test.
 */
#include "support/ScratchFolder.h"

#include <unistd.h>

#include <cstdlib>

namespace merivo::testing {

std::string ScratchFolder(const std::string& Name) {
  // An unset or empty MERIVO_TEST_TMP falls back to the system temporary folder; Name "Suite.Test"
  // in process 4211 gives <root>/Suite.Test-4211.
  const char* root = std::getenv("MERIVO_TEST_TMP");
  const std::filesystem::path folder =
      std::filesystem::path(root && *root ? root : std::filesystem::temp_directory_path().string()) /
      (Name + "-" + std::to_string(getpid()));
  // Whatever an earlier run with the same name and process id left there is removed first, so the
  // folder starts empty.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder.string();
}

void TScratchFolderTest::SetUp() {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  Folder = ScratchFolder(std::string(test->test_suite_name()) + "." + test->name());
}

void TScratchFolderTest::TearDown() {
  // A failed removal is ignored, so teardown never throws.
  std::error_code ignored;
  std::filesystem::remove_all(Folder, ignored);
}

}  // namespace merivo::testing
