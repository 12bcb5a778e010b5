/*
 * Boots a GlobalGenerator against a sandboxed package and data folder and checks which way it
 * goes: straight to the script host, through unpacking data.zip, through copying the files listed
 * in files.txt, or to Failed. A test lays out files, settings and queued host replies first,
 * because boot starts inside Boot(), as soon as the component is added. Worker jobs and host
 * replies then come back while frames are stepped, and the outcome is read from the component's
 * state, the files on disk, the log and the number of GameManager objects. The onlyone slot is
 * static, so a test that boots more than once has to reset it to let a later component act.
 */
#include "shell/GlobalGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/Configs.h"
#include "core/kx.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/archive/Zip.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/Settings.h"
#include "platform/storage/Folders.h"
#include "script/KX_LuaDefine.h"
#include "shell/Base.h"
#include "ShellTestSupport.h"
#include "support/FrameDriver.h"
#include "support/ScratchDir.h"
#include "support/LogCapture.h"
#include "support/Files.h"

namespace {

namespace fs = std::filesystem;
using platform::GameObject;

// Marks copies of the built-in "GameManager" template.
class StarterStandIn : public platform::GameBehaviour {
  PLATFORM_CLASS("Tests.StarterStandIn")
};

// Fixture whose starting point is a current version stamp, a packaged archive and no script files
// in the data folder. Each test adds or removes files from there to choose the route boot takes.
class GlobalGeneratorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Resources::RegisterTemplate("Prefabs/GameManager",
                                          [](GameObject& root) { root.AddComponent<StarterStandIn>(); });
    // These values are static and outlive a test. Base::inited must start false, or the check that
    // boot sets it would prove nothing.
    kx::prefabs.clear();
    Base::inited = false;
    GameObject::Create("Camera");
    sandbox.host().SetHelper("riz.ozuzozave.dozid.UdidodidUzoz", "getVersionName", "2.5.0");
    sandbox.host().SetHelper("riz.ozuzozave.dozid.UdidodidUzoz", "getVersionCode", "7");
    platform::Settings::Current().SetString("ver_and_vercode", "2.5.0.7");
    // A packaged archive with a script tree of one entry script.
    support::WriteFile(sandbox.package().parent_path() / "tree" / "lua" / "game.lua", "return {}");
    // The tree folder lies beside the package folder, not in it. Paths inside the archive start at
    // the tree's root, so the script unpacks to lua/game.lua in the data folder, and it cannot be
    // mistaken for a loose packaged script, which boot would accept without unpacking.
    platform::Zip::Pack(sandbox.package() / "data.zip", sandbox.package().parent_path() / "tree");
  }
  // Undoes what a boot leaves in static state. DebugMode goes back to true because a boot that
  // finds its data current switches it off.
  void TearDown() override {
    kx::prefabs.clear();
    kx::SetBaseInit(nullptr);
    Base::inited = false;
    Configs::DebugMode = true;
  }

  // The new object is active, so adding the component runs boot before this returns. Files,
  // settings and replies must be in place before the call.
  std::shared_ptr<GlobalGenerator> Boot() { return GameObject::Create("Boot")->AddComponent<GlobalGenerator>(); }
  // Counts script hosts by both name and component, so an unrelated object that happens to be
  // called GameManager does not count.
  static int Managers() {
    int count = 0;
    for (const auto& object : GameObject::FindGameObjectsWithTag("Untagged")) {
      if (object->name() == "GameManager" && object->GetComponent<StarterStandIn>()) ++count;
    }
    return count;
  }
  // Worker jobs end in real time: frames go on until `done` holds (5 s at most).
  template <class F>
  void StepUntil(F done) {
    // The steady clock is not moved by changes to the system time. Running out of time is not
    // reported here: the loop just ends, so callers must check their condition again afterwards.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      driver.step();
      std::this_thread::yield();
    }
  }
  // The file whose presence tells boot that an earlier unpack or copy finished. It is written
  // last, so a boot that stops halfway leaves none and the next one starts over.
  fs::path Marker() const { return sandbox.data() / "lua" / "forceUnpack.lua"; }

  // Declared before the driver and the log, so it is built first and destroyed last, and its
  // folders and host are there for as long as frames can run.
  shelltest::Sandbox sandbox;
  support::FrameDriver driver;
  support::LogCapture log;
  // The unpack has finished: the marker is written and the archive copy gone.
  bool Unpacked() const { return fs::exists(Marker()) && !fs::exists(sandbox.data() / "data.zip"); }
};

