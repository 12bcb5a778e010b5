#include "core/InvariantFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "core/StringTools.h"
#include "core/kx.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/ValueJson.h"

using platform::Value;

namespace {

// Every text form of a number follows one rule: the shortest round-trip
// digits, with an exponent only from 1E+15 up and from 1E-05 down.
TEST(InvariantFormatTest, TheDefaultTextOfANumberIsTheSameEverywhere) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {100000, "100000"},
      {0.0001, "0.0001"},
      {1e15, "1E+15"},
      {1e-5, "1E-05"},
      {999999999999999, "999999999999999"},
      {1234567890123456, "1.234567890123456E+15"},  // sixteen digits have an exponent
      {1e14, "100000000000000"},
      {0.00012, "0.00012"},
      {1.5e-5, "1.5E-05"},
      {0.1, "0.1"},
      {1.0 / 3.0, "0.3333333333333333"},
      {0.30000000000000004, "0.30000000000000004"},
      {-2.5, "-2.5"},
      {12345.678, "12345.678"},
      {1e21, "1E+21"},
      {5e-324, "5E-324"},
      {1.7976931348623157e308, "1.7976931348623157E+308"},
      {-0.0, "-0"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {-std::numeric_limits<double>::infinity(), "-Infinity"},
  };
  for (const Case& c : cases) {
    const Value value(c.value);
    const std::vector<Value> args{value};
    EXPECT_EQ(platform::NumberText(c.value), c.text);
    EXPECT_EQ(value.ToString(), c.text);
    EXPECT_EQ(InvariantFormat::FormatValue(value, ""), c.text);
    EXPECT_EQ(InvariantFormat::FormatDouble(c.value, "R"), c.text);
    EXPECT_EQ(InvariantFormat::FormatDouble(c.value, "G"), c.text);
    EXPECT_EQ(StringTools::Format("{0}", args), c.text);
    EXPECT_EQ(kx::c(args), c.text);
    if (std::isfinite(c.value) && c.value != 0) {  // JSON reads -0 as the integer 0
      char json[64];
      std::snprintf(json, sizeof json, "[%.17g]", c.value);
      EXPECT_EQ(platform::FromJson(json)->AsList()->at(0).ToString(), c.text) << "read from " << json;
    }
  }
  // Floats keep their own shortest digits and switch at 1E+07.
  EXPECT_EQ(Value(0.1f).ToString(), "0.1");
  EXPECT_EQ(Value(1234567.0f).ToString(), "1234567");
  EXPECT_EQ(Value(1e7f).ToString(), "1E+07");
  EXPECT_EQ(Value(16777216.0f).ToString(), "1.6777216E+07");
  EXPECT_EQ(InvariantFormat::FormatFloat(2.5e-5f, "r"), "2.5e-05");
}

TEST(InvariantFormatTest, StandardFormatsRoundExactHalvesAwayFromZero) {
  struct Case {
    const char* format;
    double value;
    const char* text;
  };
  const Case cases[] = {
      {"F0", 2.5, "3"},
      {"F0", -2.5, "-3"},
      {"F0", 0.5, "1"},
      {"F0", 1.5, "2"},
      {"F0", 2251799813685248.5, "2251799813685249"},
      {"F2", 1.125, "1.13"},
      {"F2", -1.125, "-1.13"},
      {"F2", 1.005, "1.00"},  // its exact value lies below the half
      {"F1", 0.25, "0.3"},
      {"F1", 0.35, "0.3"},
      {"F3", 0.0005, "0.001"},
      {"N1", 1234.25, "1,234.3"},
      {"N0", -1234.5, "-1,235"},
      {"P0", 0.125, "13 %"},
      {"P1", 0.0625, "6.3 %"},
      {"E1", 1.25, "1.3E+000"},
      {"E0", 2.5, "3E+000"},
      {"e2", -0.0003125, "-3.13e-004"},
      {"C", 0.125, "\u00A40.13"},
      {"C", -0.125, "(\u00A40.13)"},
      {"G2", 0.125, "0.13"},
      {"G1", 2.5, "3"},
      {"G3", 1.125, "1.13"},
      {"G2", 1.25e20, "1.3E+20"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InvariantFormat::FormatDouble(c.value, c.format), c.text) << c.format << " of " << c.value;
  }
  EXPECT_EQ(InvariantFormat::FormatFloat(2.5f, "F0"), "3");
  EXPECT_EQ(InvariantFormat::FormatFloat(0.125f, "P0"), "13 %");
  // The composite formats take the same rule.
  const std::vector<Value> args{Value(2.5), Value(1.125)};
  EXPECT_EQ(StringTools::Format("{0:F0} {1:F2}", args), "3 1.13");
  EXPECT_EQ(kx::f("{1:P0}", std::vector<Value>{Value(), Value(0.125)}), "13 %");
}

}  // namespace
