// The main of the window's GoogleTest suites: the C locale, for the programs
// the tests start too, and the offscreen platform, then one application object
// for every test.
#include <gtest/gtest.h>

#include <QApplication>
#include <clocale>

int main(int argc, char** argv) {
  qputenv("LC_ALL", "C");
  std::setlocale(LC_ALL, "C");
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