// Entry script, marker and stamp are all in order, so the host must exist when Boot() returns,
// without a single frame. The extra file and the extra setting show that nothing was wiped on the
// way.
TEST_F(GlobalGeneratorTest, ACurrentDataFolderCreatesTheScriptHostAtOnce) {
  support::WriteFile(sandbox.data() / "lua" / "game.lua", "return {}");
  // Ten zero bytes is the same content boot itself writes as the marker.
  support::WriteFile(Marker(), std::string(10, '\0'));
  support::WriteFile(sandbox.data() / "kept.txt", "mine");
  platform::Settings::Current().SetInt("other", 3);
  auto boot = Boot();
  EXPECT_EQ(Managers(), 1);
  EXPECT_TRUE(log.Has("InitGameMangager-->GameManager"));
  EXPECT_TRUE(log.Contains("no unpack needed"));
  EXPECT_TRUE(fs::exists(sandbox.data() / "kept.txt"));
  EXPECT_TRUE(platform::Settings::Current().HasKey("other"));
  EXPECT_FALSE(Configs::DebugMode);
  EXPECT_TRUE(Base::inited);  // through kx.GetForceUnpack

  boot->InitGameMangager();  // one exists already
  EXPECT_EQ(Managers(), 1);
}

// The data folder holds the marker but no entry script. A script in the package's own lua folder
// is enough to skip the unpack.
TEST_F(GlobalGeneratorTest, TheEntryScriptMayComeFromThePackagedFolder) {
  support::WriteFile(sandbox.package() / "lua" / "game.lua", "return {}");
  support::WriteFile(Marker(), std::string(10, '\0'));
  Boot();
  EXPECT_EQ(Managers(), 1);
}

// Each row breaks exactly one of the conditions for skipping the unpack and leaves the others in
// order, so a failing row points at the check that was lost.
TEST_F(GlobalGeneratorTest, AMissingScriptOrMarkerOrAStaleStampUnpacks) {
  struct Row {
    const char* what;
    bool entry;
    const char* stamp;
    bool marker;
  };
  for (const Row& row : {Row{"no entry script", false, "2.5.0.7", true}, Row{"empty stamp", true, "", true},
                         Row{"other stamp", true, "2.4.0.6", true}, Row{"no marker", true, "2.5.0.7", false}}) {
    SCOPED_TRACE(row.what);
    fs::remove_all(sandbox.data());
    fs::create_directories(sandbox.data());
    // Without the mark, stale.txt would make this look like a folder of the user's, and boot would
    // refuse to empty it instead of unpacking.
    platform::Folders::MarkFolder(sandbox.data());  // a data folder of the client's
    if (row.entry) support::WriteFile(sandbox.data() / "lua" / "game.lua", "return {}");
    if (row.marker) support::WriteFile(Marker(), std::string(10, '\0'));
    support::WriteFile(sandbox.data() / "stale.txt", "old");
    platform::Settings::Current().SetString("ver_and_vercode", row.stamp);
    platform::Settings::Current().SetInt("other", 3);
    // The component of the row before holds the slot. Without the reset the new one would stay
    // Idle and the row would test nothing.
    GlobalGenerator::onlyone.reset();
    auto boot = Boot();
    EXPECT_NE(boot->state(), GlobalGenerator::State::HostReady);
    // Wiped before the worker starts, so this holds whether or not it is done.
    EXPECT_FALSE(fs::exists(sandbox.data() / "stale.txt"));
    EXPECT_FALSE(platform::Settings::Current().HasKey("other"));  // settings wiped with the tree
    EXPECT_FALSE(platform::Settings::Current().HasKey("ver_and_vercode"));
    StepUntil([&] { return Unpacked(); });
    EXPECT_TRUE(Unpacked());
    EXPECT_EQ(support::ReadFile(sandbox.data() / "lua" / "game.lua"), "return {}");
  }
  // One more frame, because an unpack that reports back during boot itself gets its host a frame
  // later than usual.
  driver.step();
  EXPECT_EQ(Managers(), 1);  // later boots found the first host
}

