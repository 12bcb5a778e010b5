#include "platform/storage/Settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/Folders.h"
#include "support/ScratchDir.h"
#include "support/Files.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class CaptureSink : public LogSink {
 public:
  void Write(LogLevel level, std::string_view line) override {
    std::lock_guard lock(mutex_);
    lines_.emplace_back(level, std::string(line));
  }
  // Lines at `level` that mention `text`.
  int Count(LogLevel level, std::string_view text = "") {
    std::lock_guard lock(mutex_);
    int count = 0;
    for (const auto& [lineLevel, line] : lines_) {
      if (lineLevel == level && line.find(text) != std::string::npos) ++count;
    }
    return count;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
  }

 private:
  std::mutex mutex_;
  std::vector<std::pair<LogLevel, std::string>> lines_;
};

// Runs `body` in a forked child and gives its exit status (-1 if it did not
// exit normally). The child never returns into the test runner.
int RunInChild(const std::function<void()>& body) {
  pid_t pid = ::fork();
  if (pid == 0) {
    body();
    ::_exit(0);
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -2;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

mode_t Mode(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// Every file in the folder but the settings file itself.
std::vector<fs::path> Beside(const fs::path& file) {
  std::vector<fs::path> others;
  for (const auto& entry : fs::directory_iterator(file.parent_path())) {
    if (entry.path() != file) others.push_back(entry.path());
  }
  return others;
}


class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = dir_ / "settings.json";
    Log::AddSink(log_);
  }
  void TearDown() override {
    Log::RemoveSink(log_);
    SetAtomicWriteHookForTests({});
  }

  support::ScratchDir scratch_{"palvrenco-settings"};
  fs::path dir_ = scratch_.path();
  fs::path file_;
  std::shared_ptr<CaptureSink> log_ = std::make_shared<CaptureSink>();
};

TEST_F(SettingsTest, TypedValuesWithFallbacks) {
  Settings settings(file_);
  EXPECT_FALSE(settings.HasKey("coins"));
  EXPECT_EQ(settings.GetInt("coins"), 0);
  EXPECT_EQ(settings.GetInt("coins", 7), 7);
  EXPECT_EQ(settings.GetFloat("coins"), 0.0f);
  EXPECT_EQ(settings.GetFloat("coins", 1.5f), 1.5f);
  EXPECT_EQ(settings.GetString("coins"), "");
  EXPECT_EQ(settings.GetString("coins", "none"), "none");

  settings.SetInt("coins", 5);
  settings.SetFloat("volume", 0.25f);
  settings.SetString("name", "Ann");
  EXPECT_TRUE(settings.HasKey("coins"));
  EXPECT_EQ(settings.GetInt("coins", 7), 5);
  EXPECT_EQ(settings.GetFloat("volume", 1), 0.25f);
  EXPECT_EQ(settings.GetString("name", "x"), "Ann");
  settings.SetInt("coins", -3);
  EXPECT_EQ(settings.GetInt("coins"), -3);

  settings.DeleteKey("coins");
  settings.DeleteKey("never-set");
  EXPECT_FALSE(settings.HasKey("coins"));
  EXPECT_EQ(settings.GetInt("coins", 9), 9);
  EXPECT_TRUE(settings.HasKey("volume"));

  settings.DeleteAll();
  EXPECT_FALSE(settings.HasKey("volume"));
  EXPECT_FALSE(settings.HasKey("name"));
  EXPECT_EQ(settings.GetString("name", "gone"), "gone");
}

// A key holds exactly one type: the last one set. The other getters give
// their fallback instead of converting, in memory and after a reload.
TEST_F(SettingsTest, SettingAnotherTypeReplacesTheValue) {
  enum class Kind { Int, Float, Text };
  auto set = [](Settings& settings, Kind kind) {
    if (kind == Kind::Int) settings.SetInt("k", 42);
    if (kind == Kind::Float) settings.SetFloat("k", 4.5f);
    if (kind == Kind::Text) settings.SetString("k", "42");
  };
  auto check = [](const Settings& settings, Kind kind) {
    EXPECT_EQ(settings.GetInt("k", -1), kind == Kind::Int ? 42 : -1);
    EXPECT_EQ(settings.GetFloat("k", -1), kind == Kind::Float ? 4.5f : -1.0f);
    EXPECT_EQ(settings.GetString("k", "fallback"), kind == Kind::Text ? "42" : "fallback");
  };
  const std::vector<std::pair<Kind, Kind>> changes = {
      {Kind::Int, Kind::Float}, {Kind::Int, Kind::Text},  {Kind::Float, Kind::Int},
      {Kind::Float, Kind::Text}, {Kind::Text, Kind::Int}, {Kind::Text, Kind::Float}};
  for (auto [before, after] : changes) {
    SCOPED_TRACE(testing::Message() << "from " << static_cast<int>(before) << " to " << static_cast<int>(after));
    Settings settings(file_);
    set(settings, before);
    check(settings, before);
    set(settings, after);
    check(settings, after);
    ASSERT_TRUE(settings.Save());
    check(Settings(file_), after);
  }
}

TEST_F(SettingsTest, SavedValuesReadBackExactly) {
  const std::vector<float> floats = {0.1f,
                                     -0.0f,
                                     1.0f / 3.0f,
                                     16777217.0f,
                                     std::numeric_limits<float>::denorm_min(),
                                     std::numeric_limits<float>::min(),
                                     std::numeric_limits<float>::max(),
                                     std::numeric_limits<float>::lowest(),
                                     std::numeric_limits<float>::epsilon(),
                                     std::numeric_limits<float>::infinity(),
                                     -std::numeric_limits<float>::infinity()};
  const std::vector<int> ints = {0, -1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
  const std::vector<std::pair<std::string, std::string>> texts = {
      {"", "empty key"},
      {"with space.and/slash", "path-like key"},
      {"ключ", "кириллица"},
      {"日本語 🎰", "emoji 🎲 and CJK 漢字"},
      {"quote\" back\\slash", "tab\tnewline\n"},
      {"nul", std::string("a\0b", 3)},
      {"blank", ""}};

  {
    Settings settings(file_);
    for (std::size_t i = 0; i < floats.size(); ++i) settings.SetFloat("float " + std::to_string(i), floats[i]);
    settings.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    for (std::size_t i = 0; i < ints.size(); ++i) settings.SetInt("int " + std::to_string(i), ints[i]);
    for (const auto& [key, text] : texts) settings.SetString(key, text);
    ASSERT_TRUE(settings.Save());
  }

  Settings loaded(file_);
  for (std::size_t i = 0; i < floats.size(); ++i) {
    // Bit patterns, so -0.0 and 0.0 do not pass for each other.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(loaded.GetFloat("float " + std::to_string(i), 12345.0f)),
              std::bit_cast<std::uint32_t>(floats[i]))
        << floats[i];
  }
  EXPECT_TRUE(std::isnan(loaded.GetFloat("nan")));
  for (std::size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(loaded.GetInt("int " + std::to_string(i), 12345), ints[i]);
  for (const auto& [key, text] : texts) {
    EXPECT_TRUE(loaded.HasKey(key)) << key;
    EXPECT_EQ(loaded.GetString(key, "missing"), text) << key;
  }
  EXPECT_EQ(log_->Count(LogLevel::Error) + log_->Count(LogLevel::Warning), 0);
}

// The file is hand-editable and may come from another version: an entry that
// cannot be read is dropped with a warning, the rest load.
TEST_F(SettingsTest, ReadsTheFileFormatAndDropsOnlyBadEntries) {
  support::WriteFile(file_, R"({"version": 1, "values": {
      "coins": {"int": 1500},
      "volume": {"float": 0.75},
      "whole": {"float": 2},
      "up": {"float": "inf"},
      "name": {"string": "Ann"},
      "too big": {"int": 2147483648},
      "too small": {"int": -2147483649},
      "fraction": {"int": 1.5},
      "huge float": {"float": 1e300},
      "wrong word": {"float": "lots"},
      "number text": {"string": 5},
      "unknown type": {"bool": true},
      "two types": {"int": 1, "float": 2},
      "no type": {},
      "bare": 7}})");
  Settings settings(file_);

  EXPECT_EQ(settings.GetInt("coins"), 1500);
  EXPECT_EQ(settings.GetFloat("volume"), 0.75f);
  EXPECT_EQ(settings.GetFloat("whole"), 2.0f);
  EXPECT_EQ(settings.GetFloat("up"), std::numeric_limits<float>::infinity());
  EXPECT_EQ(settings.GetString("name"), "Ann");
  for (const char* bad : {"too big", "too small", "fraction", "huge float", "wrong word", "number text",
                          "unknown type", "two types", "no type", "bare"}) {
    EXPECT_FALSE(settings.HasKey(bad)) << bad;
    EXPECT_EQ(log_->Count(LogLevel::Warning, std::string("\"") + bad + "\""), 1) << bad;
  }
  EXPECT_EQ(log_->Count(LogLevel::Error), 0);
}

