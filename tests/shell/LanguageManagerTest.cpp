/*
 * Checks the static handler list behind LanguageManager: setting a language stores it and runs the
 * handlers in the order they were added. Handlers write their names to a journal, so one
 * comparison shows which ran, how often and in what order.
 */
#include "shell/LanguageManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A receiver whose member function makes handlers that compare equal.
struct Listener {
  std::vector<std::string>* journal;
  std::string name;
  void LangChange() { journal->push_back(name); }
};

class LanguageManagerTest : public ::testing::Test {
 protected:
  // The list is static, and its handlers point into the fixture. Clearing it before and after
  // keeps one test's handlers from running in another, after their journal is gone.
  void SetUp() override { LanguageManager::langHandler.handler.Clear(); }
  void TearDown() override { LanguageManager::langHandler.handler.Clear(); }

  // Builds a new handler on each call. Two made for the same listener still compare equal, which
  // is what removal relies on.
  LangHandler::LangChangeHandler Handler(const std::shared_ptr<Listener>& listener) {
    return LangHandler::LangChangeHandler::Bind(listener, &Listener::LangChange);
  }

  std::vector<std::string> journal;
  std::shared_ptr<Listener> a = std::make_shared<Listener>(Listener{&journal, "a"});
  std::shared_ptr<Listener> b = std::make_shared<Listener>(Listener{&journal, "b"});
};

TEST_F(LanguageManagerTest, SetLanguageRunsEveryHandlerInOrderAddedTwiceRunsTwice) {
  LanguageManager::AddHandler(Handler(a));
  LanguageManager::AddHandler(Handler(b));
  LanguageManager::AddHandler(Handler(a));
  LanguageManager::SetLanguage("zh_CN");
  EXPECT_EQ(journal, (std::vector<std::string>{"a", "b", "a"}));
  EXPECT_EQ(LanguageManager::CurrentLanguage(), "zh_CN");
}

TEST_F(LanguageManagerTest, RemoveHandlerTakesTheLastEqualEntryAndIgnoresAbsentOnes) {
  LanguageManager::AddHandler(Handler(a));
  LanguageManager::AddHandler(Handler(b));
  LanguageManager::AddHandler(Handler(a));
  // From a, b, a the last a goes, leaving a, b. Taking the first one instead would leave b, a.
  LanguageManager::RemoveHandler(Handler(a));  // a handler made again, equal by receiver and function
  LanguageManager::SetLanguage("en_US");
  EXPECT_EQ(journal, (std::vector<std::string>{"a", "b"}));

  journal.clear();
  auto stranger = std::make_shared<Listener>(Listener{&journal, "c"});
  LanguageManager::RemoveHandler(Handler(stranger));
  // Removing an empty handler is accepted and changes nothing.
  LanguageManager::RemoveHandler(nullptr);
  LanguageManager::SetLanguage("en_US");
  EXPECT_EQ(journal, (std::vector<std::string>{"a", "b"}));
}

TEST_F(LanguageManagerTest, SetLanguageWithNoHandlersOnlyChangesTheLanguage) {
  LanguageManager::SetLanguage("zh_TW");
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(LanguageManager::CurrentLanguage(), "zh_TW");
}

// Removal during a call takes effect from the next one. The first SetLanguage gives "remover",
// "b"; the second gives just "remover".
TEST_F(LanguageManagerTest, AHandlerRemovedDuringTheCallStillRunsThisTime) {
  LanguageManager::AddHandler(LangHandler::LangChangeHandler([this] {
    journal.push_back("remover");
    LanguageManager::RemoveHandler(Handler(b));
  }));
  LanguageManager::AddHandler(Handler(b));
  LanguageManager::SetLanguage("en_US");
  LanguageManager::SetLanguage("en_US");
  EXPECT_EQ(journal, (std::vector<std::string>{"remover", "b", "remover"}));
}

}  // namespace
