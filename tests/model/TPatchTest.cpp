#include <gtest/gtest.h>
#include "model/TPatch.h"
TEST(TPatch, Placeholder) { TPatch p("A", "", 1, 2); EXPECT_EQ(p.GetMinYear(), 99999999); }
