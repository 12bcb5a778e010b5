#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/media/AudioDecoder.h"
#include "support/Subprocess.h"
#include "support/ScratchDir.h"
#include "support/Files.h"

namespace fs = std::filesystem;

namespace {

// Nothing listens on port 1 of the loopback address: the content server a
// run meets unless a test starts one.
constexpr const char* kNoServer = "http://127.0.0.1:1";

// The sample update server as a child on a free loopback port, serving the
// sample's built update folder unless told another.
class SampleServer {
 public:
  explicit SampleServer(std::vector<std::string> flags = {}, const fs::path& root = PALVRENCO_SAMPLE_SERVER_ROOT)
      : process_(Argv(std::move(flags), root)) {
    if (!process_.WaitForError("serving")) return;
    const std::string& line = process_.err();
    const std::size_t at = line.find("127.0.0.1:");
    if (at != std::string::npos) base_ = "http://" + line.substr(at, line.find('/', at) - at);
  }
  ~SampleServer() {
    process_.Signal(SIGTERM);
    process_.Wait();
  }
  // "http://127.0.0.1:PORT", empty when the server did not start.
  const std::string& base() const { return base_; }

 private:
  static std::vector<std::string> Argv(std::vector<std::string> flags, const fs::path& root) {
    std::vector<std::string> argv = {PALVRENCO_SAMPLE_SERVER, "--root", root.string(), "--port", "0"};
    argv.insert(argv.end(), flags.begin(), flags.end());
    return argv;
  }
  support::Subprocess process_;
  std::string base_;
};

class ClientAppTest : public ::testing::Test {
 protected:
  support::Subprocess Run(std::vector<std::string> args, const std::string& contentServer = kNoServer) {
    args.insert(args.begin(), PALVRENCO_BINARY);
    return support::Subprocess(args, {"XDG_CONFIG_HOME=" + (home / "config").string(),
                                      "XDG_DATA_HOME=" + (home / "data").string(),
                                      "PALVRENCO_CDN_SERVER=" + contentServer});
  }
  // A packaged folder with nothing in it: boot stops at its first step and
  // touches no setting, so a run shows the settings store alone.
  fs::path EmptyPackage() const {
    fs::create_directories(home / "empty-package");
    return home / "empty-package";
  }
  fs::path SettingsFile() const { return home / "config" / "palvrenco" / "settings.json"; }
  // The files beside the settings file, by name.
  std::vector<std::string> Beside() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(SettingsFile().parent_path())) {
      if (entry.path() != SettingsFile()) names.push_back(entry.path().filename().string());
    }
    return names;
  }

  support::ScratchDir scratch_{"palvrenco-app"};
  fs::path home = scratch_.path();
};

TEST_F(ClientAppTest, HelpListsTheFlags) {
  auto client = Run({"--help"});
  EXPECT_EQ(client.Wait(), 0);
  for (const char* flag : {"--frames", "--seconds", "--data", "--package", "--log-level", "--audio-out"}) {
    EXPECT_NE(client.out().find(flag), std::string::npos) << flag;
  }
}

TEST_F(ClientAppTest, BadFlagsExitWithCodeTwoAndSayWhy) {
  const std::vector<std::vector<std::string>> cases = {
      {"--nope"}, {"--frames", "-1"}, {"--frames", "many"}, {"--frames", "2.5"}, {"--seconds", "0"},
      {"--log-level", "loud"}, {"--package", "/no/such/dir"}};
  for (const auto& args : cases) {
    SCOPED_TRACE(args[0]);
    auto client = Run(args);
    EXPECT_EQ(client.Wait(), 2);
    EXPECT_NE(client.err().find("palvrenco: "), std::string::npos) << client.err();
  }
}

