// Property binding: records copied onto other objects by member name, once or
// on every change, with dead targets unbound and failed copies logged.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Binding.h"
#include "core/CoreClasses.h"
#include "core/DataPropertyBinding.h"
#include "core/DependencyObject.h"
#include "core/ObjectUtils.h"
#include "platform/engine/ComponentClass.h"
#include "platform/engine/GameObject.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/OverloadRule.h"
#include "platform/runtime/ValueJson.h"
#include "support/FrameDriver.h"
#include "support/LogCapture.h"

namespace {

using platform::GameObject;
using platform::Value;
using platform::ValueDict;
using zu::framework::data::DependencyObject;
using zu::framework::data::binding::Binding;
using zu::framework::data::binding::BindingMode;
using zu::framework::data::binding::DataPropertyBinding;
using zu::framework::utils::ObjectUtils;

// A badge record as the hall declares its records: typed properties over the table.
class Badges : public DependencyObject {
  PLATFORM_CLASS("Test.Badges")

 public:
  // A key that was never set reads as 0, which is why a fresh record bound to a panel writes 0
  // over the panel's -1.
  std::int32_t Get(const char* key) const { return static_cast<std::int32_t>(GET(key, 0).AsInt()); }
};

// A badge panel: setter properties that count their writes, and plain fields.
class BadgePanel : public platform::Behaviour {
  PLATFORM_CLASS("Test.BadgePanel")

 public:
  // prop, email, level and small start at -1, which an empty record cannot supply: -1 left in
  // place means no write, 0 means the record's default was copied.
  std::int32_t prop = -1;
  std::int32_t email = -1;
  // Counts calls of the two setters, even ones that store the value already there. Writes to the
  // plain fields below leave it alone.
  int writes = 0;
  std::int32_t level = -1;
  std::int16_t small = -1;
  bool flag = false;
  float ratio = 0;
  std::string title = "unset";
  std::int32_t fixed = 7;

  std::int32_t GetProp() const { return prop; }
  void SetProp(std::int32_t v) {
    prop = v;
    ++writes;
  }
  std::int32_t GetEmail() const { return email; }
  void SetEmail(std::int32_t v) {
    email = v;
    ++writes;
  }
};

ValueDict Map(std::initializer_list<std::pair<const char*, const char*>> entries) {
  ValueDict map;
  for (const auto& [from, to] : entries) map.Set(from, Value(to));
  return map;
}

// The right-hand names are those the panel's properties are registered under, so they lead to prop
// and email. Two entries mean two setter calls on a full copy.
ValueDict BadgeMap() { return Map({{"propPointNum", "SetPropPoint"}, {"emailAllPointNum", "SetEmailPoint"}}); }

class BindingTest : public ::testing::Test {
 protected:
  // Runs once for the suite, as the registrations go to the global registry. The core classes come
  // first because Badges names DependencyObject as its base.
  static void SetUpTestSuite() {
    auto& registry = platform::ClassRegistry::Global();
    RegisterCoreClasses(registry);
    platform::ClassBuilder<Badges> badges;
    badges.Base("zu.framework.data.DependencyObject").Constructor<>();
    for (const char* name : {"propPointNum", "emailAllPointNum", "activePointNum"}) {
      const std::string key = name;
      // Getter and setter go to the record's table by key. The setter uses SET, so a value copied
      // onto a Badges record raises a change notice like a direct one, which lets bindings chain
      // and form rings. The key is captured as a copy, since both lambdas outlive the loop.
      badges.Property(
          name, [key](const Badges& self) { return self.Get(key.c_str()); },
          [key](Badges& self, std::int32_t v) { self.SET(key, v); });
    }
    // A setter that never stores what it is given: a ring through it never
    // settles by itself.
    badges.Property(
        "bumped", [](const Badges& self) { return self.Get("bumped"); },
        [](Badges& self, std::int32_t v) { self.SET("bumped", v + 1); });
    badges.Property(
        "caption", [](const Badges& self) { return self.GET("caption", "").ToString(); },
        [](Badges& self, const std::string& v) { self.SET("caption", v); });
    badges.Register(registry);
    // Properties are registered before fields here, yet the default map lists the fields first.
    // SetPropPoint and SetEmailPoint each name a getter and setter pair, not a method.
    platform::ComponentClass<BadgePanel>()
        .Property("SetPropPoint", &BadgePanel::GetProp, &BadgePanel::SetProp)
        .Property("SetEmailPoint", &BadgePanel::GetEmail, &BadgePanel::SetEmail)
        .Field("level", &BadgePanel::level)
        .Field("small", &BadgePanel::small)
        .Field("flag", &BadgePanel::flag)
        .Field("ratio", &BadgePanel::ratio)
        .Field("title", &BadgePanel::title)
        .ReadOnlyField("fixed", &BadgePanel::fixed)
        .Register(registry);
  }

