#include "console/screen.h"

#include <gtest/gtest.h>

namespace console {
namespace {
TEST(Screen, Placeholder) { Screen s; EXPECT_EQ(s.cursor_row(), 1); }
}
}
