#pragma once

#include "platform/runtime/HostObject.h"
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/runtime/Value.h"

// Small stateless text operations used by the scripts and the host: newline
// escapes, trimming, composite formatting, URL escaping, length-limited cuts,
// MD5 and the signing of request parameters.
class StringTools {
  PLATFORM_CLASS_NAME("StringTools")

 public:
  // Name of the native library whose export "sign" backs `sign`.
  static constexpr std::string_view KXDLL = "kx_core";

  // Every backslash + "n" becomes a line feed.
  static std::string addReturn(std::string_view lang);
  // Every line feed becomes backslash + "n".
  static std::string removeReturn(std::string_view lang);
  // Every space (U+0020) removed; other white space stays.
  static std::string TrimAll(std::string_view str);

  // Composite formatting: "{index[,alignment][:format]}" placeholders over args,
  // "{{" and "}}" stand for literal braces. Throws std::invalid_argument on a
  // malformed format or an index outside args, and std::length_error when the
  // result would pass 4 MiB.
  static std::string Format(std::string_view source, std::span<const platform::Value> args);

  // "%hh" is one byte, "+" a space; the bytes are read as UTF-8 (a malformed
  // sequence reads as U+FFFD). A text with neither "%" nor "+" comes back
  // unchanged; a missing text stays missing.
  static std::optional<std::string> urlDecode(const std::optional<std::string>& str);
  // URL escaping of the UTF-8 bytes (space -> "+", reserved and non-printable
  // bytes -> "%hh" lowercase); empty stays empty, missing stays missing.
  static std::optional<std::string> EscapeURL(const std::optional<std::string>& str);

  // Cut to about strlen UTF-8 bytes, "..." appended when cut.
  static std::string CutString(std::string_view strinput, int strlen);
  // Cut to display width `length` (CJK ideographs count 2), "..." appended when cut.
  static std::string GetSubString(std::string_view str, int length);
  // The display width those cuts measure: UTF-16 units, CJK ideographs 2.
  static long long DisplayWidth(std::string_view str);
  // `split` inserted between pieces of display width `length`.
  static std::string AddSplit(std::string_view str, int length, std::string_view split);

  // MD5 of the UTF-8 bytes as 32 lowercase hexadecimal characters.
  static std::string md5(std::string_view strToEncrypt);

  // Sorted, escaped "key=value" items joined with "&", then "&ssid=" + md5 of
  // the lower-cased parameter text + privatekey.
  static std::string EncryptVars(const platform::ValueDict& vars, std::string_view privatekey);
  // The same parameter text signed by the Android host's helper; unsigned when
  // the host cannot sign it.
  static std::string EncryptLoginVars(const platform::ValueDict& vars);

  // What the native export "sign" returns for urlstring; nullopt (with the
  // reason in *error when given, and an error logged) when the library or its
  // export is missing.
  static std::optional<std::string> sign(std::string_view urlstring, std::string* error = nullptr);
};
