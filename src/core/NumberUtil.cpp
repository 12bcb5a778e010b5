#include "core/NumberUtil.h"

#include <stdexcept>
#include <vector>

#include <utf8cpp/utf8.h>

#include "platform/engine/Random.h"

namespace {

// The characters of a text, each as its UTF-8 bytes (money texts are ASCII;
// anything else is still counted and cut by whole characters).
std::vector<std::string_view> Characters(std::string_view text) {
  std::vector<std::string_view> characters;
  const char* it = text.data();
  const char* end = text.data() + text.size();
  while (it != end) {
    const char* start = it;
    try {
      utf8::next(it, end);
    } catch (const utf8::exception&) {
      it = start + 1;  // a malformed byte is a character of its own
    }
    characters.emplace_back(start, static_cast<std::size_t>(it - start));
  }
  return characters;
}

std::size_t Length(std::string_view text) { return Characters(text).size(); }

// The text less its last `count` characters (empty when it has no more).
std::string_view DropLast(std::string_view text, std::size_t count) {
  const std::vector<std::string_view> characters = Characters(text);
  if (characters.size() <= count) return text.substr(0, 0);
  const std::string_view& lastKept = characters[characters.size() - count - 1];
  return text.substr(0, static_cast<std::size_t>(lastKept.data() + lastKept.size() - text.data()));
}

}  // namespace

int NumberUtil::randomInt(int min, int max) { return platform::Random::Range(min, max); }

std::string NumberUtil::formatAddDou(std::string_view num) {
  if (num.empty()) throw std::invalid_argument("formatAddDou needs a text of at least one character");
  const bool negative = num.front() == '-';
  if (negative) num.remove_prefix(1);
  const std::vector<std::string_view> characters = Characters(num);
  std::string out;
  for (std::size_t i = 0; i < characters.size(); ++i) {
    if (i > 0 && (characters.size() - i) % 3 == 0) out.push_back(',');
    out.append(characters[i]);
  }
  return negative ? "-" + out : out;
}

std::string NumberUtil::formatLongNumber(std::string_view longnumber, int lenghLimit) {
  if (longnumber.empty()) throw std::invalid_argument("formatLongNumber needs a text of at least one character");
  const std::size_t n = Length(longnumber);
  std::string text;
  if (n >= 10) {
    text = formatAddDou(DropLast(longnumber, 6)) + "M";
  } else if (n >= 7) {
    text = formatAddDou(DropLast(longnumber, 3)) + "K";
  } else {
    text = formatAddDou(longnumber);
  }
  if (lenghLimit < 3) return text;
  const auto limit = static_cast<std::size_t>(lenghLimit);
  if (Length(text) > limit) {
    longnumber = DropLast(longnumber, 3);
    text = formatAddDou(longnumber) + "K";
  }
  if (Length(text) > limit) {
    // With nothing left before "M" (a six-character text over a limit of 3)
    // the amount shows as none.
    const std::string_view millions = DropLast(longnumber, 3);
    return (millions.empty() ? std::string("0") : formatAddDou(millions)) + "M";
  }
  return text;
}
