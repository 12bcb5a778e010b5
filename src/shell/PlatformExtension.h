#pragma once

#include <array>
#include <string>
#include <string_view>

// The distribution channels, by type: each with its channel code and display
// name. Static only; nothing in the client calls it.
class PlatformExtension {
 public:
  PlatformExtension() = delete;

  enum PlatformType {
    PLATFORM_UNDEFINE = 0,
    PLATFORM_GOOGLE,
    PLATFORM_BAIDU,
    PLATFORM_91_GAME,
    PLATFORM_ANDROID_MK,
    PLATFORM_QIHOO_360,
    PLATFORM_TENCENT,
    PLATFORM_CHINA_MM,
    PLATFORM_MMY,
    PLATFORM_ANZHI,
    PLATFORM_YINGYH,
    PLATFORM_JIFENG,
    PLATFORM_MEIZU,
    PLATFORM_DANGLE,
    PLATFORM_PP,
    PLATFORM_VIVO,
    PLATFORM_OPPO,
    PLATFORM_YIYH,
  };

  static constexpr int mIndexPlatformCode = 0;
  static constexpr int mIndexPlatformName = 1;
  static const std::array<std::array<const char*, 2>, 18> platformArray;

  // The row's code, display name and number; a type outside the table gives
  // the first row's code and name.
  static std::string NormalizePlatform(PlatformType type);
  static std::string NomalizePlatformName(PlatformType type);
  static int NomalizePlatformId(PlatformType type) { return static_cast<int>(type); }
  // The type of the first row with this code, else PLATFORM_UNDEFINE.
  static PlatformType ParsePlatformTypeFromName(std::string_view code);
};
