#include <gtest/gtest.h>
TEST(Build, Builds) { SUCCEED(); }
