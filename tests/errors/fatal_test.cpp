// The fatal error report: the fixed message box text and the line naming the cause.
#include "errors/fatal.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "errors/errors.h"

namespace diz {
namespace {

TEST(FatalReport, HeaderExampleHolds) {
  // Called without an address, the text shows eight zeros.
  EXPECT_EQ(FatalErrorText(), "Runtime error 217 at 00000000");
  EXPECT_EQ(FatalErrorText(0x4A2F), "Runtime error 217 at 00004A2F");
}

TEST(FatalReport, TextAndExitCode) {
  struct Case {
    std::uint32_t address;
    const char* text;
  };
  // The address is padded to eight upper-case hex digits: 0x1 keeps seven leading zeros, and
  // values with the top bit set must not come out negative.
  const Case cases[] = {
      {0x1, "Runtime error 217 at 00000001"},
      {0xDEADBEEF, "Runtime error 217 at DEADBEEF"},
      {0xFFFFFFFF, "Runtime error 217 at FFFFFFFF"},
      {0x0A0B0C0D, "Runtime error 217 at 0A0B0C0D"},
  };
  for (const Case& c : cases) EXPECT_EQ(FatalErrorText(c.address), c.text) << c.address;
  // The exit code is the same number that the message text shows.
  EXPECT_EQ(kFatalExitCode, 217);
}

TEST(FatalReport, CauseLineNamesProgramAndError) {
  // The error's file, operation and reason follow the program name, joined by colons; a
  // ConvertError below adds its message alone.
  EXPECT_EQ(FatalCauseLine("diz", IoError("DVI.Tex", "read", "gone")),
            "diz: fatal: DVI.Tex: read: gone");
  EXPECT_EQ(FatalCauseLine("diztable", ConvertError("'x' is not a valid integer value")),
            "diztable: fatal: 'x' is not a valid integer value");
}

}  // namespace
}  // namespace diz
