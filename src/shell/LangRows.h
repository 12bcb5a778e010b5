#pragma once

#include <span>

namespace DererOzod::Lang {

// One row of the built-in text tables: a key and its text in each of the
// three languages. An absent text (null) means the key is not in that table.
struct LangRow {
  const char* key;
  const char* zh_CN;
  const char* en_US;
  const char* zh_TW;
};

// Every row, in table order.
std::span<const LangRow> Rows();

}  // namespace DererOzod::Lang
