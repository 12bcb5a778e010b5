#include "core/StringTools.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/host/ScriptedAndroidHost.h"
#include "support/LogCapture.h"

using platform::Value;

namespace {

std::string F(std::string_view format, std::vector<Value> args) { return StringTools::Format(format, args); }

TEST(StringToolsTest, NewlineEscapesAndSpaceRemoval) {
  EXPECT_EQ(StringTools::addReturn("a\\nb\\\\nc\\"), "a\nb\\\nc\\");
  EXPECT_EQ(StringTools::removeReturn("a\nb\n"), "a\\nb\\n");
  EXPECT_EQ(StringTools::addReturn(StringTools::removeReturn("x\ny")), "x\ny");
  EXPECT_EQ(StringTools::TrimAll(" a b\tc \n"), "ab\tc\n");
}

TEST(StringToolsTest, FormatPlaceholdersAlignmentAndBraces) {
  EXPECT_EQ(F("{0}-{1}", {3, "a"}), "3-a");
  EXPECT_EQ(F("{1}{0}{1}", {"x", "y"}), "yxy");
  EXPECT_EQ(F("{{0}} {{{0}}}", {7}), "{0} {7}");
  EXPECT_EQ(F("[{0,5}|{0,-5}|{0, 2}]", {42}), "[   42|42   |42]");
  EXPECT_EQ(F("{0,3}|", {"中"}), "  中|");          // width in UTF-16 units
  EXPECT_EQ(F("{0}|{1}|{2}|{3}", {Value(), true, 1.5, "t"}), "|True|1.5|t");
  EXPECT_EQ(F("{0:F2}|{1:N0}", {"text", Value()}), "text|");  // kinds without formats ignore them
  EXPECT_EQ(F("no items", {}), "no items");
}

TEST(StringToolsTest, FormatNumericFormats) {
  struct Case {
    std::string format;
    Value value;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"{0:D5}", 42, "00042"},
      {"{0:D}", -42, "-42"},
      {"{0:X}", 255, "FF"},
      {"{0:x4}", 255, "00ff"},
      {"{0:X}", -1, "FFFFFFFF"},
      {"{0:X}", std::int16_t{-1}, "FFFF"},
      {"{0:N0}", 1234567, "1,234,567"},
      {"{0:N}", -1234.5, "-1,234.50"},
      {"{0:F1}", 1.26, "1.3"},
      {"{0:F}", 2.0 / 3.0, "0.67"},
      {"{0:F3}", 5, "5.000"},
      {"{0:F1}", 3.05f, "3.0"},  // the float's exact value lies below 3.05
      {"{0:E2}", 12345.678, "1.23E+004"},
      {"{0:e}", 0.0, "0.000000e+000"},
      {"{0:P1}", 0.1234, "12.3 %"},
      {"{0:P0}", -1, "-100 %"},
      {"{0:G}", 0.1, "0.1"},
      {"{0:G}", 1e20, "1E+20"},
      {"{0:G}", 1e-5, "1E-05"},
      {"{0:G}", 0.0001, "0.0001"},
      {"{0:G}", -0.0, "-0"},
      {"{0:G2}", 0, "0"},
      {"{0:G3}", 12345, "1.23E+04"},
      {"{0:G3}", 3.14159, "3.14"},
      {"{0:R}", 0.30000000000000004, "0.30000000000000004"},
      {"{0:C}", 1234.567, "\u00A41,234.57"},
      {"{0:C0}", -5, "(\u00A45)"},
      {"{0:F2}", std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {"{0:N2}", -std::numeric_limits<double>::infinity(), "-Infinity"},
      {"{0:0.00}", 3.14159, "3.14"},
      {"{0:0.00}", 2.005, "2.01"},  // custom formats round 15 significant digits
      {"{0:#,##0}", 1234567, "1,234,567"},
      {"{0:#,##0.##}", 1234.5, "1,234.5"},
      {"{0:000}", 7, "007"},
      {"{0:0.#}", 2, "2"},
      {"{0:#.##}", 0.5, ".5"},
      {"{0:0%}", 0.5, "50%"},
      {"{0:0,,}M", 1234567890, "1235M"},
      {"{0:0;(0);zero}", -5, "(5)"},
      {"{0:0;(0);zero}", 0, "zero"},
      {"{0:0.00}", -0.001, "0.00"},
      {"{0:0.0E+00}", 12345, "1.2E+04"},
      {"{0:0.0e0}", 0.00012, "1.2e-4"},
      {"{0:(###) ###-####}", 5551234567LL, "(555) 123-4567"},
      {"{0:'#'0\\%}", 5, "#5%"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(F(c.format, {c.value}), c.expected) << c.format << " of " << c.value.ToString();
  }
}

TEST(StringToolsTest, FormatDates) {
  const Value date(platform::DateTime{1614834367000.0 + 89});  // 2021-03-04 05:06:07.089 UTC
  EXPECT_EQ(F("{0:yyyy-MM-dd HH:mm:ss}", {date}), "2021-03-04 05:06:07");
  EXPECT_EQ(F("{0:d}|{0:T}", {date}), "03/04/2021|05:06:07");
  EXPECT_EQ(F("{0:ddd dddd MMM MMMM yy h tt fff}", {date}), "Thu Thursday Mar March 21 5 AM 089");
  EXPECT_EQ(F("{0:s}", {date}), "2021-03-04T05:06:07");
  EXPECT_EQ(F("{0:u}", {date}), "2021-03-04 05:06:07Z");
  EXPECT_EQ(F("{0:'day' d}", {date}), "day 4");
}

TEST(StringToolsTest, FormatErrors) {
  const std::vector<std::string> malformed = {"{", "}", "{0", "{a}", "{0,}", "{0:x{}", "a}b", "{-1}", "{0,-}"};
  for (const std::string& format : malformed) {
    EXPECT_THROW(F(format, {1}), std::invalid_argument) << format;
  }
  EXPECT_THROW(F("{1}", {1}), std::invalid_argument);
  EXPECT_THROW(F("{0}", {}), std::invalid_argument);
  EXPECT_THROW(F("{0:D}", {1.5}), std::invalid_argument);
  EXPECT_THROW(F("{0:X}", {1.5}), std::invalid_argument);
  EXPECT_THROW(F("{0:Q}", {1}), std::invalid_argument);
  EXPECT_THROW(F("{0:F1000}", {1}), std::invalid_argument);
  EXPECT_THROW(F("{0,1000000}", {1}), std::invalid_argument);

  // Short formats with many wide items: the result is capped at 4 MiB.
  std::string wide;
  for (int i = 0; i < 1000; ++i) wide += "{0,999999}";
  EXPECT_THROW(F(wide, {1}), std::length_error);
  EXPECT_THROW(F("{0,-999999}{0,-999999}{0,-999999}{0,-999999}{0,-999999}", {1}), std::length_error);
  EXPECT_EQ(F("{0,999999}{0,999999}{0,999999}{0,999999}", {1}).size(), 4u * 999999u);
}

TEST(StringToolsTest, EscapeAndUnescapeUrls) {
  EXPECT_EQ(StringTools::EscapeURL(""), "");
  EXPECT_EQ(StringTools::EscapeURL("a b&c"), "a+b%26c");
  EXPECT_EQ(StringTools::EscapeURL("@&;:<>=?\"'/\\!#%+$,{}|^[]`"),
            "%40%26%3b%3a%3c%3e%3d%3f%22%27%2f%5c%21%23%25%2b%24%2c%7b%7d%7c%5e%5b%5d%60");
  EXPECT_EQ(StringTools::EscapeURL("Az09-_.~*()\t\x7f"), "Az09-_.~*()%09%7f");
  EXPECT_EQ(StringTools::EscapeURL("中"), "%e4%b8%ad");

  EXPECT_EQ(StringTools::urlDecode("plain~text"), "plain~text");
  EXPECT_EQ(StringTools::urlDecode("a+b%26c"), "a b&c");
  EXPECT_EQ(StringTools::urlDecode("%E4%b8%ad%2"), "中%2");  // a cut-off escape stays as it is
  EXPECT_EQ(StringTools::urlDecode("%zz%"), "%zz%");
  EXPECT_EQ(StringTools::urlDecode("%ff"), "\xEF\xBF\xBD");  // a malformed byte reads as U+FFFD
  const std::string nickname = "Ann & 李 (vip)";
  EXPECT_EQ(StringTools::urlDecode(StringTools::EscapeURL(nickname)), nickname);
}

TEST(StringToolsTest, CutStringByBytes) {
  EXPECT_EQ(StringTools::CutString("  hello\t ", 5), "hello");
  EXPECT_EQ(StringTools::CutString("\u3000hello", 10), "hello");  // ideographic space is white space too
  EXPECT_EQ(StringTools::CutString("abcdef", 3), "abc...");
  EXPECT_EQ(StringTools::CutString("中文字", 4), "中文...");
  EXPECT_EQ(StringTools::CutString("中文字", 9), "中文字");
  EXPECT_EQ(StringTools::CutString("abc", 0), "...");
  // A character outside the basic plane is kept whole, never half a pair.
  EXPECT_EQ(StringTools::CutString("😀a😀", 2), "😀...");
}

TEST(StringToolsTest, CutAndSplitByDisplayWidth) {
  EXPECT_EQ(StringTools::GetSubString("中文", 3), "中...");
  EXPECT_EQ(StringTools::GetSubString("abc", 3), "abc");
  EXPECT_EQ(StringTools::GetSubString("abcd", 3), "abc...");
  EXPECT_EQ(StringTools::GetSubString("a中", 3), "a中");
  EXPECT_EQ(StringTools::GetSubString("a😀b", 2), "a...");
  EXPECT_EQ(StringTools::GetSubString("ab😀", 4), "ab😀");

  EXPECT_EQ(StringTools::AddSplit("abcdefg", 2, "|"), "ab|cd|ef|g");
  EXPECT_EQ(StringTools::AddSplit("中文ab", 2, "<br>"), "中<br>文<br>ab");
  EXPECT_EQ(StringTools::AddSplit("a中b", 2, "|"), "a|中|b");
  EXPECT_EQ(StringTools::AddSplit("😀😀", 3, "|"), "😀|😀");
  EXPECT_EQ(StringTools::AddSplit("", 2, "|"), "");
}

TEST(StringToolsTest, Md5OfUtf8Bytes) {
  EXPECT_EQ(StringTools::md5(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(StringTools::md5("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
  EXPECT_EQ(StringTools::md5("中文"), "a7bac2239fcdcb3a067903d8077c4a07");
}

TEST(StringToolsTest, EncryptVarsSignsSortedEscapedParameters) {
  platform::ValueDict vars;
  vars.Set("password", "p w");
  vars.Set("email", "a b&c@x.com");
  EXPECT_EQ(StringTools::EncryptVars(vars, "0123456789abcdef0123456789abcdef"),
            "email=a+b%26c%40x.com&password=p+w&ssid=243c44d6fee9b443d6c7e26597eac761");

  // Ordinal order, whatever the device's language: "B" sorts before "a".
  // A value that is not a text contributes an empty value.
  platform::ValueDict mixed;
  mixed.Set("a", "1");
  mixed.Set("B", "2");
  mixed.Set("n", 5);
  const std::string signed_ = StringTools::EncryptVars(mixed, "k");
  EXPECT_EQ(signed_, "B=2&a=1&n=&ssid=" + StringTools::md5("b=2&a=1&n=k"));
}

class AndroidHostSwap : public ::testing::Test {
 protected:
  void TearDown() override { platform::AndroidHost::SetCurrent(nullptr); }
};

class ThrowingHost final : public platform::AndroidHost {
 public:
  void CallActivity(int, int, const std::string&) override {}
  std::optional<std::string> CallHelperStatic(std::string_view, std::string_view,
                                              std::span<const std::string>) override {
    throw std::runtime_error("no such class");
  }
};

TEST_F(AndroidHostSwap, EncryptLoginVarsSignsThroughTheHostHelper) {
  auto host = std::make_shared<platform::ScriptedAndroidHost>();
  host->SetHelper("riz.ozuzozave.dozid.UdidodidUzoz", "vornoLoginEncode", "SIGNED");
  platform::AndroidHost::SetCurrent(host);
  platform::ValueDict vars;
  vars.Set("User", "Ann Lee");
  vars.Set("pass", "x&y");
  EXPECT_EQ(StringTools::EncryptLoginVars(vars), "User=Ann+Lee&pass=x%26y&ssid=SIGNED");
  ASSERT_EQ(host->helperCalls().size(), 1u);
  EXPECT_EQ(host->helperCalls()[0].args, std::vector<std::string>{"user=ann+lee&pass=x%26y"});
}

TEST_F(AndroidHostSwap, EncryptLoginVarsFallsBackUnsignedWithAWarning) {
  platform::ValueDict vars;
  vars.Set("email", "a@b");
  support::LogCapture log;

  platform::AndroidHost::SetCurrent(std::make_shared<platform::ScriptedAndroidHost>());  // helper missing
  EXPECT_EQ(StringTools::EncryptLoginVars(vars), "email=a%40b");
  platform::AndroidHost::SetCurrent(std::make_shared<ThrowingHost>());
  EXPECT_EQ(StringTools::EncryptLoginVars(vars), "email=a%40b");
  platform::AndroidHost::SetCurrent(nullptr);  // this machine's own host
  EXPECT_EQ(StringTools::EncryptLoginVars(vars), "email=a%40b");

  int warnings = 0;
  for (const auto& line : log.lines()) {
    if (line.level == platform::LogLevel::Warning && line.text.starts_with("EncryptLoginVars:")) ++warnings;
  }
  EXPECT_EQ(warnings, 3);
  EXPECT_FALSE(log.Contains("a%40b"));  // the parameters (passwords) stay out of the log
}

TEST(StringToolsTest, SignUsesTheNativeLibrary) {
  EXPECT_EQ(StringTools::KXDLL, "kx_core");
  std::string error;
  const auto first = StringTools::sign("http://example.test/api?a=1", &error);
  ASSERT_TRUE(first.has_value()) << error;
  EXPECT_EQ(first->size(), 64u);
  EXPECT_EQ(StringTools::sign("http://example.test/api?a=1"), first);
  EXPECT_NE(StringTools::sign("http://example.test/api?a=2"), first);
}

}  // namespace
