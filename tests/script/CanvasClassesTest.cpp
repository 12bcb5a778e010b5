#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/canvas/Button.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/ScrollRect.h"
#include "platform/canvas/Sprite.h"
#include "platform/canvas/Text.h"
#include "platform/engine/GameObject.h"
#include "script/LuaBehaviour.h"
#include "support/ScriptFixture.h"

namespace {

using platform::GameObject;

// The canvas toolkit's components and the engine's messages as a script
// drives them, in a started environment.
class CanvasClassesTest : public scripttest::ScriptFixture {
 protected:
  CanvasClassesTest() { StartEnv(); }

  std::string Text(std::string_view code) { return Run(code).first.ToString(); }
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
  EXPECT_EQ(Text("local c = image.color return string.format('%g %g %g %g', c.r, c.g, c.a, image.fillAmount)"),
            "1 0 0.5 1");
  EXPECT_EQ(Text("return string.format('%dx%d %g', image.sprite.texture.width, image.sprite.texture.height, "
                 "image.preferredWidth)"),
            "8x4 8");
  EXPECT_EQ(Text("return label.text .. ' ' .. tostring(button.interactable)"), "Jackpot false");
  EXPECT_EQ(Text("local p = scroll.normalizedPosition return string.format('%g %g %g', p.x, p.y, "
                 "scroll.verticalNormalizedPosition)"),
            "0.25 1 1");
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
  EXPECT_EQ(Text("return clicks"), "2");
  EXPECT_NE(Fails("image.sprite = label").find("bad value for 'Engine.UI.Image.sprite'"), std::string::npos);
}

// Messages reach a script behaviour's functions by name; delayed calls are a
// running behaviour's, not a graphic's.
TEST_F(CanvasClassesTest, MessagesReachScriptBehaviours) {
  scripttest::WriteScript(data() / "lua" / "counter.lua", R"(
    local t = {}
    function t.Hit(n) hits = (hits or 0) + (n or 1) end
    return t)");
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
  EXPECT_EQ(Text("return hits"), "16");

  Run(R"(
    behaviour = child:GetComponent('LuaBehaviour')
    behaviour:Invoke('Hit', 5)
  )");
  EXPECT_EQ(Text("return behaviour:IsInvoking('Hit') and not behaviour:IsInvoking('Other')"),
            "True");
  Run("behaviour:CancelInvoke()");
  EXPECT_EQ(Text("return behaviour:IsInvoking()"), "False");
  EXPECT_NE(Fails("child:AddComponent('Image'):Invoke('Hit', 1)").find("makes no delayed calls"), std::string::npos);
  EXPECT_NE(Fails("child:SendMessage('Hit', 1, 7)").find("send option"), std::string::npos);
}

// The atlas toolkit's widgets as a script sets them: a label's words under a
// half-transparent panel, read back with the panel's alpha applied.
TEST_F(CanvasClassesTest, ScriptsSetAtlasWidgets) {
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
  EXPECT_EQ(values[0].AsInt(), 1) << "the sliced sprite class is sliced";
  EXPECT_EQ(values[1].AsInt(), 2);
  EXPECT_FALSE(values[2].AsBool());
  EXPECT_EQ(values[3].AsInt(), 1);
  EXPECT_FALSE(values[4].AsBool());
}

}  // namespace
