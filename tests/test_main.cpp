/*
 * Pins the C locale and a "." separator before the tests run.
 */
#include <gtest/gtest.h>

#include <clocale>

#include "text/numtext.h"

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "C");
  diz::SetDecimalSep('.');
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
