#include "shell/LangPack.h"

std::string LangPack::_deflang = "en_US";
