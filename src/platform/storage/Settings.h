#pragma once

#include <filesystem>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

// Small typed values the game keeps between runs (volume, last table, seen
// tutorials). Each key holds one int, float or text; setting a key with
// another type replaces it, and reading it as the wrong type gives the
// fallback rather than a conversion. Keys are any UTF-8 text.
//
// Everything lives in memory; nothing reaches the disk until Save, which
// writes the whole table atomically, and only when something changed since
// the load or the last save. The file is never lost to a fault of its own:
// - one that cannot be read or parsed, or is larger than kMaxFileBytes, is
//   moved aside whole before anything is written ("settings.json.damaged-
//   <UTC time>", logged), and the run starts with no saved settings;
// - one written by a newer version is read as far as this version can and is
//   never replaced: Save keeps the changes in memory only (logged once);
// - something other than a regular file in its place (a FIFO, a device) is
//   never opened nor replaced.
// Temporaries that a save killed half-way left beside the file are removed
// at load. Main thread only.
class Settings {
 public:
  explicit Settings(std::filesystem::path file);

  // A settings file larger than this is not read: it is moved aside.
  static constexpr std::uint64_t kMaxFileBytes = std::uint64_t{16} << 20;

  int GetInt(std::string_view key, int fallback = 0) const;
  float GetFloat(std::string_view key, float fallback = 0) const;
  std::string GetString(std::string_view key, std::string_view fallback = "") const;

  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);

  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Writes the table to File(), creating its folder (mode 0700) if needed,
  // when something changed. On failure logs an error and returns false; the
  // values stay in memory. A file of a newer version is left as it is (true).
  bool Save();

  // Whether Save will leave the file alone whatever changes (a newer
  // version's file, or something other than a file in its place).
  bool readOnly() const { return !keepReason_.empty(); }

  const std::filesystem::path& File() const { return file_; }

  // The process-wide settings. The app installs one at start-up; without one,
  // the first call loads Folders::SettingsFile(). Replacing the current
  // instance invalidates references obtained from earlier calls. Passing null
  // forgets it, so the next Current() loads afresh.
  static Settings& Current();
  static void SetCurrent(std::shared_ptr<Settings> settings);

 private:
  using Value = std::variant<int, float, std::string>;

  void Load();
  void SetAside(std::string_view why);
  template <typename T>
  const T* Find(std::string_view key) const;
  void Put(std::string_view key, Value value);

  std::filesystem::path file_;
  std::map<std::string, Value, std::less<>> values_;
  bool changed_ = false;
  // Why the file must be left alone ("" when it may be written), and whether
  // Save fails for it (true) or only keeps the values in memory (false).
  std::string keepReason_;
  bool keepIsFailure_ = false;
  bool keepReported_ = false;
};

}  // namespace platform