// Follows the whole archive route with a real worker. The order matters: archive copied into the
// data folder, unzipped, copy deleted, marker written, and the host made at the end of a frame.
TEST_F(GlobalGeneratorTest, TheFinishedUnpackDeletesTheArchiveWritesTheMarkerAndStartsTheHostByTheFramesEnd) {
  auto boot = Boot();  // nothing in the data folder
  // The archive copy is in place while the worker unzips.
  EXPECT_TRUE(fs::exists(sandbox.data() / "data.zip") || Unpacked());
  StepUntil([&] { return Unpacked(); });
  // Stops the test here if the wait ran out, since the checks below mean nothing before the unpack
  // is done.
  ASSERT_TRUE(Unpacked());
  EXPECT_EQ(platform::ReadWholeFile(Marker()), std::string(10, '\0'));
  EXPECT_TRUE(fs::exists(sandbox.data() / "lua" / "game.lua"));
  // The host is made at the end of the frame in which the unpack reported
  // back (one frame later only when it reported back during boot itself).
  if (Managers() == 0) driver.step();
  EXPECT_EQ(Managers(), 1);
  EXPECT_EQ(boot->state(), GlobalGenerator::State::HostReady);
}

TEST_F(GlobalGeneratorTest, TheUnpackReportDeletesTheArchiveAtOnceAndMakesTheHostAtThatFramesEnd) {
  // Nothing packaged: boot stops, and the report is then given by hand, so
  // the frame is known exactly.
  fs::remove(sandbox.package() / "data.zip");
  auto boot = Boot();
  // With neither data.zip nor files.txt in the package there is nothing to unpack or copy, so boot
  // ends in Failed and no worker can interfere with the report given below.
  StepUntil([&] { return boot->state() == GlobalGenerator::State::Failed; });
  ASSERT_EQ(boot->state(), GlobalGenerator::State::Failed);
  const fs::path archive = sandbox.data() / "data.zip";
  support::WriteFile(archive, "unpacked");
  // The report takes the archive's path. It deletes that file and writes the marker within the
  // call, but leaves the host to the end of the frame, hence zero managers before the step and one
  // after it.
  boot->callback(archive.string());
  EXPECT_FALSE(fs::exists(archive));
  EXPECT_EQ(platform::ReadWholeFile(Marker()), std::string(10, '\0'));
  EXPECT_EQ(Managers(), 0);
  driver.step();
  EXPECT_EQ(Managers(), 1);
  EXPECT_EQ(boot->state(), GlobalGenerator::State::HostReady);

  // A second report makes no second host.
  support::WriteFile(archive, "again");
  boot->callback(archive.string());
  // Two frames, so that a host put off to a later frame would have appeared before the count.
  driver.steps(2);
  EXPECT_FALSE(fs::exists(archive));
  EXPECT_EQ(Managers(), 1);
}

// A failed unpack must not leave a marker, or the next start would take the half-filled folder for
// a finished one and skip the unpack.
TEST_F(GlobalGeneratorTest, ADamagedArchiveStopsBootWithoutAMarker) {
  support::WriteFile(sandbox.package() / "data.zip", "not a zip");
  auto boot = Boot();
  // Waits for the state to leave Unzipping rather than for Failed, so a wrong end state shows up
  // at once in the check below instead of after the full five seconds.
  StepUntil([&] { return !(boot->state() == GlobalGenerator::State::Unzipping); });
  EXPECT_EQ(boot->state(), GlobalGenerator::State::Failed);
  EXPECT_FALSE(fs::exists(Marker()));
  EXPECT_EQ(Managers(), 0);
  EXPECT_TRUE(log.Contains("boot failed: the archive did not unpack"));
}

