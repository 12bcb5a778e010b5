#include "model/DererOzodRecords.h"

#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>

#include <utf8cpp/utf8.h>

namespace DererOzod {

void RoomInfo::set_sorttableid(std::string_view text) {
  std::string valid;
  utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(valid));
  std::u16string units = utf8::utf8to16(valid);
  if (units.size() < 3) throw std::invalid_argument("DererOzod.RoomInfo.sorttableid: the text needs three characters");
  std::swap(units[1], units[2]);
  SET("sorttableid", utf8::utf16to8(units));
}

}  // namespace DererOzod
