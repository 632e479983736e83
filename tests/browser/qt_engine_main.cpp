// GoogleTest with a QApplication around it on a real display, prepared for the web engine.

#include <gtest/gtest.h>

#include <QApplication>

#include "app/browser/web_engine_start.h"

int main(int argc, char** argv) {
  PrepareWebEngine();
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