  // Bindings are kept in static state shared by the tests. Clearing before a test drops what
  // others left; clearing after it happens while record and panel still exist, as the fixture's
  // members are destroyed later.
  void SetUp() override { Binding::clear(); }
  void TearDown() override { Binding::clear(); }

  // init comes first so that methods() has an entry to take. The cast is unchecked: it relies on
  // DataPropertyBinding being the first method in the list.
  static DataPropertyBinding& Method() {
    Binding::init();
    return static_cast<DataPropertyBinding&>(*Binding::methods().front());
  }
  std::vector<std::string> CopyErrors() const {
    std::vector<std::string> out;
    for (const auto& line : log.lines()) {
      if (line.text.rfind("Copy Error:", 0) == 0) {
        EXPECT_EQ(line.level, platform::LogLevel::Error);
        out.push_back(line.text);
      }
    }
    return out;
  }

  // Members are built from top to bottom and destroyed in reverse, so the frame driver and the log
  // capture exist before the game object and outlast it. panel comes last because it is added to
  // object.
  support::FrameDriver driver;
  support::LogCapture log;
  std::shared_ptr<Badges> record = std::make_shared<Badges>();
  std::shared_ptr<GameObject> object = GameObject::Create("menu");
  std::shared_ptr<BadgePanel> panel = object->AddComponent<BadgePanel>();
};

TEST_F(BindingTest, OneWayCopiesAtOnceAndAgainInsideEveryMappedChange) {
  record->SET("propPointNum", 2);
  EXPECT_TRUE(Binding::bind(record, panel, BadgeMap(), BindingMode::ONE_WAY));
  EXPECT_EQ(panel->prop, 2);
  EXPECT_EQ(panel->email, 0);  // the record's default
  // Two map entries, two setter calls. A later change copies just its own entry, so the next SET
  // brings the count to 3 and not 4.
  EXPECT_EQ(panel->writes, 2);

  // The copy happens inside SET, before later listeners hear of the change.
  int seenByLaterListener = -1;
  zu::framework::data::EventCallback later([&](const auto&) { seenByLaterListener = panel->prop; });
  // Added after the bind, so it is called after the binding's own listener. Reading 3 in it shows
  // that the panel was already written.
  record->addEventListener("later", later);
  record->SET("propPointNum", 3);
  EXPECT_EQ(seenByLaterListener, 3);
  EXPECT_EQ(panel->writes, 3);

  // An unmapped property copies nothing.
  record->SET("activePointNum", 9);
  EXPECT_EQ(panel->writes, 3);
  record->SET("emailAllPointNum", 4);
  EXPECT_EQ(panel->email, 4);
  EXPECT_TRUE(CopyErrors().empty());
}

TEST_F(BindingTest, OneTimeCopiesTheCurrentValuesAndIsNotKept) {
  record->SET("propPointNum", 5);
  // The result tells whether a new binding is kept, not whether values were copied: here it is
  // false and prop still becomes 5.
  EXPECT_FALSE(Binding::bind(record, panel, BadgeMap(), BindingMode::ONE_TIME));
  EXPECT_EQ(panel->prop, 5);
  EXPECT_TRUE(record->listeners.empty());
  EXPECT_TRUE(Method().list.empty());
  record->SET("propPointNum", 6);
  EXPECT_EQ(panel->prop, 5);
}

TEST_F(BindingTest, ASecondBindingOfThePairCopiesWithItsMapButTheFirstMapStays) {
  // The first map lacks emailAllPointNum, so the SET below leaves the panel's email at -1, and the
  // 8 seen later can come only from the second bind.
  ASSERT_TRUE(Binding::bind(record, panel, Map({{"propPointNum", "SetPropPoint"}}), BindingMode::ONE_WAY));
  record->SET("emailAllPointNum", 8);
  EXPECT_FALSE(Binding::bind(record, panel, Map({{"emailAllPointNum", "SetEmailPoint"}}), BindingMode::ONE_WAY));
  EXPECT_EQ(panel->email, 8);  // copied once with the new map
  ASSERT_EQ(Method().list.size(), 1u);
  EXPECT_EQ(record->listeners.size(), 1u);

  record->SET("emailAllPointNum", 9);
  EXPECT_EQ(panel->email, 8);
  record->SET("propPointNum", 1);
  EXPECT_EQ(panel->prop, 1);
}

TEST_F(BindingTest, ADeadOrDisabledTargetIsUnboundInsteadOfWritten) {
  struct Case {
    const char* name;
    void (*kill)(GameObject&, BadgePanel&);
  };
  const Case cases[] = {
      {"disabled", [](GameObject&, BadgePanel& p) { p.SetEnabled(false); }},
      {"destroyed", [](GameObject&, BadgePanel& p) { platform::Object::DestroyImmediate(&p); }},
      {"object destroyed", [](GameObject& o, BadgePanel&) { platform::Object::DestroyImmediate(&o); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case gets its own record and object, so a target killed in one has no part in the
    // next. The shared pointers keep the C++ objects alive after DestroyImmediate, so
    // target->writes can still be read.
    auto source = std::make_shared<Badges>();
    auto go = GameObject::Create("row");
    auto target = go->AddComponent<BadgePanel>();
    ASSERT_TRUE(Binding::bind(source, target, BadgeMap(), BindingMode::ONE_WAY));
    const int writes = target->writes;
    c.kill(*go, *target);
    // A change of the source is what would cause the write. After it the count is still that of
    // the bind, and both the binding and the record's listener are gone.
    source->SET("propPointNum", 3);
    EXPECT_EQ(target->writes, writes);
    EXPECT_TRUE(Method().list.empty());
    EXPECT_TRUE(source->listeners.empty());
    // Switching it back on does not bring the binding back.
    target->SetEnabled(true);
    source->SET("propPointNum", 4);
    EXPECT_EQ(target->writes, writes);
  }
  EXPECT_TRUE(CopyErrors().empty());
}

TEST_F(BindingTest, DictionaryAndJsonSourcesConvertTheTextByTheMemberKind) {
  struct Case {
    const char* json;
    const char* from;
    const char* to;
    bool fails;
  };
  // The cases run in this order on one panel. The flag goes to true in the third row and back to
  // false in the fourth, which shows that letter case is ignored. Failing rows must leave what is
  // there, such as the 12 in small when 70000 exceeds the limit of 32767.
  const Case cases[] = {
      {R"({"level": 12})", "level", "SetPropPoint", false},
      {R"({"level": 12})", "level", "small", false},
      {R"({"flag": true})", "flag", "flag", false},
      {R"({"flag": "fALSE"})", "flag", "flag", false},
      {R"({"ratio": "2.5"})", "ratio", "ratio", false},
      {R"({"name": 3})", "name", "title", false},  // a text member takes the text form
      {R"({"level": "12.5"})", "level", "level", true},
      {R"({"level": "abc"})", "level", "level", true},
      {R"({"level": 70000})", "level", "small", true},  // does not fit 16 bits
      {R"({"flag": "yes"})", "flag", "flag", true},
      {R"({"level": [1]})", "level", "level", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // Without this the errors of earlier cases would be counted again.
    log.Clear();
    ObjectUtils::copyValues(*platform::FromJson(c.json), panel, Map({{c.from, c.to}}), false);
    EXPECT_EQ(CopyErrors().size(), c.fails ? 1u : 0u);
  }
  EXPECT_EQ(panel->prop, 12);
  EXPECT_EQ(panel->small, 12);
  EXPECT_FALSE(panel->flag);
  EXPECT_FLOAT_EQ(panel->ratio, 2.5f);
  EXPECT_EQ(panel->title, "3");
  EXPECT_EQ(panel->level, -1);

  // A missing key or a null value copies nothing, silently.
  log.Clear();
  // For a dictionary source an absent key is no error. A record differs: the next test counts an
  // unknown property name among its logged errors.
  ObjectUtils::copyValues(*platform::FromJson(R"({"other": 1, "level": null})"), panel,
                          Map({{"level", "level"}, {"absent", "title"}}), false);
  EXPECT_EQ(panel->level, -1);
  EXPECT_EQ(panel->title, "3");
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(BindingTest, AFailedCopyIsLoggedAndTheOtherEntriesAreStillCopied) {
  record->SET("propPointNum", 3);
  record->SET("caption", "hi");
  ValueDict map = Map({{"propPointNum", "noSuchMember"},
                       {"emailAllPointNum", "SetEmailPoint"},
                       {"caption", "level"},             // a text into an integer member
                       {"activePointNum", "fixed"},      // read-only
                       {"noSuchProperty", "title"}});
  map.Set("propPointNum2", Value(5));                     // not a member name
  // Five of the six entries fail, yet bind returns true: failed entries do not prevent the binding
  // from being kept.
  EXPECT_TRUE(Binding::bind(record, panel, map, BindingMode::ONE_WAY));
  const auto errors = CopyErrors();
  ASSERT_EQ(errors.size(), 5u);
  EXPECT_NE(errors[0].find("noSuchMember"), std::string::npos);
  // The good entry stands after a failed one, so 0 in place of -1 shows that copying went on.
  EXPECT_EQ(panel->email, 0);
  EXPECT_EQ(panel->level, -1);
  EXPECT_EQ(panel->fixed, 7);
  EXPECT_EQ(panel->title, "unset");

  // Still bound: later changes of the good entries are copied.
  record->SET("emailAllPointNum", 2);
  EXPECT_EQ(panel->email, 2);
}

TEST_F(BindingTest, BindIsFalseAndDoesNothingWhenNoMethodTakesThePair) {
  EXPECT_FALSE(Binding::bind(nullptr, panel, BadgeMap(), BindingMode::ONE_WAY));
  EXPECT_FALSE(Binding::bind(record, nullptr, BadgeMap(), BindingMode::ONE_WAY));
  // A component is no record.
  EXPECT_FALSE(Binding::bind(object->AddComponent<BadgePanel>(), panel, BadgeMap(), BindingMode::ONE_WAY));
  EXPECT_EQ(panel->writes, 0);
  EXPECT_TRUE(Method().list.empty());
  EXPECT_TRUE(record->listeners.empty());
}

TEST_F(BindingTest, UnbindingLetsGoOfTheRecordsAndBindingAgainListensAgain) {
  ASSERT_TRUE(Binding::bind(record, panel, BadgeMap(), BindingMode::ONE_WAY));
  Binding::unbind(record, panel);
  EXPECT_TRUE(record->listeners.empty());
  record->SET("propPointNum", 3);
  EXPECT_EQ(panel->prop, 0);
  ASSERT_TRUE(Binding::bind(record, panel, BadgeMap(), BindingMode::ONE_WAY));
  EXPECT_EQ(record->listeners.size(), 1u);
  EXPECT_EQ(panel->prop, 3);

  // By source, by target, and all at once.
  auto second = object->AddComponent<BadgePanel>();
  ASSERT_TRUE(Binding::bind(record, second, BadgeMap(), BindingMode::ONE_WAY));
  Binding::unbindFromTarget(panel);
  EXPECT_EQ(record->listeners.size(), 1u);  // still the source of the second
  Binding::unbindFromSource(record);
  EXPECT_TRUE(record->listeners.empty());
  EXPECT_TRUE(Method().list.empty());

  auto two = std::make_shared<Badges>();
  ASSERT_TRUE(Binding::bind(record, two, Map({{"propPointNum", "propPointNum"}}), BindingMode::TWO_WAY));
  // TWO_WAY puts a listener on the target too, so clear has to release both records and not just
  // the source.
  EXPECT_EQ(two->listeners.size(), 1u);
  two->SET("propPointNum", 40);  // target changes are not copied back
  EXPECT_EQ(record->Get("propPointNum"), 3);
  Binding::clear();
  EXPECT_TRUE(record->listeners.empty());
  EXPECT_TRUE(two->listeners.empty());
}

TEST_F(BindingTest, ARecordThatIsBothTargetAndSourceKeepsListeningAsASource) {
  auto middle = std::make_shared<Badges>();
  const ValueDict same = Map({{"propPointNum", "propPointNum"}});
  // The copy onto middle goes through its registered setter, which calls SET and so triggers the
  // second binding within the same change.
  ASSERT_TRUE(Binding::bind(record, middle, same, BindingMode::ONE_WAY));
  ASSERT_TRUE(Binding::bind(middle, panel, BadgeMap(), BindingMode::ONE_WAY));
  record->SET("propPointNum", 5);
  EXPECT_EQ(panel->prop, 5);  // through the middle record
  // middle stops being a target here but is still the source for panel. Dropping its listener
  // along with the first binding would cut the second, and the 6 below would not arrive.
  Binding::unbind(record, middle);
  middle->SET("propPointNum", 6);
  EXPECT_EQ(panel->prop, 6);
}

TEST_F(BindingTest, TheDefaultMapIsTheSourcesOwnMembers) {
  // A dictionary serves as its own map; an object gives a map of its member names, each to itself.
  EXPECT_EQ(ObjectUtils::getMapList(Value(Map({{"a", "b"}}))).Get("a").AsText(), "b");
  std::vector<std::string> names;
  for (const auto& [key, value] : ObjectUtils::getMapList(Value(panel))) {
    EXPECT_EQ(value.AsText(), key.text());
    names.push_back(key.text());
  }
  // Fields first, then properties.
  EXPECT_EQ(names, (std::vector<std::string>{"level", "small", "flag", "ratio", "title", "fixed", "SetPropPoint",
                                             "SetEmailPoint"}));

  // Without a map, a binding maps the record's own properties onto same-named members.
  auto copy = std::make_shared<Badges>();
  record->SET("caption", "x");
  EXPECT_TRUE(Binding::bind(record, copy, std::nullopt, BindingMode::ONE_WAY));
  EXPECT_EQ(copy->GET("caption", "").AsText(), "x");
  record->SET("activePointNum", 4);
  EXPECT_EQ(copy->Get("activePointNum"), 4);
}

TEST_F(BindingTest, ScriptsReachTheBindingByItsFullName) {
  const auto& registry = platform::ClassRegistry::Global();
  const auto* binding = registry.Find("zu.framework.data.binding.Binding");
  const auto* mode = registry.Find("zu.framework.data.binding.BindingMode");
  ASSERT_NE(binding, nullptr);
  ASSERT_NE(mode, nullptr);
  // This pins the number of ONE_WAY, because the call below passes the mode as a plain 1.
  EXPECT_EQ(mode->enumValues[1], (std::pair<std::string, std::int64_t>{"ONE_WAY", 1}));
  const auto* bind = registry.FindMethod(*binding, "bind", true);
  ASSERT_NE(bind, nullptr);
  const Value args[] = {Value(record), Value(panel), Value(BadgeMap()), Value(1)};
  EXPECT_TRUE(platform::InvokeMethod(*bind, args).AsBool());
  record->SET("propPointNum", 7);
  EXPECT_EQ(panel->prop, 7);
  EXPECT_NE(Method().list.front()->ToString().find(
                "[BindingRelationship:from:Test.Badges,to:Test.BadgePanel,mode:ONE_WAY]{"),
            std::string::npos);
}

// Records bound in a ring, or onto themselves, once ended only when the stack
// overflowed. Each case: who is bound onto whom, what is set, and then every
// record's values and how many change notices each record sent.
TEST_F(BindingTest, BindingRingsEndAfterOneRoundWithEveryValueInPlace) {
  using zu::framework::data::EventCallback;
  struct Bound {
    // Indexes into the case's records; equal numbers bind a record onto itself.
    int from, to;
    ValueDict map;
    BindingMode mode;
  };
  struct Case {
    const char* name;
    std::vector<Bound> bindings;
    const char* property;
    std::vector<std::vector<std::int32_t>> values;  // per record: propPointNum, emailAllPointNum, bumped
    std::vector<int> notices;                       // per record
    const char* checked;                            // then the first record's property is set to 9:
    std::int32_t lastAfter;                         // what the last record's `checked` reads
  };
  const ValueDict point = Map({{"propPointNum", "propPointNum"}});
  const ValueDict swapped = Map({{"propPointNum", "emailAllPointNum"}, {"emailAllPointNum", "propPointNum"}});
  const ValueDict bump = Map({{"bumped", "bumped"}});
  // The last case shows where a round ends. Record 0 is set to 6, its copy makes record 1 store 7,
  // and the copy back makes record 0 store 8; there it stops, so record 1 stays at 7 and does not
  // go to 9. Record 0 changed twice and record 1 once, hence the notices 2 and 1. In the swapped
  // case, setting propPointNum to 6 changes emailAllPointNum as well, so one record sends two
  // notices.
  const Case cases[] = {
      {"two records bound onto each other",
       {{0, 1, point, BindingMode::ONE_WAY}, {1, 0, point, BindingMode::ONE_WAY}},
       "propPointNum", {{6, 0, 0}, {6, 0, 0}}, {1, 1}, "propPointNum", 9},
      {"three records in a two-way ring",
       {{0, 1, point, BindingMode::TWO_WAY}, {1, 2, point, BindingMode::TWO_WAY}, {2, 0, point, BindingMode::TWO_WAY}},
       "propPointNum", {{6, 0, 0}, {6, 0, 0}, {6, 0, 0}}, {1, 1, 1}, "propPointNum", 9},
      {"one record bound onto itself, two fields swapped",
       {{0, 0, swapped, BindingMode::ONE_WAY}}, "propPointNum", {{6, 6, 0}}, {2}, "emailAllPointNum", 9},
      {"two records bound onto each other through a setter that never settles",
       {{0, 1, bump, BindingMode::ONE_WAY}, {1, 0, bump, BindingMode::ONE_WAY}},
       "bumped", {{0, 0, 8}, {0, 0, 7}}, {2, 1}, "bumped", 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::shared_ptr<Badges>> records;
    std::vector<int> notices(c.values.size(), 0);
    for (std::size_t i = 0; i < c.values.size(); ++i) {
      records.push_back(std::make_shared<Badges>());
      records[i]->SET("propPointNum", 0);
      records[i]->SET("emailAllPointNum", 0);
      // SET writes the table directly and bypasses the registered setter, so bumped starts at 0
      // and not 1.
      records[i]->SET("bumped", 0);
    }
    for (const Bound& b : c.bindings) {
      Binding::bind(records[static_cast<std::size_t>(b.from)], records[static_cast<std::size_t>(b.to)], b.map, b.mode);
    }
    // Counted from here: binding copies what the records already hold.
    for (std::size_t i = 0; i < records.size(); ++i) {
      records[i]->addEventListener("count", EventCallback([&notices, i](const auto&) { ++notices[i]; }));
    }
    records[0]->SET(c.property, 6);
    for (std::size_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ((std::vector<std::int32_t>{records[i]->Get("propPointNum"), records[i]->Get("emailAllPointNum"),
                                           records[i]->Get("bumped")}),
                c.values[i])
          << "record " << i;
    }
    EXPECT_EQ(notices, c.notices);
    // The bindings still work after the ring has ended.
    records[0]->SET(c.property, 9);
    // In the bumped case this reads 10: record 0 is set to 9 and the setter of record 1 adds one.
    EXPECT_EQ(records.back()->Get(c.checked), c.lastAfter);
    Binding::clear();
  }
  EXPECT_TRUE(CopyErrors().empty());
}

}  // namespace