TEST_F(SettingsTest, ValuesSurviveIntoAnotherProcess) {
  int status = RunInChild([&] {
    Settings settings(file_);
    settings.SetInt("level", 12);
    settings.SetFloat("speed", 1.1f);
    settings.SetString("table", "high rollers");
    ::_exit(settings.Save() ? 0 : 1);
  });
  ASSERT_EQ(status, 0);

  Settings loaded(file_);
  EXPECT_EQ(loaded.GetInt("level"), 12);
  EXPECT_EQ(loaded.GetFloat("speed"), 1.1f);
  EXPECT_EQ(loaded.GetString("table"), "high rollers");
}

TEST_F(SettingsTest, CrashBeforeRenameLeavesPreviousFileWhole) {
  {
    Settings settings(file_);
    settings.SetInt("coins", 100);
    settings.SetString("name", "Ann");
    ASSERT_TRUE(settings.Save());
  }
  const std::optional<std::string> before = ReadWholeFile(file_);
  ASSERT_TRUE(before.has_value());

  int status = RunInChild([&] {
    SetAtomicWriteHookForTests([](const fs::path&) { ::_exit(3); });
    Settings settings(file_);
    settings.SetInt("coins", 0);
    settings.SetString("extra", std::string(100000, 'x'));
    settings.Save();
    ::_exit(0);  // only reached if the hook never ran
  });
  ASSERT_EQ(status, 3);

  EXPECT_EQ(ReadWholeFile(file_), before);

  // The crash hit after the new table was complete: the stray temporary
  // holds all of it, which is why renaming it is the only step left.
  const std::vector<fs::path> strays = Beside(file_);
  ASSERT_EQ(strays.size(), 1u);
  EXPECT_EQ(strays[0].filename().string().rfind("settings.json.tmp.", 0), 0u) << strays[0];
  EXPECT_NE(ReadWholeFile(strays[0])->find(std::string(100000, 'x')), std::string::npos);

  // The next start reads the previous file and clears the stray away; a
  // temporary of a process that still runs (a save in progress) stays.
  const fs::path live = dir_ / ("settings.json.tmp." + std::to_string(::getppid()) + ".7");
  support::WriteFile(live, "in progress");
  Settings loaded(file_);
  EXPECT_EQ(loaded.GetInt("coins"), 100);
  EXPECT_EQ(loaded.GetString("name"), "Ann");
  EXPECT_FALSE(loaded.HasKey("extra"));
  EXPECT_EQ(log_->Count(LogLevel::Error), 0);
  EXPECT_EQ(Beside(file_), std::vector<fs::path>{live});
}

