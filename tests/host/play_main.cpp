#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
  // The graphics device draws in a context of its own that every view shares.
  QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication application(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
