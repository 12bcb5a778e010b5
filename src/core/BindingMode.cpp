#include "core/BindingMode.h"

namespace zu::framework::data::binding {

std::string BindingModeName(BindingMode mode) {
  switch (mode) {
    case BindingMode::ONE_TIME:
      return "ONE_TIME";
    case BindingMode::ONE_WAY:
      return "ONE_WAY";
    case BindingMode::TWO_WAY:
      return "TWO_WAY";
  }
  return std::to_string(static_cast<std::int32_t>(mode));
}

}  // namespace zu::framework::data::binding