TEST_F(SettingsTest, DamagedFileIsMovedAsideWholeBeforeAnythingIsWritten) {
  const std::vector<std::string> damaged = {
      "",
      "{\"version\": 1, \"values\": {\"coins\": {\"int\": 5}",  // cut short
      "not json",
      "[1, 2]",
      R"({"values": {"coins": {"int": 5}}})",
      R"({"version": 0, "values": {"coins": {"int": 5}}})",
      R"({"version": "1", "values": {"coins": {"int": 5}}})",
      R"({"version": 1})",
      R"({"version": 1, "values": [1]})",
      "{\"version\": 1, \"values\": {\"\xff\": {\"int\": 5}}}",  // not UTF-8
  };
  for (const std::string& bytes : damaged) {
    SCOPED_TRACE(bytes);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    support::WriteFile(file_, bytes);
    log_->Clear();

    Settings settings(file_);
    EXPECT_FALSE(settings.HasKey("coins"));
    EXPECT_FALSE(fs::exists(file_)) << "moved aside at once";
    const std::vector<fs::path> aside = Beside(file_);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(aside[0].filename().string().rfind("settings.json.damaged-", 0), 0u) << aside[0];
    EXPECT_EQ(ReadWholeFile(aside[0]), bytes);
    EXPECT_EQ(log_->Count(LogLevel::Error, "moved aside to '" + aside[0].string() + "'"), 1);

    // Nothing changed: nothing is written. A change is saved as usual.
    ASSERT_TRUE(settings.Save());
    EXPECT_FALSE(fs::exists(file_));
    settings.SetInt("fresh", 1);
    ASSERT_TRUE(settings.Save());
    log_->Clear();
    EXPECT_EQ(Settings(file_).GetInt("fresh"), 1);
    EXPECT_EQ(log_->Count(LogLevel::Error), 0);
    EXPECT_EQ(ReadWholeFile(aside[0]), bytes);
  }

  // A second damaged file never takes the first one's place.
  fs::remove_all(dir_);
  fs::create_directories(dir_);
  for (const char* bytes : {"first", "second"}) {
    support::WriteFile(file_, bytes);
    Settings settings(file_);
  }
  std::vector<std::string> kept;
  for (const fs::path& path : Beside(file_)) kept.push_back(*ReadWholeFile(path));
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{"first", "second"}));
}

