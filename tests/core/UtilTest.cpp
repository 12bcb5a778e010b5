#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <future>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "core/Configs.h"
#include "core/Debuger.h"
#include "core/Util.h"
#include "platform/storage/Folders.h"
#include "platform/storage/Settings.h"
#include "support/LogCapture.h"
#include "support/Subprocess.h"
#include "support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;
using platform::Value;

class UtilTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Settings::SetCurrent(std::make_shared<platform::Settings>(dir_ / "settings.json"));
    savedUser_ = Configs::UserId;
  }
  void TearDown() override {
    Configs::UserId = savedUser_;
    platform::Settings::SetCurrent(nullptr);
    platform::Folders::SetDataPath("");
    platform::Folders::SetPackagePath("");
  }
  void Put(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

  support::ScratchDir scratch_{"palvrenco-util"};
  fs::path dir_ = scratch_.path();
  std::string savedUser_;
};

TEST_F(UtilTest, FoldersComeFromThePlatformAndLuaPathsAddTheExtensionOnce) {
  platform::Folders::SetDataPath(dir_ / "data");
  platform::Folders::SetPackagePath(dir_ / "package");
  const std::string data = dir_.string() + "/data/";
  EXPECT_EQ(Util::GetDataPath(), data);
  EXPECT_EQ(Util::DataPath(), data);
  EXPECT_EQ(Util::AppContentPath(), (dir_ / "package").string());
  EXPECT_EQ(Util::LuaPath("game"), data + "/lua/game.lua");
  EXPECT_EQ(Util::LuaPath("game.lua"), Util::LuaPath("game"));
  EXPECT_EQ(Util::LuaPath("a/b.txt"), data + "/lua/a/b.txt.lua");
  EXPECT_FALSE(fs::exists(dir_ / "data"));  // never created here
  EXPECT_EQ(Util::targetPlatform(), "android");
  // Worker threads read the data folder too.
  EXPECT_EQ(std::async(std::launch::async, [] { return Util::GetDataPath(); }).get(), data);
}

TEST_F(UtilTest, SettingKeysArePerUserAndSettingReplacesWhateverTheKeyHeld) {
  Configs::UserId = "";
  EXPECT_EQ(Util::GetKey("x"), "palvrenco__x");
  EXPECT_EQ(Util::GetInt("x"), 0);
  EXPECT_EQ(Util::GetString("x"), "");
  EXPECT_FALSE(Util::HasKey("x"));
  Util::SetInt("x", 7);

  Configs::UserId = "42";
  EXPECT_EQ(Util::GetKey("x"), "palvrenco_42_x");
  EXPECT_FALSE(Util::HasKey("x"));
  Util::SetString("x", "mine");
  EXPECT_EQ(platform::Settings::Current().GetString("palvrenco_42_x"), "mine");

  Configs::UserId = "";
  EXPECT_EQ(Util::GetInt("x"), 7);
  Util::SetString("x", "text now");  // over an integer
  EXPECT_EQ(Util::GetString("x"), "text now");
  EXPECT_EQ(Util::GetInt("x"), 0);
  Util::SetInt("x", 3);  // and back
  EXPECT_EQ(Util::GetInt("x"), 3);
  EXPECT_EQ(Util::GetString("x"), "");
  Util::RemoveData("x");
  EXPECT_FALSE(Util::HasKey("x"));
  Configs::UserId = "42";
  EXPECT_EQ(Util::GetString("x"), "mine");
}

