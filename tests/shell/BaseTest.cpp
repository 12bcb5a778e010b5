#include "shell/Base.h"

#include <gtest/gtest.h>

#include <string>

#include "core/Configs.h"
#include "platform/engine/GameObject.h"
#include "platform/host/PackageInfo.h"
#include "ShellTestSupport.h"
#include "support/FrameDriver.h"

namespace {

using platform::AndroidHost;

class BaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Base::inited = false;
    Base::IOS_IPAD = Base::IOS_IPHONE = Base::PC = false;
    savedVersion_ = Configs::version;
    driver.engine().RegisterScene("Login", [] { platform::GameObject::Create("login root"); });
  }
  void TearDown() override {
    Base::inited = false;
    Configs::version = savedVersion_;
    Configs::devicetype.reset();
    Configs::bundleid.reset();
    Configs::downloadURL.reset();
  }
  void WithCamera() { platform::GameObject::Create("Camera"); }

  shelltest::Sandbox sandbox;
  support::FrameDriver driver;

 private:
  std::string savedVersion_;
};

TEST_F(BaseTest, DeviceFlagsFollowTheLowerCasedModel) {
  struct Case {
    const char* model;
    bool ipad, iphone;
  };
  for (const Case& c : {Case{"iPad8,1", true, false}, Case{"IPHONE 12", false, true},
                        Case{"iPhone on an iPad stand", true, false}, Case{"Pixel 7", false, false}}) {
    Base::inited = false;
    Base::IOS_IPAD = Base::IOS_IPHONE = false;
    Base::PC = true;
    sandbox.host().SetDeviceModel(c.model);
    Base::init();
    EXPECT_EQ(Base::IOS_IPAD, c.ipad) << c.model;
    EXPECT_EQ(Base::IOS_IPHONE, c.iphone) << c.model;
    EXPECT_EQ(Base::PC, !c.ipad && !c.iphone) << c.model;  // kept unless an iOS model says otherwise
  }
}

TEST_F(BaseTest, RunsOncePerProcess) {
  WithCamera();
  sandbox.host().SetDeviceModel("Pixel 7");
  Base::init();
  EXPECT_TRUE(Base::inited);
  Base::PC = true;
  sandbox.host().SetDeviceModel("iPad");
  Configs::devicetype = "changed by a script";
  Base::init();
  EXPECT_TRUE(Base::PC);
  EXPECT_FALSE(Base::IOS_IPAD);
  EXPECT_EQ(Configs::devicetype, "changed by a script");
}

TEST_F(BaseTest, FillsTheStartUpConfigurationFromTheInstalledPackage) {
  WithCamera();
  const std::string helper(AndroidHost::kHelperClass);
  sandbox.host().SetHelper(helper, "getPackageName", "org.example.app");
  sandbox.host().SetHelper(helper, "getVersionName", "3.2.1");
  Base::init();
  EXPECT_EQ(Configs::devicetype, "android");
  EXPECT_EQ(Configs::bundleid, "org.example.app");
  EXPECT_EQ(Configs::version, "3.2.1");
  EXPECT_EQ(Configs::downloadURL, Configs::HttpServerUrl + "/mobile/download/android.php");
}

TEST_F(BaseTest, AHostThatSaysNothingGivesTheBuiltInPackage) {
  WithCamera();
  sandbox.host().SetHelper(std::string(AndroidHost::kHelperClass), "getVersionName", "");
  Base::init();
  EXPECT_EQ(Configs::bundleid, platform::PackageInfo::BuiltIn().packageName);
  EXPECT_EQ(Configs::version, "2.5.0");
}

TEST_F(BaseTest, AFailingHostGetterFallsBackInsteadOfStoppingTheStart) {
  const std::string helper(AndroidHost::kHelperClass);
  sandbox.host().FailHelper(helper, "getPackageName");
  sandbox.host().FailHelper(helper, "getVersionName");
  EXPECT_NO_THROW(Base::init());
  EXPECT_EQ(Configs::bundleid, platform::PackageInfo::BuiltIn().packageName);
  EXPECT_EQ(Configs::version, "2.5.0");
  EXPECT_EQ(Configs::devicetype, "android");
  driver.step();
  EXPECT_EQ(driver.engine().activeScene(), "Login");  // the rest of init still ran
}

TEST_F(BaseTest, WithoutACameraTheLoginSceneIsLoaded) {
  Base::init();
  driver.step();
  EXPECT_EQ(driver.engine().activeScene(), "Login");
  EXPECT_NE(platform::GameObject::Find("login root"), nullptr);
}

TEST_F(BaseTest, WithACameraNoSceneIsLoaded) {
  WithCamera();
  platform::GameObject::Create("Base")->AddComponent<Base>();  // a Base component runs init
  EXPECT_TRUE(Base::inited);
  driver.step();
  EXPECT_EQ(driver.engine().activeScene(), "");
}

}  // namespace