TEST_F(SettingsTest, AFileOfANewerVersionIsReadButNeverReplaced) {
  const std::string newer = R"({"version": 2, "values": {"coins": {"int": 5}, "shape": {"list": [1]}}})";
  support::WriteFile(file_, newer);
  Settings settings(file_);
  EXPECT_TRUE(settings.readOnly());
  EXPECT_EQ(settings.GetInt("coins"), 5);
  EXPECT_EQ(log_->Count(LogLevel::Warning, "newer version (format 2); its settings are read-only for this run"), 1);

  settings.SetInt("coins", 6);
  log_->Clear();
  EXPECT_TRUE(settings.Save());
  EXPECT_TRUE(settings.Save());
  EXPECT_EQ(log_->Count(LogLevel::Warning, "not saving to '" + file_.string() + "'"), 1) << "said once";
  EXPECT_EQ(settings.GetInt("coins"), 6);
  EXPECT_EQ(ReadWholeFile(file_), newer);
  EXPECT_TRUE(Beside(file_).empty());
}

TEST_F(SettingsTest, ARunThatChangesNothingWritesNothing) {
  {
    Settings settings(file_);
    ASSERT_TRUE(settings.Save());
    EXPECT_FALSE(fs::exists(file_)) << "no file for an empty, unchanged table";
    settings.SetInt("coins", 5);
    settings.SetFloat("zero", 0.0f);
    ASSERT_TRUE(settings.Save());
  }
  // Hand-formatted, so any rewrite would show.
  const std::string bytes = "{\"version\":1,\"values\":{\"coins\":{\"int\":5},\"zero\":{\"float\":0}}}";
  support::WriteFile(file_, bytes);
  struct stat before {};
  ASSERT_EQ(::stat(file_.c_str(), &before), 0);

  Settings settings(file_);
  settings.SetInt("coins", 5);     // the value it already holds
  settings.DeleteKey("missing");   // nothing to delete
  ASSERT_TRUE(settings.Save());
  struct stat after {};
  ASSERT_EQ(::stat(file_.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "not replaced";
  EXPECT_EQ(ReadWholeFile(file_), bytes);

  settings.SetFloat("zero", -0.0f);  // another bit pattern is a change
  ASSERT_TRUE(settings.Save());
  EXPECT_NE(ReadWholeFile(file_), bytes);
  EXPECT_TRUE(std::signbit(Settings(file_).GetFloat("zero", 1)));
}

// Runs `body` in a child that is killed if it takes more than a few
// seconds: a load that blocks shows as a failure, not as a hung test.
int RunBounded(const std::function<void()>& body) {
  return RunInChild([&] {
    ::alarm(10);
    body();
  });
}

TEST_F(SettingsTest, OnlyARegularFileIsOpenedAndNothingElseIsReplaced) {
  const fs::path fifo = dir_ / "fifo.json";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path device = dir_ / "device.json";
  fs::create_symlink("/dev/zero", device);  // endless bytes if it were read
  for (const fs::path& path : {fifo, device}) {
    SCOPED_TRACE(path.filename().string());
    const int status = RunBounded([&] {
      Settings settings(path);
      settings.SetInt("coins", 1);
      ::_exit(!settings.readOnly() ? 4 : settings.Save() ? 5 : 0);
    });
    EXPECT_EQ(status, 0) << "4: would be replaced, 5: saved over it, -1: blocked";
  }
  struct stat info {};
  ASSERT_EQ(::lstat(fifo.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  EXPECT_TRUE(fs::is_symlink(device));
  if (HasFailure()) return;  // loading here would block the test runner

  Settings settings(fifo);
  EXPECT_EQ(log_->Count(LogLevel::Error, "cannot read '" + fifo.string() + "': not a regular file"), 1);
  EXPECT_EQ(Beside(dir_ / "none").size(), 2u) << "nothing moved aside, nothing added";
}

TEST_F(SettingsTest, AnOversizedFileIsMovedAsideUnread) {
  std::string big = R"({"version": 1, "values": {"pad": {"string": ")";
  big.append(Settings::kMaxFileBytes, 'x');
  big += R"("}}})";
  support::WriteFile(file_, big);
  Settings settings(file_);
  EXPECT_FALSE(settings.HasKey("pad"));
  const std::vector<fs::path> aside = Beside(file_);
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(fs::file_size(aside[0]), big.size());
  EXPECT_EQ(log_->Count(LogLevel::Error, "larger than " + std::to_string(Settings::kMaxFileBytes) + " bytes"), 1);
}