TEST_F(GlobalGeneratorTest, WithoutAnArchiveTheListedFilesAreCopiedAndTheSettingsKept) {
  fs::remove(sandbox.package() / "data.zip");
  // The path is the part of a line before the first bar: "lua/game.lua|abc|12" copies
  // lua/game.lua. A line without bars, such as "config.txt", is a path as a whole.
  support::WriteFile(sandbox.package() / "files.txt", "lua/game.lua|abc|12\nconfig.txt\n");
  support::WriteFile(sandbox.package() / "lua" / "game.lua", "return {}");
  support::WriteFile(sandbox.package() / "config.txt", "x=1");
  platform::Settings::Current().SetInt("other", 3);
  auto boot = Boot();
  StepUntil([&] { return !(Managers() == 0); });
  EXPECT_EQ(Managers(), 1);
  EXPECT_EQ(platform::ReadWholeFile(sandbox.data() / "config.txt"), "x=1");
  EXPECT_TRUE(fs::exists(sandbox.data() / "files.txt"));
  EXPECT_TRUE(fs::exists(Marker()));
  // Unlike the archive route, which clears the settings along with the data folder, the copy route
  // leaves them alone.
  EXPECT_TRUE(platform::Settings::Current().HasKey("other"));
}

TEST_F(GlobalGeneratorTest, ACopyListLineOutsideTheDataFolderFailsTheCopy) {
  fs::remove(sandbox.package() / "data.zip");
  // Joined to the data folder, this path would land in its parent, which is where the check below
  // looks for it.
  support::WriteFile(sandbox.package() / "files.txt", "../escape.txt\n");
  auto boot = Boot();
  StepUntil([&] { return !(boot->state() == GlobalGenerator::State::Copying); });
  EXPECT_EQ(boot->state(), GlobalGenerator::State::Failed);
  EXPECT_FALSE(fs::exists(sandbox.data().parent_path() / "escape.txt"));
  EXPECT_FALSE(fs::exists(Marker()));
}

// The second component finds the slot taken and stays Idle. The two extra frames give it time to
// make a second host, if it were going to.
TEST_F(GlobalGeneratorTest, OnlyTheFirstBootComponentActs) {
  auto first = Boot();
  auto second = Boot();
  EXPECT_EQ(second->state(), GlobalGenerator::State::Idle);
  StepUntil([&] { return Managers() == 1; });
  driver.steps(2);
  EXPECT_EQ(Managers(), 1);
  EXPECT_EQ(GlobalGenerator::onlyone.lock(), first);
}

TEST_F(GlobalGeneratorTest, APermissionRefusalStopsAndGrantedRetries) {
  // A data folder that cannot be re-created: its parent is a file.
  const fs::path blocked = sandbox.package().parent_path() / "blocker";
  support::WriteFile(blocked, "x");
  platform::Folders::SetDataPath(blocked / "data");
  // Queues the host's answer to command 201, the storage permission request. The answer arrives
  // while frames are stepped, so boot is still waiting when Boot() returns.
  sandbox.host().ReplyTo(201, "denied");
  auto boot = Boot();
  EXPECT_EQ(boot->state(), GlobalGenerator::State::WaitingForPermission);
  driver.steps(2);
  EXPECT_EQ(boot->state(), GlobalGenerator::State::Failed);

  // With the blocking file gone the folder can be created, so the retry started by "granted" gets
  // through to the unpack. The data path still points at blocked / "data", where the script is
  // expected.
  fs::remove(blocked);
  sandbox.host().ReplyTo(201, "granted");
  boot->android_callbacks("granted");
  StepUntil([&] { return Managers() == 1; });
  EXPECT_EQ(Managers(), 1);
  EXPECT_TRUE(fs::exists(blocked / "data" / "lua" / "game.lua"));
}

