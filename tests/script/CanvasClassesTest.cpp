/*
 * Drives canvas controls, atlas widgets and engine messages from Lua, then checks the results from
 * Lua and, in several tests, on the host's own components. Objects a script creates are kept in
 * Lua globals, so later snippets in the same test can go on using them, while the host finds them
 * by object name. Most checks format values into one string inside the script and compare that
 * text. Snippets meant to fail take a separate path that returns the error message.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/canvas/Button.h"
#include "platform/canvas/EventSystem.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/InputField.h"
#include "platform/canvas/ScrollRect.h"
#include "platform/canvas/Slider.h"
#include "platform/canvas/Sprite.h"
#include "platform/canvas/Text.h"
#include "platform/canvas/Toggle.h"
#include "platform/canvas/ToggleGroup.h"
#include "platform/engine/GameObject.h"
#include "script/LuaBehaviour.h"
#include "support/ScriptFixture.h"

namespace {

using platform::GameObject;

// The canvas toolkit's components and the engine's messages as a script
// drives them, in a started environment.
class CanvasClassesTest : public scripttest::ScriptFixture {
 protected:
  // The environment starts here because the helpers and the tests run script code straight away.
  CanvasClassesTest() { StartEnv(); }

  // The first returned value is turned to text by the host, so a boolean reads "True" or "False",
  // whereas Lua's own tostring inside a snippet gives "true" or "false".
  std::string Text(std::string_view code) { return Run(code).first.ToString(); }
  // Goes to the state directly because an error is the expected outcome, and hands back its
  // message for the caller to search.
  std::string Fails(std::string_view code) {
    platform::LuaResult result = API::env()->state().DoString(code, "=test");
    EXPECT_FALSE(result.ok) << code;
    return result.error;
  }
};

TEST_F(CanvasClassesTest, ControlsAreGlobalsAddedByShortName) {
  for (const char* name : {"Texture2D", "Image", "RawImage", "Text", "Button", "Toggle", "ToggleGroup", "Slider", "ScrollRect",
                           "InputField", "CanvasGroup", "RectTransform", "Canvas", "CanvasScaler", "Mask",
                           "LayoutElement", "Sprite"}) {
    const std::string code = std::string("return ") + name + " ~= nil";
    EXPECT_TRUE(Run(code).first.AsBool()) << name;
  }
  // The short name and the full one must be the same object, not two equal wrappers.
  EXPECT_EQ(Text("return Image == Engine.UI.Image and Canvas == Engine.Canvas"), "True");
}

// What a script writes the component keeps, and reads back in the engine's value types.
TEST_F(CanvasClassesTest, ScriptsSetAndReadBackControls) {
  Run(R"(
    panel = GameObject("Panel")
    image = panel:AddComponent('Image')
    image.sprite = Sprite.Create(Texture2D(8, 4))
    image.color = Color(1, 0, 0, 0.5)
    image.fillAmount = 3
    label = panel:AddComponent('Text')
    label.text = "Jackpot"
    button = panel:AddComponent('Button')
    button.interactable = false
    scroll = panel:AddComponent('ScrollRect')
    scroll.normalizedPosition = Vector2(0.25, 1.5)
  )");
  // The fill amount was written as 3 and reads back as 1, the top of its range.
  EXPECT_EQ(Text("local c = image.color return string.format('%g %g %g %g', c.r, c.g, c.a, image.fillAmount)"),
            "1 0 0.5 1");
  // The preferred width of 8 comes from the sprite's 8 by 4 texture.
  EXPECT_EQ(Text("return string.format('%dx%d %g', image.sprite.texture.width, image.sprite.texture.height, "
                 "image.preferredWidth)"),
            "8x4 8");
  EXPECT_EQ(Text("return label.text .. ' ' .. tostring(button.interactable)"), "Jackpot false");
  // The vertical position was written as 1.5 and is held to 1; both properties show the same
  // value.
  EXPECT_EQ(Text("local p = scroll.normalizedPosition return string.format('%g %g %g', p.x, p.y, "
                 "scroll.verticalNormalizedPosition)"),
            "0.25 1 1");
  // Only the horizontal part changes here, through the single-axis property, and the host reads it
  // below in the vector.
  Run("scroll.horizontalNormalizedPosition = 0.75");

  // The host sees the same components.
  std::shared_ptr<GameObject> panel = GameObject::Find("Panel");
  ASSERT_TRUE(panel);
  auto image = panel->GetComponent<platform::Image>();
  ASSERT_TRUE(image && image->sprite());
  EXPECT_FLOAT_EQ(image->color().a, 0.5f);
  EXPECT_EQ(panel->GetComponent<platform::Text>()->text, "Jackpot");
  EXPECT_FALSE(panel->GetComponent<platform::Button>()->interactable());
  EXPECT_FLOAT_EQ(panel->GetComponent<platform::ScrollRect>()->normalizedPosition().x, 0.75f);
  // A click listener a script adds runs when the button fires, and is taken off again.
  Run("clicks = 0 onClicked = function() clicks = clicks + 1 end button.onClick:AddListener(onClicked)");
  panel->GetComponent<platform::Button>()->onClick.Invoke();
  Run("button.onClick:Invoke() button.onClick:RemoveListener(onClicked) button.onClick:Invoke()");
  // One click comes from the host's call and one from the script's; the call after the removal
  // adds none. The button is not interactable at this point, so invoking the event directly does
  // not depend on that setting.
  EXPECT_EQ(Text("return clicks"), "2");
  // A label is not a sprite, and the error names the full property that refused it.
  EXPECT_NE(Fails("image.sprite = label").find("bad value for 'Engine.UI.Image.sprite'"), std::string::npos);
}

// Each control's event as a script holds it: a listener the script adds
// sees the value the host sets and the value a script invokes it with; once
// removed (alone or with the rest) it hears nothing more.
TEST_F(CanvasClassesTest, ScriptsListenToTheControlsEvents) {
  Run(R"(
    panel = GameObject("Controls")
    toggle = panel:AddComponent('Toggle')
    slider = panel:AddComponent('Slider')
    scroll = panel:AddComponent('ScrollRect')
    field = panel:AddComponent('InputField')
  )");
  std::shared_ptr<GameObject> panel = GameObject::Find("Controls");
  ASSERT_TRUE(panel);
  auto toggle = panel->GetComponent<platform::Toggle>();
  auto slider = panel->GetComponent<platform::Slider>();
  auto scroll = panel->GetComponent<platform::ScrollRect>();
  auto field = panel->GetComponent<platform::InputField>();
  // Setting the text alone does not end an edit, so the field is entered and left again to raise
  // the event with that text.
  const auto endEdit = [&](const char* text) {
    field->SetText(text);
    field->ActivateInputField();
    field->DeactivateInputField();
  };
  // A case pairs a host change with the text the listener should show for it, and a script's
  // argument with the text expected for that. The event and the expressions are pieces of Lua,
  // joined into the snippets below.
  struct Case {
    std::string event;
    std::string shown;  // the listener's argument `v` as text
    // The second change moves the control to another value, so that repeating the first one later
    // is a real change. Without it, silence could just mean that nothing had changed.
    std::function<void()> change, changeAgain;
    std::string seen;
    std::string invokeWith, invoked;
  };
  const Case cases[] = {
      {"toggle.onValueChanged", "tostring(v)", [&] { toggle->SetIsOn(true); }, [&] { toggle->SetIsOn(false); },
       "true", "false", "false"},
      {"slider.onValueChanged", "string.format('%g', v)", [&] { slider->SetValue(0.75f); },
       [&] { slider->SetValue(0.5f); }, "0.75", "2", "2"},
      {"scroll.onValueChanged", "string.format('%g %g', v.x, v.y)", [&] { scroll->SetNormalizedPosition({0.25f, 0.5f}); },
       [&] { scroll->SetNormalizedPosition({1, 1}); }, "0.25 0.5", "Vector2(3, 4)", "3 4"},
      {"field.onValueChanged", "v", [&] { field->SetText("abc"); }, [&] { field->SetText("abcd"); }, "abc", "'typed'",
       "typed"},
      {"field.onEndEdit", "v", [&] { endEdit("done"); }, [&] { endEdit("again"); }, "done", "'sent'", "sent"},
  };
  for (const Case& c : cases) {
    // The handler is a global, since the removal happens in a separate snippet and needs the same
    // function.
    Run("last = nil heard = 0 handler = function(v) last = " + c.shown + " heard = heard + 1 end " + c.event +
        ":AddListener(handler)");
    c.change();
    EXPECT_EQ(Text("return last"), c.seen) << c.event;
    Run(c.event + ":Invoke(" + c.invokeWith + ")");
    EXPECT_EQ(Text("return last"), c.invoked) << c.event << " invoked";

    Run(c.event + ":RemoveListener(handler)");
    // The handler is off by now, so this change must not be counted.
    c.changeAgain();
    Run(c.event + ":AddListener(handler) " + c.event + ":AddListener(function() heard = heard + 10 end) " + c.event +
        ":RemoveAllListeners()");
    c.change();
    // The count is 1 after the host's change and 2 after the script's call, and then stays there.
    // A handler left on would make it 3 or more, and the extra listener would add 10.
    EXPECT_EQ(Text("return heard"), "2") << c.event << " after removal";
  }
}

// A listener's script error is logged where it is called: the other
// listeners still run, and a click through the event system goes on.
TEST_F(CanvasClassesTest, AFailingScriptListenerIsLoggedAndTheOthersRun) {
  // The failing listener is added first, so the second one runs only if the error did not stop the
  // calls. That one compares with true itself, which also shows that a real boolean is passed.
  Run(R"(
    box = GameObject("Box")
    toggle = box:AddComponent('Toggle')
    after = 0
    toggle.onValueChanged:AddListener(function(on) error('listener broke') end)
    toggle.onValueChanged:AddListener(function(on) if on == true then after = after + 1 end end)
  )");
  std::shared_ptr<GameObject> box = GameObject::Find("Box");
  ASSERT_TRUE(box);
  // The click returns the object that took it, here the box with the toggle.
  EXPECT_EQ(platform::EventSystem::Click(*box), box.get());
  frames.step();
  EXPECT_EQ(Text("return after"), "1");
  EXPECT_TRUE(log.Contains("listener broke"));
}

// Anchors and offsets as a script sets them, read back in the engine's vectors.
TEST_F(CanvasClassesTest, ScriptsStretchARectangleByItsAnchorsAndOffsets) {
  Run(R"(
    holder = GameObject('Holder')
    holder:AddComponent('RectTransform').sizeDelta = Vector2(200, 100)
    item = GameObject('Item')
    item.transform:SetParent(holder.transform, false)
    r = item:AddComponent('RectTransform')
    r.anchorMin = Vector2(0, 0)
    r.anchorMax = Vector2(1, 1)
    r.offsetMin = Vector2(10, 5)
    r.offsetMax = Vector2(-30, -5)
  )");
  // With the anchors at the parent's corners, the width is 200 - 10 - 30 = 160 and the height 100
  // - 5 - 5 = 90. The size delta is the upper offset minus the lower: -30 - 10 = -40 and -5 - 5 =
  // -10. With the pivot in the middle, the position is 10 - 20 = -10 across and 5 - 5 = 0 up.
  EXPECT_EQ(Text("local s = r.rect return string.format('%g %g | %g %g | %g %g | %g %g %g %g', s.width, s.height, "
                 "r.sizeDelta.x, r.sizeDelta.y, r.anchoredPosition.x, r.anchoredPosition.y, r.anchorMin.x, "
                 "r.anchorMax.y, r.offsetMin.x, r.offsetMax.x)"),
            "160 90 | -40 -10 | -10 0 | 0 1 10 -30");
}

// Messages reach a script behaviour's functions by name; delayed calls are a
// running behaviour's, not a graphic's.
TEST_F(CanvasClassesTest, MessagesReachScriptBehaviours) {
  scripttest::WriteScript(data() / "lua" / "counter.lua", R"(
    local t = {}
    function t.Hit(n) hits = (hits or 0) + (n or 1) end
    return t)");
  // The provider must be set before the behaviour loads its script by name, as the file lies under
  // the data folder.
  API::assetRootProvider = API::AssetRootProvider([this] { return std::optional<std::string>(dataText()); });
  auto parent = GameObject::Create("Parent");
  auto child = GameObject::Create("Child");
  child->transform()->SetParent(parent->transform(), false);
  child->AddComponent<LuaBehaviour>()->DoFile("counter");
  Run(R"(
    child = GameObject.Find('Parent/Child')
    child:SendMessage('Hit', 5)
    child:GetComponent('Transform'):SendMessage('Hit')
    GameObject.Find('Parent'):BroadcastMessage('Hit', 10)
    GameObject.Find('Parent'):SendMessage('Hit', 100, 1)
  )");
  // The sum is 5 + 1 + 10. The message sent through the transform has no argument and counts as 1,
  // and the broadcast reaches the child from its parent. The 100 is missing because a plain send
  // stays on the parent, which has no such function.
  EXPECT_EQ(Text("return hits"), "16");

  Run(R"(
    behaviour = child:GetComponent('LuaBehaviour')
    behaviour:Invoke('Hit', 5)
  )");
  // No frame is stepped after the delayed call is made, so it is still waiting, and only under its
  // own name.
  EXPECT_EQ(Text("return behaviour:IsInvoking('Hit') and not behaviour:IsInvoking('Other')"),
            "True");
  Run("behaviour:CancelInvoke()");
  // Without a name the question covers every delayed call, just as the cancel above drops them
  // all.
  EXPECT_EQ(Text("return behaviour:IsInvoking()"), "False");
  EXPECT_NE(Fails("child:AddComponent('Image'):Invoke('Hit', 1)").find("makes no delayed calls"), std::string::npos);
  // The third argument is the send option, and 7 is refused with an error.
  EXPECT_NE(Fails("child:SendMessage('Hit', 1, 7)").find("send option"), std::string::npos);
}

// The atlas toolkit's widgets as a script sets them: a label's words under a
// half-transparent panel, read back with the panel's alpha applied.
TEST_F(CanvasClassesTest, ScriptsSetAtlasWidgets) {
  // The snippet returns five values, so the whole result is kept here and not just its first
  // value.
  const platform::LuaResult result = Run(R"(
    local panelObject = GameObject("Panel")
    local panel = panelObject:AddComponent("Atlas.UIPanel")
    panel.alpha = 0.5
    panel.depth = 3
    local labelObject = GameObject("Label")
    labelObject.transform:SetParent(panelObject.transform, false)
    local label = labelObject:AddComponent("UILabel")
    label.text = "hello"
    label.depth = 2
    return UILabel ~= nil and UIPanel ~= nil, label.text, label.depth, panel.depth, label.finalAlpha
  )");
  const platform::ValueList values = result.values();
  ASSERT_EQ(values.size(), 5u);
  EXPECT_TRUE(values[0].AsBool());
  EXPECT_EQ(values[1].AsText(), "hello");
  EXPECT_EQ(values[2].AsInt(), 2);
  EXPECT_EQ(values[3].AsInt(), 3);
  // The script sets no alpha on the label, so the 0.5 comes from the panel above it; the tolerance
  // allows for floating-point rounding.
  EXPECT_NEAR(values[4].AsDouble(), 0.5, 1e-6) << "the panel's alpha reaches its widget";
}

// How a script asks for a sliced drawing in either toolkit.
TEST_F(CanvasClassesTest, ScriptsSliceImagesAndSprites) {
  const platform::LuaResult result = Run(R"(
    local object = GameObject("Frame")
    local sliced = object:AddComponent("Atlas.UISlicedSprite")
    local sprite = GameObject("Sprite"):AddComponent("Atlas.UISprite")
    sprite.type = 2
    sprite.fillCenter = false
    local image = GameObject("Image"):AddComponent("Image")
    image.type = 1
    image.fillCenter = false
    return sliced.type, sprite.type, sprite.fillCenter, image.type, image.fillCenter
  )");
  const platform::ValueList values = result.values();
  ASSERT_EQ(values.size(), 5u) << result.Describe();
  // The script never sets this sprite's type, so the 1 comes from the class itself, while the
  // plain sprite and the image read back what was written.
  EXPECT_EQ(values[0].AsInt(), 1) << "the sliced sprite class is sliced";
  EXPECT_EQ(values[1].AsInt(), 2);
  EXPECT_FALSE(values[2].AsBool());
  EXPECT_EQ(values[3].AsInt(), 1);
  EXPECT_FALSE(values[4].AsBool());
}

}  // namespace