TEST_F(UtilTest, IntAndLongRoundHalvesToEvenAndRefuseWhatIsNotAnInteger) {
  struct Case {
    Value input;
    std::int32_t expected;
  };
  const Case cases[] = {
      {Value(2.5), 2},
      {Value(3.5), 4},
      {Value(-2.5), -2},
      {Value(-3.5), -4},
      {Value(2.4999), 2},
      {Value(2.5f), 2},
      {Value(), 0},
      {Value(true), 1},
      {Value(false), 0},
      {Value("42"), 42},
      {Value(" -7\t"), -7},
      {Value("+8"), 8},
      {Value(-2147483648.5), std::numeric_limits<std::int32_t>::min()},
      {Value(2147483647.4), 2147483647},
      {Value(std::int64_t{-5}), -5},
      {Value("-2147483648"), std::numeric_limits<std::int32_t>::min()},
  };
  for (const Case& c : cases) EXPECT_EQ(Util::Int(c.input), c.expected) << c.input.ToString();

  EXPECT_THROW(Util::Int(Value("2.5")), std::invalid_argument);
  EXPECT_THROW(Util::Int(Value("")), std::invalid_argument);
  EXPECT_THROW(Util::Int(Value("12abc")), std::invalid_argument);
  EXPECT_THROW(Util::Int(Value(platform::ValueList{})), std::invalid_argument);
  EXPECT_THROW(Util::Int(Value(2147483647.5)), std::out_of_range);
  EXPECT_THROW(Util::Int(Value(std::int64_t{1} << 31)), std::out_of_range);
  EXPECT_THROW(Util::Int(Value("2147483648")), std::out_of_range);
  EXPECT_THROW(Util::Int(Value(std::nan(""))), std::out_of_range);
  // An error quotes the start of a huge input, not all of it.
  for (const std::string& huge : {std::string(10 << 20, '7'), "x" + std::string(10 << 20, '7')}) {
    try {
      Util::Int(Value(huge));
      ADD_FAILURE() << "no error";
    } catch (const std::exception& error) {
      EXPECT_LT(std::string(error.what()).size(), 300u);
      EXPECT_NE(std::string(error.what()).find("7777\"..."), std::string::npos) << error.what();
    }
  }

  EXPECT_EQ(Util::Long(Value(4.5)), 4);
  EXPECT_EQ(Util::Long(Value(9007199254740993.0)), 9007199254740992);
  EXPECT_EQ(Util::Long(Value("9223372036854775807")), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(Util::Long(Value("-9223372036854775808")), std::numeric_limits<std::int64_t>::min());
  EXPECT_THROW(Util::Long(Value("9223372036854775808")), std::out_of_range);
  EXPECT_THROW(Util::Long(Value(9.3e18)), std::out_of_range);
  EXPECT_THROW(Util::Long(Value(std::uint64_t{1} << 63)), std::out_of_range);
}

TEST_F(UtilTest, FloatRoundsToTwoPlacesWithHalvesToEven) {
  struct Case {
    Value input;
    float expected;
  };
  const Case cases[] = {
      {Value(0.125), 0.12f},     {Value(0.375), 0.38f},      {Value(2.675), 2.67f},  // 2.675f lies below the half
      {Value(-0.125), -0.12f},   {Value(7), 7.0f},           {Value(true), 1.0f},         {Value(), 0.0f},
      {Value("3.14159"), 3.14f}, {Value(" -3e2 "), -300.0f}, {Value("1,234.5"), 1234.5f}, {Value(".5"), 0.5f},
      {Value("1e-50"), 0.0f},
  };
  for (const Case& c : cases) EXPECT_EQ(Util::Float(c.input), c.expected) << c.input.ToString();
  EXPECT_TRUE(std::isinf(Util::Float(Value("-Infinity"))));
  EXPECT_THROW(Util::Float(Value("abc")), std::invalid_argument);
  EXPECT_THROW(Util::Float(Value("1.2.3")), std::invalid_argument);
  EXPECT_THROW(Util::Float(Value(",5")), std::invalid_argument);
  EXPECT_THROW(Util::Float(Value("1e")), std::invalid_argument);
  EXPECT_THROW(Util::Float(Value("1e39")), std::out_of_range);
  EXPECT_THROW(Util::Float(Value(platform::ValueDict{})), std::invalid_argument);
}

TEST_F(UtilTest, SmallTextAndNumberHelpers) {
  EXPECT_EQ(Util::Uid("abc"), "abc");
  EXPECT_EQ(Util::Uid("a_b_c"), "c");
  EXPECT_EQ(Util::Uid("abc_"), "");

  struct Case {
    std::string text;
    bool numeric;
    bool number;
  };
  const Case cases[] = {
      {"", false, true},
      {"0123", true, true},
      {"\xC2\xBD", true, false},          // one half
      {"\xD9\xA3\xD9\xA4", true, false},  // Arabic-Indic three, four
      {"\xC2\xB2", true, false},          // superscript two
      {"\xE2\x85\xAB", true, false},      // Roman numeral twelve
      {"12a", false, false},
      {"1.5", false, false},
      {"-1", false, false},
      {"1 ", false, false},
      {"\xFF", false, false},  // not UTF-8
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Util::IsNumeric(Value(c.text)), c.numeric) << c.text;
    EXPECT_EQ(Util::IsNumber(c.text), c.number) << c.text;
  }
  EXPECT_FALSE(Util::IsNumeric(Value()));

  const auto before =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  const std::int64_t now = Util::GetTime();
  EXPECT_GE(now, before);
  EXPECT_LE(now, before + 5000);

  EXPECT_EQ(Util::Random(3, 4), 3);
  EXPECT_EQ(Util::Random(1.5f, 1.5f), 1.5f);
  for (int i = 0; i < 100; ++i) {
    const int value = Util::Random(0, 10);
    EXPECT_TRUE(value >= 0 && value < 10);
  }
}

