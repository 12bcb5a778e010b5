#include "net/ObjectFactory.h"

#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

#include "AmfTestSupport.h"
#include "net/ASObject.h"
#include "net/ExceptionASO.h"
#include "net/NetClasses.h"
#include "platform/runtime/ClassRegistry.h"

namespace {

using platform::Value;

TEST(ObjectFactoryTest, FindsNoClassUntilOneIsCached) {
  RegisterNetClasses(platform::ClassRegistry::Global());
  platform::ClassRegistry& registry = platform::ClassRegistry::Global();
  ObjectFactory::Reset();
  for (const char* name : {"Foo", "ASObject", "NChatMsg"}) {
    EXPECT_FALSE(ObjectFactory::Locate(std::string(name))) << name << ": even a client class";
    EXPECT_FALSE(ObjectFactory::LocateInLac(std::string(name)));
    EXPECT_TRUE(ObjectFactory::CreateInstance(registry, std::string(name)).IsNull());
  }
  EXPECT_FALSE(ObjectFactory::Locate(std::nullopt));
  EXPECT_FALSE(ObjectFactory::Locate(std::string()));

  EXPECT_FALSE(ObjectFactory::AddTypeToCache(registry, "NoSuchClass"));
  ASSERT_TRUE(ObjectFactory::AddTypeToCache(registry, "ASObject"));
  EXPECT_EQ(ObjectFactory::Locate(std::string("ASObject")), "ASObject");
  EXPECT_TRUE(ObjectFactory::ContainsType(std::string("ASObject")));
  EXPECT_TRUE(ObjectFactory::CreateInstance(registry, std::string("ASObject")).AsObject<ASObject>());
  ObjectFactory::Reset();
}

TEST(ObjectFactoryTest, AnErrorTakesItsAmf3FormWithItsRootCause) {
  const auto fromText = std::make_shared<ExceptionASO>("lost");
  EXPECT_EQ(fromText->ToString(), "{code, level, description}");
  auto plain = std::make_shared<ASObject>();
  plain->Set("code", Value("Server.Processing"));
  plain->Set("level", Value("error"));
  plain->Set("description", Value("lost"));
  EXPECT_EQ(amftest::Written(Value(fromText)), amftest::Written(Value(plain))) << "written as the anonymous object it is";

  try {
    try {
      throw std::invalid_argument("inner");
    } catch (...) {
      std::throw_with_nested(std::runtime_error("outer"));
    }
  } catch (const std::exception& error) {
    const ExceptionASO form(error);
    EXPECT_EQ(form.Get("description").AsText(), "outer");
    EXPECT_NE(form.Get("type").AsText().find("runtime_error"), std::string::npos) << form.Get("type").AsText();
    const auto root = form.Get("rootcause").AsObject<ASObject>();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->Get("description").AsText(), "inner");
    EXPECT_EQ(root->Get("type").AsText(), "std::invalid_argument");
    EXPECT_FALSE(root->ContainsKey("rootcause"));
  }
}

}  // namespace
