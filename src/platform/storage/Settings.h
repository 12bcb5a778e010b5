#pragma once

#include <filesystem>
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
// writes the whole table atomically. A damaged file is reported and read as
// empty, and stays on disk as it was until the next Save replaces it.
// Main thread only.
class Settings {
 public:
  explicit Settings(std::filesystem::path file);

  int GetInt(std::string_view key, int fallback = 0) const;
  float GetFloat(std::string_view key, float fallback = 0) const;
  std::string GetString(std::string_view key, std::string_view fallback = "") const;

  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);

  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Writes the table to File(), creating its folder (mode 0700) if needed.
  // On failure logs an error and returns false; the values stay in memory.
  bool Save();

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
  template <typename T>
  const T* Find(std::string_view key) const;
  void Put(std::string_view key, Value value);

  std::filesystem::path file_;
  std::map<std::string, Value, std::less<>> values_;
};

}  // namespace platform