TEST_F(UtilTest, TextCodecsAndDigests) {
  EXPECT_EQ(Util::md5(""), "d41d8cd98f00b204e9800998ecf8427e");
  for (const char* text : {"", "abc", "h\xC3\xA9llo"}) EXPECT_EQ(Util::md5(text), Util::HashToMD5Hex(text));
  EXPECT_EQ(Util::md5("abc"), "900150983cd24fb0d6963f7d28e17f72");

  EXPECT_EQ(Util::Encode("h\xC3\xA9llo"), "aMOpbGxv");
  EXPECT_EQ(Util::Decode("aMOpbGxv"), "h\xC3\xA9llo");
  EXPECT_EQ(Util::Decode("aG\r\nk="), "hi");        // line breaks of wrapped Base64 are skipped
  EXPECT_EQ(Util::Decode("/w=="), "\xEF\xBF\xBD");  // a byte that is not UTF-8
  EXPECT_THROW(Util::Decode("a"), std::invalid_argument);
  EXPECT_THROW(Util::Decode("a$=="), std::invalid_argument);

  EXPECT_EQ(Util::urlDecode(Value("a+b%20c")).AsText(), "a b c");
  EXPECT_TRUE(Util::urlDecode(Value()).IsNull());

  platform::ValueDict table;
  table.Set("a", Value("1"));
  table.Set("b", Value("two"));
  EXPECT_EQ(Util::getDictionaryS(Value(table)), table);
  EXPECT_TRUE(Util::getDictionaryS(Value(platform::ValueList{})).Empty());
  table.Set("c", Value(3));
  EXPECT_THROW(Util::getDictionaryS(Value(table)), std::invalid_argument);
  EXPECT_THROW(Util::getDictionaryS(Value(platform::ValueList{Value("x")})), std::invalid_argument);
  EXPECT_THROW(Util::getDictionaryS(Value()), std::invalid_argument);
  // A key that is not a text is an error, also one whose text form looks like one.
  platform::ValueDict numbered;
  numbered.Set("a", Value("1"));
  numbered.Set(platform::DictKey::Integer(2), Value("two"));
  try {
    Util::getDictionaryS(Value(numbered));
    ADD_FAILURE() << "an integer key was accepted";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("the key 2 is an integer, not a text"), std::string::npos) << e.what();
  }
}

TEST_F(UtilTest, GetFileTextHonoursByteOrderMarks) {
  using namespace std::string_literals;
  const std::string expected = "h\xC3\xA9 \xF0\x9F\x98\x80";  // "hé 😀"
  struct Case {
    const char* name;
    std::string bytes;
    std::string text;
  };
  const Case cases[] = {
      {"plain UTF-8", expected, expected},
      {"UTF-8 with a mark", "\xEF\xBB\xBF" + expected, expected},
      {"UTF-16 LE", "\xFF\xFE"s + "h\0\xE9\0 \0\x3D\xD8\x00\xDE"s, expected},
      {"UTF-16 BE", "\xFE\xFF"s + "\0h\0\xE9\0 \xD8\x3D\xDE\x00"s, expected},
      {"UTF-32 LE", "\xFF\xFE\0\0"s + "h\0\0\0\xE9\0\0\0 \0\0\0\x00\xF6\x01\0"s, expected},
      {"a lone surrogate", "\xFF\xFE"s + "\x3D\xD8h\0"s, "\xEF\xBF\xBDh"},
      {"bytes that are not UTF-8", "a\xFF"s + "b", "a\xEF\xBF\xBD"s + "b"},
  };
  for (const Case& c : cases) {
    Put(dir_ / "text.txt", c.bytes);
    EXPECT_EQ(Util::GetFileText((dir_ / "text.txt").string()), c.text) << c.name;
  }
  EXPECT_THROW(Util::GetFileText((dir_ / "missing.txt").string()), std::runtime_error);
}

TEST_F(UtilTest, Md5FileMatchesMd5sumOnAnyThreadAndNamesItsFailure) {
  std::string bytes(3 * 1024 * 1024 + 17, '\0');  // over several reads
  std::uint32_t state = 7;
  for (char& c : bytes) {
    state = state * 1664525u + 1013904223u;
    c = static_cast<char>(state >> 24);
  }
  const fs::path file = dir_ / "blob.bin";
  Put(file, bytes);
  Put(dir_ / "empty.bin", "");
  for (const fs::path& path : {file, dir_ / "empty.bin"}) {
    support::Subprocess md5sum({"/usr/bin/md5sum", path.string()});
    ASSERT_EQ(md5sum.Wait(), 0);
    EXPECT_EQ(Util::md5file(path.string()), md5sum.out().substr(0, 32));
  }
  EXPECT_EQ(std::async(std::launch::async, [&] { return Util::md5file(file.string()); }).get(), Util::md5(bytes));

  for (const fs::path& bad : {dir_ / "missing.bin", dir_}) {
    try {
      Util::md5file(bad.string());
      ADD_FAILURE() << "no error for " << bad;
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(std::string(error.what()).rfind("md5file() fail, error:", 0), 0u) << error.what();
    }
  }
}

TEST_F(UtilTest, LogLinesAreWrittenWhateverTheDebugSwitchSays) {
  const bool saved = Debuger::isOpenDebug;
  Debuger::isOpenDebug = false;
  support::LogCapture log;
  Util::Log("info line");
  Util::LogWarning("warning line");
  Util::LogError("error line");
  Debuger::isOpenDebug = saved;
  const auto lines = log.lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].level, platform::LogLevel::Info);
  EXPECT_EQ(lines[0].text, "info line");
  EXPECT_EQ(lines[1].level, platform::LogLevel::Warning);
  EXPECT_EQ(lines[2].level, platform::LogLevel::Error);
  EXPECT_EQ(lines[2].text, "error line");
}

}  // namespace
