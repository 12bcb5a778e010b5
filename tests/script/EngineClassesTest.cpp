/*
 * Drives the engine's classes from Lua chunks and compares what the scripts see with literal text
 * or with the state of the C++ objects behind them. The fixture starts an environment for each
 * test; chunks run through Run, Text or Fails and hand objects on to later chunks as Lua globals.
 * Much of the engine's work is tied to frames: destruction, input and scene loads take effect only
 * when the test steps the frame driver, so the order of chunks and steps is part of what is
 * tested.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "support/ScriptFixture.h"
#include "model/RoomInfo.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Screen.h"

namespace {

using platform::GameObject;
using platform::Value;
using platform::Vector3;

// The engine's classes as a script drives them, in a started environment.
class EngineClassesTest : public scripttest::ScriptFixture {
 protected:
  // Started here so that a test body can run chunks from its first line.
  EngineClassesTest() { StartEnv(); }

  // The text a chunk returns.
  std::string Text(std::string_view code) { return Run(code).first.ToString(); }
  // Runs a chunk that is expected to fail; its error message.
  std::string Fails(std::string_view code) {
    // Calls the state directly because the error text is the result wanted here. The leading '='
    // makes Lua use "test" as the chunk's name in messages as it stands.
    platform::LuaResult result = API::env()->state().DoString(code, "=test");
    EXPECT_FALSE(result.ok) << code;
    return result.error;
  }
};

// Compares by component with a small tolerance, since rotations and scales leave float rounding
// behind.
void ExpectAt(Vector3 actual, Vector3 expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-4) << what;
}

TEST_F(EngineClassesTest, EveryListedClassIsAGlobalUnderItsShortAndFullName) {
  for (const char* name : {"GameObject", "Transform", "Vector2", "Vector3", "Quaternion", "Color", "Rect", "Time",
                           "Screen", "Input", "Touch", "Application", "Resources", "SceneManager", "Object", "Debug"}) {
    // For Rect the chunk is "return Rect ~= nil and Rect == Engine.Rect". The nil test matters: if
    // both names were missing, nil == nil would pass.
    const std::string code = std::string("return ") + name + " ~= nil and " + name + " == Engine." + name;
    EXPECT_TRUE(Run(code).first.AsBool()) << name;
  }
}

TEST_F(EngineClassesTest, ScriptsMakeFindNestAndDestroyObjects) {
  // The names are assigned without 'local', so board, chip and second stay reachable from the
  // chunks that follow.
  Run(R"(
    board = GameObject("Board")
    board.tag = "Table"
    chip = GameObject("Chip")
    chip.transform.parent = board.transform
    second = GameObject("Second")
    second.transform:SetParent(board.transform, false)
    second.transform:SetAsFirstSibling()
  )");
  EXPECT_EQ(Text("return GameObject.Find('Board').name .. '/' .. GameObject.FindWithTag('Table').name"), "Board/Board");
  // Chip was attached first, but SetAsFirstSibling moves Second to index 0 and pushes Chip to 1.
  EXPECT_EQ(Text("return board.transform.childCount .. ' ' .. board.transform:GetChild(0).name .. ' ' .. "
                 "chip.transform:GetSiblingIndex()"),
            "2 Second 1");
  EXPECT_EQ(Text("return chip.transform.parent.gameObject.name .. ' ' .. board.transform:Find('Chip').name"),
            "Board Chip");
  // A slash in the name walks from parent to child. A boolean returned to C++ prints as "True",
  // while Lua's own tostring gives "true"; the expected texts differ accordingly.
  EXPECT_EQ(Text("return GameObject.Find('Board/Chip') == chip"), "True");

  // Components by short name, full name and base class.
  EXPECT_EQ(Text("return chip:GetComponent('Transform') == chip.transform"), "True");
  EXPECT_EQ(Text("return chip:GetComponent('Engine.Transform') == chip.transform"), "True");
  // Board, Second and Chip hold one Transform each, and the search includes the object it starts
  // from.
  EXPECT_EQ(Text("return #board:GetComponentsInChildren('Component')"), "3");
  // A class that is not attached gives nil rather than an error.
  EXPECT_EQ(Text("return tostring(board:GetComponent('LuaBehaviour'))"), "nil");
  // Added by short name; found in the scene by the class or a base.
  EXPECT_EQ(Text("return chip:AddComponent('BoxCollider') == Object.FindObjectOfType('BoxCollider')"), "True");
  EXPECT_EQ(Text("return #Object.FindObjectsOfType('Collider') .. ' ' .. chip:GetComponent('Collider').gameObject.name"),
            "1 Chip");

  // The active flag hides an object from Find and its parts from active lookups.
  Run("board:SetActive(false)");
  // Only Board was switched off: Chip keeps its own flag but is inactive through its parent, and
  // Find passes it over.
  EXPECT_EQ(Text("return tostring(GameObject.Find('Chip')) .. ' ' .. tostring(chip.activeSelf) .. ' ' .. "
                 "tostring(chip.activeInHierarchy)"),
            "nil true false");
  EXPECT_EQ(Text("return tostring(Object.FindObjectOfType('BoxCollider'))"), "nil");
  // Without the second argument inactive objects are skipped, Board itself included; with true all
  // three transforms are counted.
  EXPECT_EQ(Text("return #board:GetComponentsInChildren('Transform') .. ' ' .. "
                 "#board:GetComponentsInChildren('Transform', true)"),
            "0 3");
  Run("board:SetActive(true)");

  // Destroyed at the end of the frame: the script's handles then read as none.
  Run("GameObject.Destroy(board)");
  // Destroy only marks the object, so it can still be read until the frame is stepped.
  EXPECT_EQ(Text("return board.name"), "Board");
  frames.step();
  // Chip goes with its parent, and reading a field of a destroyed object yields nil instead of
  // raising.
  EXPECT_EQ(Text("return tostring(board.name) .. ' ' .. tostring(chip.transform) .. ' ' .. "
                 "tostring(GameObject.Find('Board'))"),
            "nil nil nil");
  // Method lookup on a dead handle also yields nil, so the call fails with Lua's own message for
  // calling nil.
  EXPECT_NE(Fails("board:SetActive(true)").find("a nil value"), std::string::npos);

  // After a delay in game time.
  Run("later = GameObject('Later') GameObject.Destroy(later, 0.1)");
  // Two steps make 0.08 s, short of the 0.1 s delay; the next two reach 0.16 s and pass it.
  frames.steps(2, 0.04);
  EXPECT_EQ(Text("return later.name"), "Later");
  frames.steps(2, 0.04);
  EXPECT_EQ(Text("return tostring(later.name)"), "nil");
}

TEST_F(EngineClassesTest, TemplatesAreLoadedAndInstantiated) {
  // The callback builds the template's content on the root it is given. Scripts then reach it by
  // this path, as they would a loaded asset.
  platform::Resources::RegisterTemplate("Prefabs/EngineTestChip", [](GameObject& root) {
    root.CreateChild("Face");
    root.transform()->SetLocalScale({2, 2, 2});
  });
  platform::Resources::RegisterText("Texts/EngineTestNote", "hello");
  Run(R"(
    holder = GameObject("Holder")
    holder.transform.position = Vector3(10, 0, 0)
    local template = Resources.Load("Prefabs/EngineTestChip")
    first = GameObject.Instantiate(template)
    second = Object.Instantiate(template, holder.transform)
    third = GameObject.Instantiate(template, Vector3(0, 5, 0), Quaternion.Euler(0, 90, 0))
  )");
  // The clone is named after the last part of the path, with "(Clone)" added, and brings the
  // template's child and scale along.
  EXPECT_EQ(Text("return first.name .. ' ' .. first.transform:GetChild(0).name .. ' ' .. first.transform.localScale.x"),
            "EngineTestChip(Clone) Face 2.0");
  // Under holder the clone's world x is holder's 10. The 'and' returns that number when the parent
  // matches and false otherwise. Returned to C++ the float prints as "10", where Lua's own
  // concatenation would give "10.0".
  EXPECT_EQ(Text("return second.transform.parent == holder.transform and second.transform.position.x"), "10");
  // Adding 0.5 before floor rounds to the nearest degree, so an angle of 89.9999 still reads 90.
  EXPECT_EQ(Text("return tostring(third.transform.position) .. ' ' .. math.floor(third.transform.eulerAngles.y + 0.5)"),
            "(0.0, 5.0, 0.0) 90");
  EXPECT_EQ(Text("local note = Resources.Load('Texts/EngineTestNote') return note.name .. ':' .. note.text"),
            "EngineTestNote:hello");
  // An unknown path is answered with nil, but instantiating nil raises an error.
  EXPECT_EQ(Text("return tostring(Resources.Load('Prefabs/NoSuchThing'))"), "nil");
  EXPECT_NE(Fails("GameObject.Instantiate(nil)").find("an object is required"), std::string::npos);
}

TEST_F(EngineClassesTest, TransformsPlaceObjectsLocallyAndInTheWorld) {
  // SetParent with false keeps the child's local values, so parent's placement applies to it in
  // full.
  Run(R"(
    parent = GameObject("Parent")
    parent.transform.position = Vector3(1, 2, 3)
    parent.transform.localScale = Vector3(2, 2, 2)
    parent.transform.eulerAngles = Vector3(0, 90, 0)
    child = GameObject("Child")
    child.transform:SetParent(parent.transform, false)
    child.transform.localPosition = Vector3(1, 0, 0)
  )");
  const auto child = GameObject::Find("Child");
  ASSERT_NE(child, nullptr);
  // One unit along the parent's x: turned a quarter about y, scaled by 2.
  ExpectAt(child->transform()->position(), {1, 2, 1}, "world position");
  EXPECT_EQ(Text("return tostring(child.transform.position)"), "(1.0, 2.0, 1.0)");
  // The child has no rotation or scale of its own, so both values come from its parent.
  EXPECT_EQ(Text("return tostring(child.transform.lossyScale) .. ' ' .. math.floor(child.transform.eulerAngles.y + 0.5)"),
            "(2.0, 2.0, 2.0) 90");
  // TransformPoint takes the same local point through the parent's placement and must agree with
  // the child's position.
  EXPECT_EQ(Text("return tostring(parent.transform:TransformPoint(Vector3(1, 0, 0)))"), "(1.0, 2.0, 1.0)");

  // A vector read from a transform is the script's own copy until written back.
  Run("local p = child.transform.localPosition p.x = 9");
  ExpectAt(child->transform()->localPosition(), {1, 0, 0}, "unchanged copy");
  Run("local p = child.transform.localPosition p.x = 9 child.transform.localPosition = p");
  ExpectAt(child->transform()->localPosition(), {9, 0, 0}, "written back");
  // A plain record of the fields, or their list, does for a vector.
  Run("child.transform.localPosition = {x = 4, y = 5}");
  // The record names no z, and z is 0 afterwards.
  ExpectAt(child->transform()->localPosition(), {4, 5, 0}, "record");
  Run("child.transform.localPosition = {7, 8, 9}");
  ExpectAt(child->transform()->localPosition(), {7, 8, 9}, "list");
  Run("child.transform.localPosition = {x = 4, y = 5}");
  // Detached, the child reports sibling index 0 although Parent is a root object too.
  Run("child.transform:Translate(1, 0, 0) child.transform.parent = nil");
  EXPECT_EQ(Text("return tostring(child.transform.parent) .. ' ' .. child.transform:GetSiblingIndex()"), "nil 0");

  // Values that cannot be a vector are refused with a message that names the type, the field or
  // the count, rather than being partly applied.
  EXPECT_NE(Fails("child.transform.position = 3").find("(table expected, got integer)"), std::string::npos);
  EXPECT_NE(Fails("child.transform.position = {x = 'far'}").find("the field 'x' of a Engine.Vector3 must be a number"),
            std::string::npos);
  // A list with too many entries is an error; the extra one is not dropped.
  EXPECT_NE(Fails("child.transform.position = {1, 2, 3, 4}").find("has 3 fields, got a list of 4"), std::string::npos);
  // The child was detached above, so Parent has no children left.
  EXPECT_NE(Fails("parent.transform:GetChild(5)").find("child index 5 is out of range (0 children)"), std::string::npos);
  // With child below parent again, hanging parent under child would close a loop, which the setter
  // refuses.
  Run("child.transform.parent = parent.transform");
  EXPECT_NE(Fails("parent.transform.parent = child.transform").find("lies below it"), std::string::npos);
}

TEST_F(EngineClassesTest, ValueTypesComputeAndPrintAsTheEngineDoes) {
  struct Case {
    const char* expression;
    const char* expected;
  };
  // Each row is a Lua expression and its tostring text. Rows that pin a rule: == on vectors
  // forgives a difference of 0.000001 but not 1, and is false across types; Lerp holds a factor of
  // 1.5 at 1; normalizing a zero vector gives zero; negation leaves -0.0 in empty components;
  // Color's alpha defaults to 1 and sums are not capped, so red plus blue has alpha 2; Contains
  // leaves out the right edge, so x = 10 is outside a width of 10.
  const Case cases[] = {
      {"Vector3(1, 2, 3) + Vector3(1, 1, 1)", "(2.0, 3.0, 4.0)"},
      {"Vector3(1, 2, 3) - Vector3.one", "(0.0, 1.0, 2.0)"},
      {"Vector3(1, 2, 3) * 2", "(2.0, 4.0, 6.0)"},
      {"2 * Vector3(1, 2, 3)", "(2.0, 4.0, 6.0)"},
      {"Vector3(2, 4, 6) / 2", "(1.0, 2.0, 3.0)"},
      {"-Vector3.up", "(-0.0, -1.0, -0.0)"},
      {"Vector3(1, 2, 3) == Vector3(1, 2, 3.000001)", "true"},
      {"Vector3(1, 2, 3) == Vector3(1, 2, 4)", "false"},
      {"Vector3(1, 0, 0) == Quaternion.identity", "false"},
      {"Vector3.Distance(Vector3.zero, Vector3(3, 4, 0))", "5.0"},
      {"Vector3.Dot(Vector3(1, 2, 3), Vector3(4, 5, 6))", "32.0"},
      {"Vector3.Cross(Vector3.right, Vector3.up)", "(0.0, 0.0, 1.0)"},
      {"Vector3.Lerp(Vector3.zero, Vector3(10, 0, 0), 1.5)", "(10.0, 0.0, 0.0)"},
      {"Vector3.MoveTowards(Vector3.zero, Vector3(10, 0, 0), 4)", "(4.0, 0.0, 0.0)"},
      {"Vector3.Angle(Vector3.right, Vector3.up)", "90.0"},
      {"Vector3(3, 4, 0).magnitude", "5.0"},
      {"Vector3(0, 5, 0).normalized", "(0.0, 1.0, 0.0)"},
      {"Vector3.zero.normalized", "(0.0, 0.0, 0.0)"},
      {"(function() local v = Vector3(0, 0, 2) v:Normalize() return v end)()", "(0.0, 0.0, 1.0)"},
      {"Vector3(1, 2, 3):ToString()", "(1.0, 2.0, 3.0)"},
      {"Vector2(3, 4).magnitude", "5.0"},
      {"Vector2(1, 2) + Vector2.one", "(2.0, 3.0)"},
      {"Vector2(1, 2).x + Vector2(1, 2).y", "3.0"},
      {"Quaternion.Euler(0, 90, 0) * Vector3.forward", "(1.0, 0.0, 0.0)"},
      {"(Quaternion.Euler(0, 45, 0) * Quaternion.Euler(0, 45, 0)).eulerAngles", "(0.0, 90.0, 0.0)"},
      {"string.format('%.3f', Quaternion.Angle(Quaternion.identity, Quaternion.AngleAxis(30, Vector3.up)))", "30.000"},
      {"Quaternion.Slerp(Quaternion.identity, Quaternion.Euler(0, 90, 0), 0.5).eulerAngles", "(0.0, 45.0, 0.0)"},
      {"Quaternion.Inverse(Quaternion.Euler(0, 90, 0)) * Vector3.right == Vector3.forward", "true"},
      {"Color(1, 0, 0)", "RGBA(1.000, 0.000, 0.000, 1.000)"},
      {"Color.white * 0.5", "RGBA(0.500, 0.500, 0.500, 0.500)"},
      {"Color.red + Color.blue == Color(1, 0, 1, 2)", "true"},
      {"Color.Lerp(Color.black, Color.white, 0.25).g", "0.25"},
      {"Rect(0, 0, 10, 5)", "(x:0.00, y:0.00, width:10.00, height:5.00)"},
      {"Rect(0, 0, 10, 5):Contains(Vector2(9, 4))", "true"},
      {"Rect(0, 0, 10, 5):Contains(Vector3(10, 4, 0))", "false"},
      {"Rect(2, 3, 10, 5).xMax .. ',' .. Rect(2, 3, 10, 5).center.y", "12.0,5.5"},
  };
  // The tostring inside the chunk makes Lua format the value, which is why booleans are expected
  // in lower case here.
  for (const Case& c : cases) {
    EXPECT_EQ(Text(std::string("return tostring(") + c.expression + ")"), c.expected) << c.expression;
  }
  // A vector is the script's value: two reads are two copies.
  EXPECT_EQ(Text("local a = Vector3.zero local b = Vector3.zero a.x = 1 return tostring(b)"), "(0.0, 0.0, 0.0)");
  // A product of two vectors is not defined; the error names the metamethod that refused it.
  EXPECT_NE(Fails("return Vector3(1, 2, 3) * Vector3(1, 2, 3)").find("__mul"), std::string::npos);
}

TEST_F(EngineClassesTest, TimeScreenAndApplicationReadTheEngine) {
  // Frame count and time may already have moved on, so later checks measure differences from
  // these.
  Run("startFrame, startTime = Time.frameCount, Time.time");
  frames.steps(3, 0.05);
  EXPECT_EQ(Text("return Time.frameCount - startFrame"), "3");
  // Three steps of 0.05 s add up to 0.15 s; formatting to two places hides float rounding.
  EXPECT_EQ(Text("return string.format('%.2f %.2f', Time.deltaTime, Time.time - startTime)"), "0.05 0.15");
  Run("Time.timeScale = 0.5");
  // At half speed a 0.1 s step advances game time by 0.05 s, while the unscaled delta stays 0.1 s.
  frames.step(0.1);
  EXPECT_EQ(Text("return string.format('%.2f %.2f %.2f', Time.timeScale, Time.deltaTime, Time.unscaledDeltaTime)"),
            "0.50 0.05 0.10");
  // Normal speed is put back so that the scale does not carry on past this check.
  Run("Time.timeScale = 1");

  platform::Screen::SetResolution(1920, 1080);
  EXPECT_EQ(Text("return Screen.width .. 'x' .. Screen.height"), "1920x1080");
  EXPECT_EQ(Text("return Application.platform == RuntimePlatform.Android and Application.isPlaying"), "True");
  // Written by the script, read back from the engine object: the setter must reach the engine and
  // not just a Lua field.
  Run("Application.targetFrameRate = 60");
  EXPECT_EQ(frames.engine().targetFrameRate(), 60);
  // Quit leaves a request on the engine for its driver to act on; the test itself keeps running.
  Run("Application.Quit()");
  EXPECT_TRUE(frames.engine().quitRequested());
}

TEST_F(EngineClassesTest, InputPressesAreSeenForOneFrame) {
  using platform::Input;
  // The host queues the input here, between frames; scripts see it from the next step on.
  Input::SetMousePosition({320, 200});
  Input::SetMouseButton(0, true);
  Input::PressBack();
  Input::SetTouches({platform::Touch{7, {10, 20}, {1, 0}, platform::TouchPhase::Moved, 2}});
  // The same chunk is read three times. It gives the mouse button's press edge, its held state,
  // and the back key's press edge, asked for by key code and by name.
  const char* const read =
      "return tostring(Input.GetMouseButtonDown(0)) .. ' ' .. tostring(Input.GetMouseButton(0)) .. ' ' .. "
      "tostring(Input.GetKeyDown(KeyCode.Escape)) .. ' ' .. tostring(Input.GetKeyDown('escape'))";
  EXPECT_EQ(Text(read), "false false false false");  // not before the next frame
  frames.step();
  EXPECT_EQ(Text(read), "true true true true");
  frames.step();
  // One frame later the press edges are gone, while the mouse button, never released, still reads
  // as held.
  EXPECT_EQ(Text(read), "false true false false");
  Input::ReleaseBack();
  frames.step();
  // The release edge shows for this frame, and the key no longer counts as held.
  EXPECT_EQ(Text("return tostring(Input.GetKeyUp(KeyCode.Escape)) .. ' ' .. tostring(Input.GetKey('escape'))"),
            "true false");

  // The host set two coordinates; scripts get a three-part vector with z at 0.
  EXPECT_EQ(Text("return tostring(Input.mousePosition)"), "(320.0, 200.0, 0.0)");
  // GetTouch takes an index, not a finger id: touch 0 belongs to finger 7.
  EXPECT_EQ(Text("local t = Input.GetTouch(0) return Input.touchCount .. ' ' .. t.fingerId .. ' ' .. "
                 "tostring(t.position) .. ' ' .. tostring(t.phase == TouchPhase.Moved) .. ' ' .. #Input.touches"),
            "1 7 (10.0, 20.0) true 1");
  // With one touch, index 1 is the first one out of range.
  EXPECT_NE(Fails("Input.GetTouch(1)").find("touch index 1 is out of range (1 touches)"), std::string::npos);
  EXPECT_NE(Fails("Input.GetKey('hyper')").find("'hyper' is not a key name"), std::string::npos);
}

TEST_F(EngineClassesTest, ScenesLoadByNameAtTheNextFrame) {
  // The callback fills the scene when it is loaded, so SceneMarker's presence shows that the load
  // has happened.
  platform::SceneManager::RegisterScene("EngineTestScene", [] { GameObject::Create("SceneMarker"); });
  Run("kept = GameObject('Kept') Object.DontDestroyOnLoad(kept) lost = GameObject('Lost')");
  Run("SceneManager.LoadScene('EngineTestScene')");
  // LoadScene only schedules the change; the old scene is still in place until the frame steps.
  EXPECT_EQ(Text("return tostring(GameObject.Find('SceneMarker'))"), "nil");
  frames.step();
  EXPECT_EQ(Text("return SceneManager.GetActiveScene().name .. ' ' .. GameObject.Find('SceneMarker').name"),
            "EngineTestScene SceneMarker");
  // Kept was marked to survive the change. Lost was destroyed with the old scene, so its handle
  // reads nil.
  EXPECT_EQ(Text("return tostring(kept.name) .. ' ' .. tostring(lost.name)"), "Kept nil");
}

TEST_F(EngineClassesTest, OperationsAreCalledAsOperations) {
  // The script gets a host object shared with the test, so both sides can be asked for the same
  // text.
  auto room = std::make_shared<Vorno::Game::RoomInfo>();
  room->set_id("9101");
  room->set_gameid(4);
  // Value takes the base pointer, hence the cast up to HostObject; ownership stays shared.
  API::env()->Set("room", Value(std::static_pointer_cast<platform::HostObject>(room)));
  EXPECT_EQ(Text("return room:ToString()"), room->ToString());
  // Without a call, the member is the function itself and not its result.
  EXPECT_EQ(Text("return type(room.ToString)"), "function");
  // Every object answers ToString, its own class's or the engine's text form.
  EXPECT_EQ(Text("return GameObject('Named'):ToString()"), "Named (Engine.GameObject)");
  EXPECT_EQ(Text("return Vector3.one:ToString() .. ' ' .. tostring(Vector3.one)"), "(1.0, 1.0, 1.0) (1.0, 1.0, 1.0)");
}

TEST_F(EngineClassesTest, VectorsReachHostCodeThatReadsRecords) {
  // The tween is host code that takes the target as a record of fields, here handed a Vector3 made
  // by the script.
  Run("mover = GameObject('Mover') KX_Tween.DOLocalMove(mover.transform, Vector3(3, 0, 0), 0.1)");
  frames.steps(5);
  ExpectAt(GameObject::Find("Mover")->transform()->localPosition(), {3, 0, 0}, "tweened to a boxed vector");
  // Goes the whole way back: the tweened position, formatted by Lua, must arrive in the captured
  // log.
  Run("Debug.Log('engine test: at ' .. tostring(mover.transform.localPosition))");
  EXPECT_TRUE(log.Contains("engine test: at (3.0, 0.0, 0.0)"));
}

}  // namespace
