#pragma once

#include <cstdint>
#include <string>

namespace zu::framework::data::binding {

// How long a binding keeps copying: once at bind time, or again on every
// change of a mapped source property. A two-way binding also listens on its
// target record, but target changes are not copied back.
enum class BindingMode : std::int32_t { ONE_TIME = 0, ONE_WAY = 1, TWO_WAY = 2 };

// "ONE_TIME", "ONE_WAY", "TWO_WAY"; the number for any other value.
std::string BindingModeName(BindingMode mode);

}  // namespace zu::framework::data::binding
