// The editor dialogs' tests run inside the program's application object, on Qt's
// offscreen platform.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ui/Application.h"

int main(int argc, char** argv) {
  // Settings go to the test's own folder even when run by hand.
  if (!std::getenv("XDG_CONFIG_HOME")) {
    const char* folder = std::getenv("MERIVO_TEST_TMP");
    setenv("XDG_CONFIG_HOME", (std::string(folder ? folder : "/tmp") + "/editordialogs-config").c_str(), 1);
  }
  merivo::TApplication application(argc, argv);
  merivo::TApplication::setApplicationDisplayName("Merivo Test");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