TEST_F(ClientAppTest, BoundedRunMakesThePrivateDataFolderAndSavesSettings) {
  const fs::path data = home / "chosen-data";
  auto client = Run({"--frames", "3", "--data", data.string(), "--package", EmptyPackage().string()});
  EXPECT_EQ(client.Wait(), 0) << client.err();
  EXPECT_NE(client.err().find("stopped after 3 frames"), std::string::npos) << client.err();
  EXPECT_NE(client.err().find("boot failed: "), std::string::npos) << "an empty package is said so: " << client.err();
  struct stat info {};
  ASSERT_EQ(stat(data.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_FALSE(fs::exists(SettingsFile())) << "the run changed no setting, so it wrote none";

  auto timed = Run({"--seconds", "0.2", "--log-level", "warning"});
  EXPECT_EQ(timed.Wait(), 0);
  // Info lines are below the chosen level; how far the run gets in its time
  // (as far as the unreachable content server's error, say) is the machine's.
  for (const char* line : {"palvrenco: package", "boot: ", "game: started", "stopped after"}) {
    EXPECT_EQ(timed.err().find(line), std::string::npos) << line << " in: " << timed.err();
  }
}

TEST_F(ClientAppTest, TerminationSignalsEndTheRunCleanly) {
  const std::string saved = R"({"version": 1, "values": {"coins": {"int": 5}}})";
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    fs::create_directories(SettingsFile().parent_path());
    support::WriteFile(SettingsFile(), saved);
    auto client = Run({"--package", EmptyPackage().string()});
    ASSERT_TRUE(client.WaitForError("palvrenco: package")) << client.err();
    client.Signal(signal);
    EXPECT_EQ(client.Wait(), 0) << client.err();
    EXPECT_NE(client.err().find("stopped after"), std::string::npos);
    EXPECT_EQ(support::ReadFile(SettingsFile()), saved) << "the way out keeps the settings as they were";
  }
}

// The saved settings survive whatever state the client finds them in: a run
// of the real client that changes nothing leaves the user's bytes as they
// were, in place or moved aside, and never blocks on what is there.
TEST_F(ClientAppTest, ARunKeepsTheSavedSettingsWhateverTheirState) {
  const std::string good = "{\"version\":1,\"values\":{\"token\":{\"string\":\"tok-SECRET-77\"}}}";
  std::string badByte = good;
  badByte[20] = '\x01';
  std::string oversized = R"({"version": 1, "values": {"pad": {"string": ")";
  oversized.append(std::size_t{16} << 20, 'x');
  oversized += R"("}}})";
  struct Case {
    const char* what;
    std::string bytes;
    bool movedAside;
    const char* logged;
  };
  const std::vector<Case> cases = {
      {"valid", good, false, nullptr},
      {"newer version", R"({"version":2,"values":{"coins":{"int":5}}})", false, "read-only for this run"},
      {"one bad byte", badByte, true, "moved aside to"},
      {"truncated inside a value", good.substr(0, 50), true, "moved aside to"},
      {"array", "[1,2,3]", true, "moved aside to"},
      {"oversized", oversized, true, "moved aside to"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(home / "config");
    fs::create_directories(SettingsFile().parent_path());
    support::WriteFile(SettingsFile(), c.bytes);
    // A save killed half-way in an earlier run left its temporary behind.
    const fs::path stale = SettingsFile().string() + ".tmp.999999999.0";
    support::WriteFile(stale, "half a save");

    auto client = Run({"--frames", "3", "--package", EmptyPackage().string()});
    EXPECT_EQ(client.Wait(), 0) << client.err();
    EXPECT_FALSE(fs::exists(stale)) << "stale temporary removed at start";
    if (c.logged != nullptr) {
      EXPECT_NE(client.err().find(c.logged), std::string::npos) << client.err();
    }
    EXPECT_EQ(client.err().find("SECRET"), std::string::npos) << "a stored value in the log: " << client.err();
    const std::vector<std::string> beside = Beside();
    if (c.movedAside) {
      EXPECT_FALSE(fs::exists(SettingsFile())) << "nothing changed, so nothing new was written";
      ASSERT_EQ(beside.size(), 1u);
      EXPECT_EQ(beside[0].rfind("settings.json.damaged-", 0), 0u) << beside[0];
      EXPECT_NE(client.err().find(beside[0]), std::string::npos) << "the log says where: " << client.err();
      EXPECT_TRUE(support::ReadFile(SettingsFile().parent_path() / beside[0]) == c.bytes) << "moved aside whole";
    } else {
      EXPECT_TRUE(support::ReadFile(SettingsFile()) == c.bytes) << "left byte for byte";
      EXPECT_TRUE(beside.empty());
    }
  }
}

