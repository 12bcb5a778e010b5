#include "shell/WGTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/host/PackageInfo.h"
#include "platform/runtime/ClassRegistry.h"
#include "shell/ShellClasses.h"
#include "ShellTestSupport.h"

namespace {

const std::string kHelper(platform::AndroidHost::kHelperClass);

class WGToolsTest : public ::testing::Test {
 protected:
  void SetUp() override { WGTools::m_bundleVersion.reset(); }
  void TearDown() override { WGTools::m_bundleVersion.reset(); }

  std::size_t Asked(const std::string& method) {
    const auto& calls = sandbox.host().helperCalls();
    return static_cast<std::size_t>(
        std::count_if(calls.begin(), calls.end(), [&](const auto& call) { return call.method == method; }));
  }

  shelltest::Sandbox sandbox;
};

TEST_F(WGToolsTest, PackageAndVersionFallBackOnlyForEmptyOrMissingAnswers) {
  EXPECT_EQ(WGTools::GetVersion(), "2.5.0");  // no such method
  EXPECT_EQ(WGTools::GetPackageName(), platform::PackageInfo::BuiltIn().packageName);
  EXPECT_EQ(WGTools::GetNewId(), std::nullopt);

  sandbox.host().SetHelper(kHelper, "getVersionName", "");
  sandbox.host().SetHelper(kHelper, "getPackageName", "");
  sandbox.host().SetHelper(kHelper, "getNewId", "");
  EXPECT_EQ(WGTools::GetVersion(), "2.5.0");
  EXPECT_EQ(WGTools::GetPackageName(), platform::PackageInfo::BuiltIn().packageName);
  EXPECT_EQ(WGTools::GetNewId(), "");  // as it comes
  EXPECT_EQ(WGTools::GetCFBundleID(), "");  // no fallback

  sandbox.host().SetHelper(kHelper, "getVersionName", "3.0.7");
  sandbox.host().SetHelper(kHelper, "getPackageName", "org.example.app");
  sandbox.host().SetHelper(kHelper, "getNewId", "device-1");
  EXPECT_EQ(WGTools::GetVersion(), "3.0.7");
  EXPECT_EQ(WGTools::GetPackageName(), "org.example.app");
  EXPECT_EQ(WGTools::GetNewId(), "device-1");
  EXPECT_EQ(WGTools::GetAndroidInfo("getVersionName"), "3.0.7");
}

TEST_F(WGToolsTest, AFailingHostReachesTheCaller) {
  sandbox.host().FailHelper(kHelper, "getVersionName");
  EXPECT_THROW(WGTools::GetAndroidInfo("getVersionName"), std::runtime_error);
  EXPECT_THROW(WGTools::GetVersion(), std::runtime_error);
}

TEST_F(WGToolsTest, BundleIdAsksTheHostOnceAndKeepsWhatTheScriptsWrote) {
  sandbox.host().SetHelper(kHelper, "getPackageName", "org.example.app");
  EXPECT_EQ(WGTools::BundleID(), "org.example.app");
  sandbox.host().SetHelper(kHelper, "getPackageName", "changed");
  EXPECT_EQ(WGTools::BundleID(), "org.example.app");
  EXPECT_EQ(Asked("getPackageName"), 1u);
  EXPECT_EQ(WGTools::m_bundleVersion, "org.example.app");

  // Written the way a script writes it, through the class registry.
  RegisterShellClasses(platform::ClassRegistry::Global());
  const platform::ClassRegistry& registry = platform::ClassRegistry::Global();
  const platform::ClassInfo* tools = registry.Find("WGTools");
  ASSERT_NE(tools, nullptr);
  const platform::PropertyInfo* cache = registry.FindProperty(*tools, "m_bundleVersion", true);
  ASSERT_NE(cache, nullptr);
  cache->set(platform::Value(), platform::Value("written.by.script"));
  EXPECT_EQ(WGTools::BundleID(), "written.by.script");
  EXPECT_EQ(Asked("getPackageName"), 1u);
}

}  // namespace
