#include "shell/PlatformExtension.h"

const std::array<std::array<const char*, 2>, 18> PlatformExtension::platformArray{{
    {"undefine", "未知"},
    {"pf_google", "谷歌应用商店"},
    {"pf_baidu", "百度应用"},
    {"pf_91_game", "91手机助手"},
    {"pf_android_mk", "谷歌应用商店"},
    {"pf_qihoo_360", "360手机助手"},
    {"pf_tencent", "腾讯手机助手"},
    {"pf_china_mm", "中国移动MM"},
    {"pf_mmy", "木蚂蚁"},
    {"pf_anzhi", "安智市场"},
    {"pf_yingyh", "应用汇"},
    {"pf_jifeng", "机锋"},
    {"pf_meizu", "魅族"},
    {"pf_dangle", "当乐"},
    {"pf_pp", "pp助手"},
    {"pf_vivo", "vivo"},
    {"pf_oppo", "OPPO"},
    {"pf_yiyh", "易用汇"},
}};

namespace {

const std::array<const char*, 2>& Row(PlatformExtension::PlatformType type) {
  const auto index = static_cast<std::size_t>(type);
  return index < PlatformExtension::platformArray.size() ? PlatformExtension::platformArray[index]
                                                         : PlatformExtension::platformArray[0];
}

}  // namespace

std::string PlatformExtension::NormalizePlatform(PlatformType type) { return Row(type)[mIndexPlatformCode]; }

std::string PlatformExtension::NomalizePlatformName(PlatformType type) { return Row(type)[mIndexPlatformName]; }

PlatformExtension::PlatformType PlatformExtension::ParsePlatformTypeFromName(std::string_view code) {
  for (std::size_t i = 0; i < platformArray.size(); ++i) {
    if (code == platformArray[i][mIndexPlatformCode]) return static_cast<PlatformType>(i);
  }
  return PLATFORM_UNDEFINE;
}
