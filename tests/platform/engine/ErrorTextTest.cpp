#include "platform/engine/ErrorText.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace platform {
namespace {

TEST(ErrorTextTest, QuotedInputsAreCutOnACharacterAndLibraryTextsTrimmed) {
  EXPECT_EQ(QuoteInput("short"), "\"short\"");
  EXPECT_EQ(QuoteInput(""), "\"\"");
  EXPECT_EQ(QuoteInput(std::string(10 << 20, 'a')), "\"" + std::string(kQuotedInputLimit, 'a') + "\"...");
  // Cut before a character that would not fit whole: "é" is two bytes.
  EXPECT_EQ(QuoteInput("abc\xc3\xa9", 4), "\"abc\"...");
  EXPECT_EQ(QuoteInput("ab\xc3\xa9", 4), "\"ab\xc3\xa9\"");

  EXPECT_EQ(LibraryText("Operation timed out\n"), "Operation timed out");
  EXPECT_EQ(LibraryText("two lines\r\n \t"), "two lines");
  EXPECT_EQ(LibraryText("kept as it is"), "kept as it is");
  const std::string long_text = LibraryText(std::string(100000, 'x') + "\n");
  EXPECT_LT(long_text.size(), 500u);
  EXPECT_EQ(long_text.substr(long_text.size() - 3), "...");

  EXPECT_EQ(ErrnoText(ENOENT), "No such file or directory");
  EXPECT_EQ(ErrnoText(EACCES), "Permission denied");
}

}  // namespace
}  // namespace platform
