#pragma once
// A scratch folder for tests that write files: under MERIVO_TEST_TMP (else
// the system's temporary folder), named after the caller's name and this
// process, because CTest runs every test in a process of its own, many at
// once. The folder is empty when it is handed out.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace merivo::testing {

std::string ScratchFolder(const std::string& Name);

// A fixture whose every test gets an empty folder of its own (named after
// the test), removed again after the test.
class TScratchFolderTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::filesystem::path Folder;
};

}  // namespace merivo::testing
