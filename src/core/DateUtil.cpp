#include "core/DateUtil.h"

#include <charconv>
#include <ctime>
#include <stdexcept>
#include <vector>

#include "core/InvariantFormat.h"

namespace {

int EpochOffsetMinutes() {
  const std::time_t zero = 0;
  std::tm local{};
  localtime_r(&zero, &local);
  return static_cast<int>(local.tm_gmtoff / 60);
}

InvariantFormat::CivilTime Civil(DateUtil::LocalDateTime time) {
  using namespace std::chrono;
  const auto day = floor<days>(time);
  const year_month_day date{day};
  const auto rest = time - day;
  const hh_mm_ss<DateUtil::Ticks> clock{rest};
  InvariantFormat::CivilTime civil;
  civil.year = static_cast<int>(date.year());
  civil.month = static_cast<int>(static_cast<unsigned>(date.month()));
  civil.day = static_cast<int>(static_cast<unsigned>(date.day()));
  civil.hour = static_cast<int>(clock.hours().count());
  civil.minute = static_cast<int>(clock.minutes().count());
  civil.second = static_cast<int>(clock.seconds().count());
  civil.ticks = static_cast<int>(clock.subseconds().count());
  civil.kind = InvariantFormat::CivilTime::Kind::Local;
  civil.offsetMinutes = EpochOffsetMinutes();
  return civil;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, start)) {
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  parts.push_back(text.substr(start));
  return parts;
}

}  // namespace

DateUtil::LocalDateTime DateUtil::LocalEpoch() {
  using namespace std::chrono;
  return LocalDateTime{local_days{1970y / January / 1}} + minutes{EpochOffsetMinutes()};
}

DateUtil::LocalDateTime DateUtil::getTime(std::string_view strtime) {
  // Leading and trailing white space and a sign are accepted, as by the
  // platform's integer parsing.
  const auto first = strtime.find_first_not_of(" \t\r\n");
  const auto last = strtime.find_last_not_of(" \t\r\n");
  std::string_view digits = first == std::string_view::npos ? std::string_view{} : strtime.substr(first, last - first + 1);
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  std::int64_t seconds = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), seconds);
  if (ec == std::errc::result_out_of_range) throw std::out_of_range("Value was either too large or too small.");
  if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty()) {
    throw std::invalid_argument("Input string was not in a correct format.");
  }
  constexpr std::int64_t kLimit = INT64_MAX / 10'000'000;
  if (seconds > kLimit || seconds < -kLimit) throw std::out_of_range("Value was either too large or too small.");
  return LocalEpoch() + std::chrono::seconds{seconds};
}

std::string DateUtil::getMyDate(std::string_view format, std::int64_t timeLong) {
  return getMyDate(format, LocalEpoch() + std::chrono::seconds{timeLong});
}

std::string DateUtil::getMyDate(std::string_view format, LocalDateTime time) {
  return InvariantFormat::FormatDate(Civil(time), format);
}

std::string DateUtil::getTimeStamp(LocalDateTime dt) {
  // Whole seconds, truncated towards zero; the first second after the epoch
  // gives "0" rather than an error.
  return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(dt - LocalEpoch()).count());
}

DateUtil::LocalDateTime DateUtil::ConvertIntDateTime(double d) {
  return LocalEpoch() + std::chrono::round<Ticks>(std::chrono::duration<double>(d));
}

double DateUtil::ConvertDateTimeInt(LocalDateTime time) {
  return std::chrono::duration<double>(time - LocalEpoch()).count();
}

std::string DateUtil::getTime1(std::int64_t time) {
  const std::string text = getMyDate("G", time);
  const std::vector<std::string_view> parts = Split(text, '/');
  if (parts.size() < 3) return text;
  const std::string_view third = parts[2];
  const std::size_t yearLength = std::min<std::size_t>(4, third.size());
  return std::string(third.substr(0, yearLength)) + "-" + std::string(parts[0]) + "-" + std::string(parts[1]) + " " +
         std::string(third.substr(yearLength));
}