TEST_F(SettingsTest, ParseErrorsNameThePlaceNeverTheStoredText) {
  const std::string secret = "tok-4f8a9c2e-SECRET";
  for (const std::string& bytes :
       {R"({"version": 1, "values": {"token": {"string": ")" + secret,            // cut inside the value
        R"({"version": 1, "values": {"token": {"string": ")" + secret + "\x01\"}}}",  // a control character
        R"({"version": 1, "values": {"token": {"string": ")" + secret + "\"}} x"}) {
    SCOPED_TRACE(bytes);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    support::WriteFile(file_, bytes);
    log_->Clear();
    Settings settings(file_);
    EXPECT_EQ(log_->Count(LogLevel::Error, "byte "), 1);
    EXPECT_EQ(log_->Count(LogLevel::Error, "SECRET"), 0);
    EXPECT_EQ(log_->Count(LogLevel::Error, "last read"), 0);
  }
}

TEST_F(SettingsTest, UnusableFileIsReportedAndFailedSaveKeepsValues) {
  // A folder where the file should be: cannot be read, cannot be replaced.
  fs::create_directory(file_);
  Settings settings(file_);
  EXPECT_EQ(log_->Count(LogLevel::Error, file_.string()), 1);

  settings.SetInt("coins", 5);
  log_->Clear();
  EXPECT_FALSE(settings.Save());
  EXPECT_EQ(log_->Count(LogLevel::Error, file_.string()), 1);
  EXPECT_EQ(settings.GetInt("coins"), 5);

  // A file where the parent folder should be.
  support::WriteFile(dir_ / "plain", "x");
  Settings nested(dir_ / "plain" / "settings.json");
  nested.SetInt("coins", 6);
  log_->Clear();
  EXPECT_FALSE(nested.Save());
  EXPECT_EQ(log_->Count(LogLevel::Error), 1);
  EXPECT_EQ(nested.GetInt("coins"), 6);
  EXPECT_EQ(ReadWholeFile(dir_ / "plain"), "x");
}

