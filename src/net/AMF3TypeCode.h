#pragma once

#include <cstdint>

// The AMF3 value markers.
namespace AMF3TypeCode {
inline constexpr std::uint8_t Undefined = 0;
inline constexpr std::uint8_t Null = 1;
inline constexpr std::uint8_t BooleanFalse = 2;
inline constexpr std::uint8_t BooleanTrue = 3;
inline constexpr std::uint8_t Integer = 4;
inline constexpr std::uint8_t Number = 5;
inline constexpr std::uint8_t String = 6;
inline constexpr std::uint8_t Xml2 = 7;
inline constexpr std::uint8_t DateTime = 8;
inline constexpr std::uint8_t Array = 9;
inline constexpr std::uint8_t Object = 10;
inline constexpr std::uint8_t Xml = 11;
inline constexpr std::uint8_t ByteArray = 12;
inline constexpr std::uint8_t IntVector = 13;
inline constexpr std::uint8_t UIntVector = 14;
inline constexpr std::uint8_t NumberVector = 15;
inline constexpr std::uint8_t ObjectVector = 16;
// Known to the format, read by nobody here.
inline constexpr std::uint8_t Dictionary = 17;
}  // namespace AMF3TypeCode
