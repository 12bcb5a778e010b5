#include "shell/LangPackages.h"

#include "shell/LangRows.h"

namespace DererOzod::Lang {

namespace {

TextTable Column(const char* LangRow::*column) {
  TextTable table;
  for (const LangRow& row : Rows()) {
    if (row.*column != nullptr) table.emplace(row.key, row.*column);
  }
  return table;
}

}  // namespace

const TextTable& LangCNPackage::lang_CN() {
  static const TextTable table = Column(&LangRow::zh_CN);
  return table;
}

const TextTable& LangENPackage::lang_EN() {
  static const TextTable table = Column(&LangRow::en_US);
  return table;
}

const TextTable& LangTwPackage::lang_TW() {
  static const TextTable table = Column(&LangRow::zh_TW);
  return table;
}

}  // namespace DererOzod::Lang