TEST_F(SettingsTest, InvalidUtf8IsReplacedRatherThanLosingTheSave) {
  Settings settings(file_);
  settings.SetInt("good", 1);
  settings.SetString("bad\xff key", "bad \xfe text");
  ASSERT_TRUE(settings.Save());
  EXPECT_EQ(log_->Count(LogLevel::Warning, file_.string()), 1);

  Settings loaded(file_);
  EXPECT_EQ(loaded.GetInt("good"), 1);
  EXPECT_EQ(loaded.GetString("bad\xEF\xBF\xBD key"), "bad \xEF\xBF\xBD text");
  EXPECT_EQ(log_->Count(LogLevel::Error), 0);
}

TEST_F(SettingsTest, SaveCreatesMissingFoldersPrivately) {
  // An existing folder keeps its mode; the ones Save makes are 0700 whatever
  // the umask (0222 would otherwise give 0500).
  fs::create_directory(dir_ / "existing");
  ASSERT_EQ(::chmod((dir_ / "existing").c_str(), 0755), 0);
  const fs::path file = dir_ / "existing" / "a" / "b" / "settings.json";

  mode_t oldMask = ::umask(0222);
  Settings settings(file);
  settings.SetInt("coins", 3);
  bool saved = settings.Save();
  ::umask(oldMask);

  ASSERT_TRUE(saved);
  EXPECT_EQ(Mode(dir_ / "existing"), 0755u);
  EXPECT_EQ(Mode(dir_ / "existing" / "a"), 0700u);
  EXPECT_EQ(Mode(dir_ / "existing" / "a" / "b"), 0700u);
  EXPECT_EQ(Settings(file).GetInt("coins"), 3);
}

TEST_F(SettingsTest, CurrentIsInstalledOrLoadedFromTheSettingsFile) {
  support::WriteFile(file_, R"({"version": 1, "values": {"coins": {"int": 77}}})");
  Folders::SetSettingsFile(file_);
  Settings::SetCurrent(nullptr);

  Settings& lazy = Settings::Current();
  EXPECT_EQ(lazy.File(), file_);
  EXPECT_EQ(lazy.GetInt("coins"), 77);
  EXPECT_EQ(&Settings::Current(), &lazy);

  auto installed = std::make_shared<Settings>(dir_ / "other.json");
  Settings::SetCurrent(installed);
  EXPECT_EQ(&Settings::Current(), installed.get());

  Settings::SetCurrent(nullptr);
  Folders::SetSettingsFile({});
}

// The folder roots are process-wide; each test puts back the defaults.
class FoldersTest : public SettingsTest {};

