/*
 * Checks the type code a Variant carries, and that True is stored as -1.
 */
#include <gtest/gtest.h>

#include "runtime/Variant.h"

TEST(Variant, CarriesItsKind) {
  EXPECT_EQ(startscreen::Variant::I2(5).vt(), 2);
  EXPECT_EQ(startscreen::Variant::Bool(true).integer(), -1);
}