TEST_F(ClientAppTest, AFifoInPlaceOfTheSettingsFileDoesNotBlockTheStart) {
  fs::create_directories(SettingsFile().parent_path());
  ASSERT_EQ(::mkfifo(SettingsFile().c_str(), 0600), 0);
  auto client = Run({"--frames", "3", "--package", EmptyPackage().string()});
  const std::optional<int> code = client.Wait(std::chrono::seconds(20));
  ASSERT_TRUE(code.has_value()) << "blocked opening the FIFO";
  EXPECT_EQ(*code, 0) << client.err();
  EXPECT_NE(client.err().find("not a regular file"), std::string::npos) << client.err();
  struct stat info {};
  ASSERT_EQ(::lstat(SettingsFile().c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "left alone";
}

// The built-in sample package, as a newcomer meets it: the first run unpacks
// it and starts its game, which records a good start; the second run with the
// same data folder and settings starts the game from the unpacked tree.
TEST_F(ClientAppTest, AFreshDataFolderUnpacksTheSamplePackageAndTheNextRunDoesNot) {
  const fs::path data = home / "game-data";
  const char* const gameLines[] = {"game: started, hello from the sample package",
                                   "game: the bus says hello to the sample",
                                   "game: SampleBoard placed at (2.0, 1.0, 0.0) under GameManager",
                                   "game: the timer fired"};

  // Enough frames for the game's half-second timer even on a loaded machine.
  auto first = Run({"--frames", "120", "--data", data.string()});
  EXPECT_EQ(first.Wait(), 0) << first.err();
  const std::string& log = first.err();
  std::size_t at = 0;
  for (const char* step : {"boot: configuration set", "boot: data folder checked",
                           "boot: no good start recorded yet; unpack needed", "unpacking: 100%",
                           "boot: script game started", gameLines[0], gameLines[1], gameLines[2], gameLines[3],
                           "stopped after 120 frames"}) {
    const std::size_t found = log.find(step, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << step << "\n" << log;
    at = found;
  }
  EXPECT_EQ(support::ReadFile(data / "lua" / "forceUnpack.lua"), std::string(10, '\0'));
  EXPECT_FALSE(fs::exists(data / "data.zip"));
  EXPECT_TRUE(fs::exists(data / "files.txt"));
  EXPECT_TRUE(fs::exists(data / "config.txt"));
  // Stored enciphered; the game ran, so the loader deciphered it.
  EXPECT_EQ(support::ReadFile(data / "lua" / "game.lua").find("Start"), std::string::npos);
  EXPECT_NE(support::ReadFile(SettingsFile()).find("ver_and_vercode"), std::string::npos);

  auto second = Run({"--frames", "120", "--data", data.string()});
  EXPECT_EQ(second.Wait(), 0) << second.err();
  EXPECT_NE(second.err().find("boot: script tree current; no unpack needed"), std::string::npos) << second.err();
  EXPECT_EQ(second.err().find("unpacking"), std::string::npos) << second.err();
  for (const char* line : gameLines) EXPECT_NE(second.err().find(line), std::string::npos) << line;
}

// In order within `log`, each after the one before; the first one missing.
std::optional<std::string> MissingInOrder(const std::string& log, const std::vector<std::string>& lines) {
  std::size_t at = 0;
  for (const std::string& line : lines) {
    const std::size_t found = log.find(line, at);
    if (found == std::string::npos) return line;
    at = found + line.size();
  }
  return std::nullopt;
}

// With the sample update server beside it, the first run unpacks the package,
// finds the server's newer module, fetches and checks it, restarts into it;
// the next run has nothing to fetch.
TEST_F(ClientAppTest, TheFirstRunUpdatesFromTheSampleServerAndRestartsIntoTheNewModule) {
  SampleServer server;
  ASSERT_FALSE(server.base().empty()) << "the sample server did not start";
  const fs::path data = home / "game-data";
  const std::string current = "update: every module is current";

  auto first = Run({"--frames", "3000", "--data", data.string()}, server.base());
  ASSERT_TRUE(first.WaitForError(current, std::chrono::seconds(40))) << first.err();
  first.Signal(SIGTERM);
  EXPECT_EQ(first.Wait(), 0) << first.err();
  const auto missing = MissingInOrder(
      first.err(), {"unpacking: 100%", "game: started, hello from the sample package",
                    "update: local manifest read (1 module(s))", "update: newer files on the server for game",
                    "update: downloaded game.zip", "1 changed file(s)", "update: game.zip matches its MD5",
                    "update: unpacked game.zip; manifest updated", "update: restarting the game into the new version",
                    "game: started, hello from the updated sample module", "game: the bus says hello to the sample",
                    current});
  EXPECT_FALSE(missing) << "missing or out of order: " << *missing << "\n" << first.err();
  EXPECT_EQ(first.err().find("after its state closed"), std::string::npos)
      << "the old game's listener and timer went before the restart: " << first.err();
  EXPECT_FALSE(fs::exists(data / "update" / "game.zip")) << "the used archive is removed";
  const std::string remote = support::ReadFile(fs::path(PALVRENCO_SAMPLE_SERVER_ROOT) / "bj" / "config.txt");
  const std::string greeting = "\"lua/greeting.lua\":";
  const std::string written = support::ReadFile(data / "config.txt");
  const std::size_t remoteAt = remote.find(greeting);
  ASSERT_NE(remoteAt, std::string::npos) << remote;
  EXPECT_NE(written.find(remote.substr(remoteAt, remote.find('}', remoteAt) - remoteAt)), std::string::npos)
      << "the local manifest now has the server's digest of the new file: " << written;

  auto second = Run({"--frames", "3000", "--data", data.string()}, server.base());
  ASSERT_TRUE(second.WaitForError(current, std::chrono::seconds(40))) << second.err();
  second.Signal(SIGTERM);
  EXPECT_EQ(second.Wait(), 0) << second.err();
  EXPECT_NE(second.err().find("boot: script tree current; no unpack needed"), std::string::npos) << second.err();
  EXPECT_NE(second.err().find("game: started, hello from the updated sample module"), std::string::npos);
  for (const char* absent : {"unpacking", "update: downloaded", "restarting", "from the sample package"}) {
    EXPECT_EQ(second.err().find(absent), std::string::npos) << absent << "\n" << second.err();
  }
}

// A content server that is down, answers 404, serves a damaged manifest or
// an archive that does not match its digest: one line says so and the game
// plays the version it has, within the run.
TEST_F(ClientAppTest, WithoutAUsableUpdateServerTheGamePlaysThePackagedVersion) {
  const fs::path badArchive = home / "bad-archive-root";
  fs::copy(PALVRENCO_SAMPLE_SERVER_ROOT, badArchive, fs::copy_options::recursive);
  std::string zip = support::ReadFile(badArchive / "bj" / "game.zip");
  ASSERT_FALSE(zip.empty());
  zip[zip.size() / 2] = static_cast<char>(zip[zip.size() / 2] ^ 0x5a);
  support::WriteFile(badArchive / "bj" / "game.zip", zip);
  SampleServer plain;
  SampleServer damaging({"--wrong-md5"});
  SampleServer mismatching({}, badArchive);
  ASSERT_FALSE(plain.base().empty());
  ASSERT_FALSE(damaging.base().empty());
  ASSERT_FALSE(mismatching.base().empty());
  struct Case {
    const char* what;
    std::string server;
    const char* said;
  };
  const std::vector<Case> cases = {
      {"down", kNoServer, "update: server not reachable or without a manifest; playing the current version"},
      {"404", plain.base() + "/nowhere", "update: server not reachable or without a manifest; playing the current version"},
      {"damaged", damaging.base(), "update: the server's manifest is not readable"},
      {"mismatch", mismatching.base(), "update: game.zip does not match its MD5; playing the current version"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path data = home / (std::string("data-") + c.what);
    auto client = Run({"--frames", "90", "--data", data.string()}, c.server);
    const std::optional<int> code = client.Wait(std::chrono::seconds(40));
    ASSERT_TRUE(code.has_value()) << "the run did not end";
    EXPECT_EQ(*code, 0) << client.err();
    // The failed update and the game's own timer race each other on a busy
    // machine; each must come after the start and before the end.
    for (const char* line : {c.said, "game: the timer fired"}) {
      const auto missing = MissingInOrder(client.err(), {"game: started, hello from the sample package", line,
                                                         "stopped after 90 frames"});
      EXPECT_FALSE(missing) << "missing or out of order: " << *missing << "\n" << client.err();
    }
    EXPECT_EQ(client.err().find("update: unpacked"), std::string::npos) << client.err();
    EXPECT_FALSE(fs::exists(data / "update" / "game.zip")) << "nothing damaged is kept";
  }
}

// What the sample game plays is in the WAV the client writes, at the time
// the debug log says it started, sample for sample: the music alone, then
// the tap on top of it.
TEST_F(ClientAppTest, TheSampleGamesSoundIsInTheWavItWritesWhereItPlayed) {
  const fs::path wav = home / "run.wav";
  auto client = Run({"--frames", "40", "--audio-out", wav.string(), "--log-level", "debug"});
  EXPECT_EQ(client.Wait(), 0) << client.err();
  EXPECT_NE(client.err().find("s of sound written to " + wav.string()), std::string::npos) << client.err();
  // "audio: play CLIP on OBJECT (source N), volume V, pitch P[, looping], at T s": the sample it starts at.
  auto startOf = [&](const std::string& clip) -> std::optional<std::size_t> {
    const std::string& err = client.err();
    const std::size_t line = err.find("audio: play " + clip + " on Camera (source ");
    if (line == std::string::npos) return std::nullopt;
    EXPECT_NE(err.find("volume 1, pitch 1", line), std::string::npos);
    const std::size_t at = err.find(", at ", line);
    return static_cast<std::size_t>(std::llround(std::stod(err.substr(at + 5)) * 44100));
  };
  const auto musicAt = startOf("music");
  const auto tapAt = startOf("tap");
  ASSERT_TRUE(musicAt && tapAt) << client.err();
  ASSERT_LT(*musicAt, *tapAt);

  auto decode = [](const fs::path& file) {
    const std::string bytes = support::ReadFile(file);
    auto audio = platform::AudioDecoder::Decode({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    EXPECT_TRUE(audio) << file;
    return audio ? audio->samples : std::vector<std::int16_t>{};
  };
  const auto mixed = decode(wav);
  const auto music = decode(fs::path(PALVRENCO_SAMPLE_PACKAGE) / "Resources/Sounds/music.ogg");
  const auto tap = decode(fs::path(PALVRENCO_SAMPLE_PACKAGE) / "Resources/Sounds/tap.wav");
  ASSERT_FALSE(music.empty() || tap.empty());
  ASSERT_GT(mixed.size(), *tapAt + tap.size());
  for (std::size_t n = 0; n < *musicAt; ++n) ASSERT_EQ(mixed[n], 0) << "silence before the music, at " << n;
  for (std::size_t n = *musicAt; n < *tapAt + tap.size(); ++n) {
    int expected = music[(n - *musicAt) % music.size()];
    if (n >= *tapAt) expected += tap[n - *tapAt];
    ASSERT_EQ(mixed[n], expected) << "at sample " << n;
  }

  auto nowhere = Run({"--frames", "3", "--audio-out", "/proc/self/run.wav", "--package", EmptyPackage().string()});
  EXPECT_EQ(nowhere.Wait(), 1);
  EXPECT_NE(nowhere.err().find("palvrenco: cannot write the sound to /proc/self/run.wav: "), std::string::npos)
      << nowhere.err();
}

TEST_F(ClientAppTest, ADataFolderThatTakesNoFileEndsTheRunWithAClearMessage) {
  // /proc/self exists and refuses new files, to root as well.
  auto client = Run({"--frames", "3", "--data", "/proc/self"});
  EXPECT_EQ(client.Wait(), 1);
  EXPECT_NE(client.err().find("palvrenco: cannot use the data folder /proc/self/: cannot write in '/proc/self"),
            std::string::npos)
      << client.err();
  EXPECT_EQ(client.err().find("stopped after"), std::string::npos) << "no frame ran";
}

// --data can name a folder of the user's; the first-run unpack once emptied
// whatever folder it was given.
TEST_F(ClientAppTest, ADataFolderOfTheUsersIsLeftAsItIsAndAnEarlierVersionsIsStillUsed) {
  const fs::path documents = home / "Documents";
  support::WriteFile(documents / "letter.txt", "dear");
  support::WriteFile(documents / "lua" / "mine.lua", "return 1");
  auto refused = Run({"--frames", "30", "--data", documents.string()});
  EXPECT_EQ(refused.Wait(), 0) << refused.err();
  EXPECT_NE(refused.err().find("boot failed: the data folder cannot be used: refusing to empty '" + documents.string()),
            std::string::npos)
      << refused.err();
  EXPECT_EQ(refused.err().find("game: started"), std::string::npos);
  EXPECT_EQ(support::ReadFile(documents / "letter.txt"), "dear");
  EXPECT_EQ(support::ReadFile(documents / "lua" / "mine.lua"), "return 1");
  EXPECT_EQ(std::distance(fs::recursive_directory_iterator(documents), fs::recursive_directory_iterator()), 3)
      << "nothing added either";

  // A folder an earlier version unpacked into bears no mark; holding nothing
  // but the client's own files, it is unpacked into again.
  const fs::path data = home / "game-data";
  auto first = Run({"--frames", "60", "--data", data.string()});
  EXPECT_EQ(first.Wait(), 0) << first.err();
  ASSERT_TRUE(fs::exists(data / ".palvrenco-data"));
  fs::remove(data / ".palvrenco-data");
  fs::remove(data / "lua" / "forceUnpack.lua");  // an unpack is due
  auto again = Run({"--frames", "120", "--data", data.string()});
  EXPECT_EQ(again.Wait(), 0) << again.err();
  EXPECT_NE(again.err().find("holds only the client's own files"), std::string::npos) << again.err();
  EXPECT_NE(again.err().find("game: started"), std::string::npos) << again.err();
  EXPECT_TRUE(fs::exists(data / ".palvrenco-data"));
}

}  // namespace

// The last frame of a run on the sample package, as a PNG of the screen's size.
TEST_F(ClientAppTest, ScreenshotWritesTheLastFrameAsPng) {
  const fs::path shot = home / "last.png";
  auto client = Run({"--frames", "5", "--data", (home / "shot-data").string(), "--screenshot", shot.string()});
  EXPECT_EQ(client.Wait(), 0) << client.err();
  std::ifstream in(shot, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 24u) << client.err();
  EXPECT_EQ(bytes.substr(1, 3), "PNG");
  const auto word = [&](std::size_t at) {
    return (static_cast<unsigned char>(bytes[at]) << 24) | (static_cast<unsigned char>(bytes[at + 1]) << 16) |
           (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
  };
  EXPECT_EQ(word(16), 1280u);
  EXPECT_EQ(word(20), 720u);

  auto refused = Run({"--frames", "1", "--package", EmptyPackage().string(), "--screenshot", "/proc/self/x.png"});
  EXPECT_EQ(refused.Wait(), 1);
  EXPECT_NE(refused.err().find("cannot write the screenshot /proc/self/x.png"), std::string::npos) << refused.err();
}