// Sets an environment variable for one scope, then puts back what was there.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST_F(FoldersTest, DefaultsFollowTheEnvironment) {
  Folders::SetDataPath({});
  Folders::SetSettingsFile({});
  {
    ScopedEnv home("HOME", "/home/player");
    ScopedEnv data("XDG_DATA_HOME", "/xdg/data");
    ScopedEnv config("XDG_CONFIG_HOME", "/xdg/config");
    EXPECT_EQ(Folders::DataPathText(), "/xdg/data/palvrenco/");
    EXPECT_EQ(Folders::SettingsFile(), fs::path("/xdg/config/palvrenco/settings.json"));
  }
  for (const char* unusable : {static_cast<const char*>(nullptr), "", "relative/data"}) {
    SCOPED_TRACE(unusable == nullptr ? "unset" : unusable);
    ScopedEnv home("HOME", "/home/player");
    ScopedEnv data("XDG_DATA_HOME", unusable);
    ScopedEnv config("XDG_CONFIG_HOME", unusable);
    EXPECT_EQ(Folders::DataPathText(), "/home/player/.local/share/palvrenco/");
    EXPECT_EQ(Folders::SettingsFile(), fs::path("/home/player/.config/palvrenco/settings.json"));
  }
}

TEST_F(FoldersTest, DataPathIsCreatedPrivateAndTextEndsWithSlash) {
  for (const fs::path& given : {dir_ / "data" / "nested", dir_ / "data" / "slashed" / ""}) {
    SCOPED_TRACE(given.string());
    Folders::SetDataPath(given);
    std::string text = Folders::DataPathText();
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '/');
    EXPECT_EQ(text.find("//"), std::string::npos);

    std::string error;
    ASSERT_TRUE(Folders::EnsureDataPath(&error)) << error;
    EXPECT_TRUE(fs::is_directory(text));
    EXPECT_EQ(Mode(dir_ / "data"), 0700u);
    EXPECT_EQ(Mode(text), 0700u);
    EXPECT_TRUE(Folders::EnsureDataPath(&error)) << "second call on an existing folder: " << error;
  }

  // A relative flag is pinned to the working folder of the moment.
  Folders::SetDataPath("relative/data");
  EXPECT_TRUE(Folders::DataPath().is_absolute());
  EXPECT_EQ(Folders::DataPathText(), (fs::current_path() / "relative/data").string() + "/");

  support::WriteFile(dir_ / "file", "x");
  Folders::SetDataPath(dir_ / "file" / "data");
  std::string error;
  EXPECT_FALSE(Folders::EnsureDataPath(&error));
  EXPECT_NE(error.find("file"), std::string::npos) << error;

  Folders::SetDataPath({});
}

// A folder that exists but takes no file is as unusable as one that cannot be
// made. /proc/self refuses new files even to root; a folder without write
// permission refuses them to everyone else.
TEST_F(FoldersTest, AnExistingFolderThatTakesNoFileIsRefused) {
  std::vector<fs::path> unwritable = {"/proc/self"};
  if (::geteuid() != 0) {
    fs::create_directory(dir_ / "locked");
    ASSERT_EQ(::chmod((dir_ / "locked").c_str(), 0500), 0);
    unwritable.push_back(dir_ / "locked");
  }
  for (const fs::path& folder : unwritable) {
    SCOPED_TRACE(folder.string());
    Folders::SetDataPath(folder);
    std::string error;
    EXPECT_FALSE(Folders::EnsureDataPath(&error));
    EXPECT_NE(error.find("cannot write in '" + folder.string()), std::string::npos) << error;
  }
  Folders::SetDataPath(dir_ / "open");
  std::string error;
  EXPECT_TRUE(Folders::EnsureDataPath(&error)) << error;
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "open"), fs::directory_iterator()), 1)
      << "the check leaves nothing behind but the client's mark";
  EXPECT_TRUE(Folders::IsMarked(dir_ / "open"));
  Folders::SetDataPath({});
  if (::geteuid() != 0) ::chmod((dir_ / "locked").c_str(), 0700);
}

}  // namespace
}  // namespace platform