// A flag can point the data folder at a folder of the user's; the first-run
// unpack once emptied it. Each row: what the folder holds (none bears the
// client's mark), and whether boot may empty it.
TEST_F(GlobalGeneratorTest, OnlyAFolderOfTheClientsOwnIsEmptied) {
  struct Row {
    const char* what;
    std::vector<std::pair<const char*, const char*>> files;
    bool link;
    bool emptied;
  };
  // An unmarked folder may be emptied when it is empty or holds nothing but files an earlier
  // client put there. One foreign file, even inside lua, or one link is enough to forbid it:
  // lua/mine.lua turns the allowed third row into the refused fourth.
  const Row rows[] = {
      {"a folder of the user's", {{"notes.txt", "mine"}, {"photos/a.jpg", "jpeg"}}, false, false},
      {"an empty folder", {}, false, true},
      {"an earlier version's tree", {{"lua/game.lua", "old"}, {"lua/forceUnpack.lua", "x"}, {"files.txt", ""}}, false,
       true},
      {"an earlier version's tree and a file of the user's",
       {{"lua/game.lua", "old"}, {"lua/forceUnpack.lua", "x"}, {"lua/mine.lua", "mine"}}, false, false},
      {"an earlier version's tree and a link", {{"lua/game.lua", "old"}}, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    fs::remove_all(sandbox.data());
    fs::create_directories(sandbox.data());
    for (const auto& [name, text] : row.files) support::WriteFile(sandbox.data() / name, text);
    if (row.link) fs::create_symlink(sandbox.package(), sandbox.data() / "link");
    platform::Settings::Current().SetString("ver_and_vercode", "2.4.0.6");  // an update: unpack
    platform::Settings::Current().SetInt("other", 3);
    GlobalGenerator::onlyone.reset();
    // Hosts made by earlier rows would still be counted, and the refused rows expect none.
    for (const auto& object : GameObject::FindGameObjectsWithTag("Untagged")) {
      if (object->name() == "GameManager") platform::Object::DestroyImmediate(object.get());
    }
    const std::size_t asked = sandbox.host().activityCalls().size();
    auto boot = Boot();
    if (row.emptied) {
      StepUntil([&] { return Unpacked(); });
      EXPECT_TRUE(Unpacked());
      // The refilled folder now bears the mark, so a later update can empty it without judging its
      // contents again.
      EXPECT_TRUE(platform::Folders::IsMarked(sandbox.data()));
      // The archive holds no files.txt, so the one from the earlier version's tree can be gone
      // only because the folder was emptied.
      EXPECT_FALSE(fs::exists(sandbox.data() / "files.txt"));
      continue;
    }
    driver.steps(3);
    EXPECT_EQ(boot->state(), GlobalGenerator::State::Failed);
    EXPECT_TRUE(log.Contains("boot failed: the data folder cannot be used: refusing to empty"));
    EXPECT_EQ(sandbox.host().activityCalls().size(), asked) << "no permission helps here: none is asked for";
    for (const auto& [name, text] : row.files) EXPECT_EQ(support::ReadFile(sandbox.data() / name), text) << name;
    // is_symlink looks at the link itself and does not follow it, so this shows that the link was
    // left in place.
    EXPECT_EQ(row.link, fs::is_symlink(sandbox.data() / "link"));
    EXPECT_FALSE(platform::Folders::IsMarked(sandbox.data()));
    EXPECT_TRUE(platform::Settings::Current().HasKey("other")) << "the settings are kept too";
    EXPECT_EQ(Managers(), 0);
  }
}

// A folder step that fails whatever the host answers: command 201 was once
// sent again after every "granted", for as long as the client ran.
TEST_F(GlobalGeneratorTest, BootAsksForThePermissionOnceAndThenStops) {
  // More answers than the 30 frames stepped below, so a boot that kept asking would keep being
  // answered and the count would show it.
  for (int i = 0; i < 40; ++i) sandbox.host().ReplyTo(201, "granted");
  auto asked = [this] {
    return std::count_if(sandbox.host().activityCalls().begin(), sandbox.host().activityCalls().end(),
                         [](const auto& call) { return call.command == 201; });
  };
  // A data folder whose parent is a file: it can never be made.
  const fs::path blocked = sandbox.package().parent_path() / "blocker";
  support::WriteFile(blocked, "x");
  platform::Folders::SetDataPath(blocked / "data");
  auto boot = Boot();
  driver.steps(30);
  EXPECT_EQ(boot->state(), GlobalGenerator::State::Failed);
  EXPECT_EQ(asked(), 1) << "asked once; the retry after \"granted\" failed the same way and ended boot";
  EXPECT_TRUE(log.Contains("boot failed: cannot prepare the data folder, even with the storage permission granted"));

  // A top-level folder is never the client's to empty: boot stops at once.
  GlobalGenerator::onlyone.reset();
  // Refused because of where it lies, before any permission is asked for, so the count of 201
  // commands stays at one.
  platform::Folders::SetDataPath("/palvrenco-not-a-data-folder");
  auto second = Boot();
  driver.steps(5);
  EXPECT_EQ(second->state(), GlobalGenerator::State::Failed);
  EXPECT_EQ(asked(), 1);
  EXPECT_TRUE(log.Contains("refusing to delete '/palvrenco-not-a-data-folder'"));
}

TEST_F(GlobalGeneratorTest, BootAsksTheScriptHostsPathRuleForItsOwnEntryScript) {
  // Boot overwrites this static with the component's own value, so it is saved here and put back
  // at the end. The checks between are EXPECTs, which do not leave the test early.
  const std::string mainLua = KX_LuaDefine::mainLua;
  support::WriteFile(sandbox.data() / "lua" / "boot" / "entry.lua", "return {}");
  support::WriteFile(Marker(), std::string(10, '\0'));
  auto object = GameObject::Create("Boot");
  // On an inactive object the component does not boot when added. That leaves time to set mainLua,
  // and activating the object then starts boot with it.
  object->SetActive(false);
  auto boot = object->AddComponent<GlobalGenerator>();
  boot->mainLua = "boot.entry";
  object->SetActive(true);
  EXPECT_EQ(KX_LuaDefine::mainLua, "boot.entry");
  // The dotted script name becomes a path under lua: "boot.entry" is looked up as
  // lua/boot/entry.lua.
  EXPECT_TRUE(log.Has("getLuaPath:::::" + platform::Folders::DataPathText() + "lua/boot/entry.lua"));
  EXPECT_TRUE(log.Has("getLuaPath:::::" + Marker().string()));
  EXPECT_EQ(Managers(), 1);
  KX_LuaDefine::mainLua = mainLua;
}

TEST(GlobalGeneratorFiles, GetSubFilesListsSubFoldersFirstThenFiles) {
  support::ScratchDir scratch;
  const fs::path root = scratch.path();
  for (const char* file : {"b.txt", "a/x.txt", "c/d/e.txt", "c/f.txt"}) support::WriteFile(root / file, "");
  std::vector<std::string> files;
  GlobalGenerator::getSubFiles(root.string(), files, 1);
  EXPECT_EQ(files, (std::vector<std::string>{(root / "a/x.txt").string(), (root / "c/d/e.txt").string(),
                                             (root / "c/f.txt").string(), (root / "b.txt").string()}));
  files.clear();
  // Mode 2 adds the given path as it stands, without needing it to exist, and mode 3 adds nothing,
  // so "any" is the one entry.
  GlobalGenerator::getSubFiles("any", files, 2);
  GlobalGenerator::getSubFiles(root.string(), files, 3);
  EXPECT_EQ(files, std::vector<std::string>{"any"});
}

}  // namespace
