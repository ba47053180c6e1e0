#include <gtest/gtest.h>
TEST(SaveToolCli, Placeholder) {}
