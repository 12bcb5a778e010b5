/*
 * Drives a UICamera with made-up mouse and touch input and checks which objects are told what, and
 * in which order. Each helper call sets the input and runs one frame; the camera finds the
 * collider under the pointer and sends notices by name, which the Notices components append to one
 * shared list. The tests compare that whole list, so a missing, extra or misplaced notice fails
 * them.
 */
#include "platform/atlas/UICamera.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Camera.h"
#include "platform/engine/ComponentClass.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ValueBox.h"
#include "platform/physics/Collider.h"
#include "platform/runtime/ClassRegistry.h"
#include "support/FrameDriver.h"
#include "support/LogCapture.h"

namespace platform {
namespace {

// Shared by all targets so that the order between objects can be checked too; the fixture empties
// it before each test.
std::vector<std::string> heard;

// Notes each notice its object gets, by name.
class Notices : public GameBehaviour {
  PLATFORM_CLASS("Tests.Atlas.Notices")

 public:
  void OnPress(bool pressed) { heard.push_back(name() + (pressed ? ":press" : ":release")); }
  void OnClick() { heard.push_back(name() + ":click"); }
  // Deltas are cut to whole numbers for the text, so a move from x 100 to 104 reads "drag4,0".
  void OnDrag(Vector2 delta) {
    heard.push_back(name() + ":drag" + std::to_string(static_cast<int>(delta.x)) + "," +
                    std::to_string(static_cast<int>(delta.y)));
  }
  void OnHover(bool over) { heard.push_back(name() + (over ? ":over" : ":out")); }
};

using Heard = std::vector<std::string>;

class UICameraTest : public ::testing::Test {
 protected:
  UICameraTest() {
    heard.clear();
    ComponentClass<Notices>()
        .Method("OnPress", &Notices::OnPress)
        .Method("OnClick", &Notices::OnClick)
        .Method("OnDrag", &Notices::OnDrag)
        .Method("OnHover", &Notices::OnHover)
        .Register(ClassRegistry::Global());
    // 200 x 100 pixels over world x -100..100, y -50..50: pixel (100, 50) is the origin.
    Screen::SetResolution(200, 100);
    const auto eye = GameObject::Create("UI Camera");
    eye->transform()->SetPosition({0, 0, -10});
    // Half the view height in world units: 100 units over 100 pixels makes one pixel one unit, so
    // screen distances and world distances match.
    eye->AddComponent<Camera>()->SetOrthographicSize(50);
    camera = eye->AddComponent<UICamera>();
    a = Target("A", 0);    // pixels 80..120 across
    b = Target("B", 60);   // pixels 140..180 across
  }

  // The box is centred on x and 40 wide: x = 60 spans world 40..80, which is pixels 140..180.
  std::shared_ptr<GameObject> Target(const char* name, float x) {
    auto object = GameObject::Create(name);
    object->transform()->SetPosition({x, 0, 0});
    object->AddComponent<BoxCollider>()->SetSize({40, 40, 1});
    object->AddComponent<Notices>();
    return object;
  }

  // Without a value for down the button stays as the last call left it, so a drag is a press
  // followed by plain moves.
  void Mouse(Vector2 at, std::optional<bool> down = std::nullopt) {
    Input::SetMousePosition(at);
    if (down) Input::SetMouseButton(0, *down);
    driver.step();
  }

  // The list replaces the previous one as a whole, so a finger that is still down has to be passed
  // again in each frame.
  void Touches(std::vector<Touch> touches) {
    Input::SetTouches(std::move(touches));
    driver.step();
  }

  // Declared first, so the engine exists before the constructor creates objects and outlives the
  // handles below.
  support::FrameDriver driver;
  support::LogCapture log{LogLevel::Warning};
  std::shared_ptr<UICamera> camera;
  std::shared_ptr<GameObject> a;
  std::shared_ptr<GameObject> b;
};

// The last step both moves and lifts the button, and its drag of 4 is told before the release. The
// moves made before the press bring no drag.
TEST_F(UICameraTest, AMouseClickHoversPressesReleasesAndClicks) {
  Mouse({10, 10});  // over nothing
  Mouse({100, 50});
  EXPECT_EQ(camera->Raycast({100, 50}), a);
  EXPECT_EQ(camera->hoveredObject(), a.get());
  Mouse({100, 50}, true);
  Mouse({104, 50}, false);  // moved less than the threshold
  EXPECT_EQ(heard, (Heard{"A:over", "A:press", "A:drag4,0", "A:release", "A:click"}));
  EXPECT_TRUE(log.texts().empty());
}

// B lies under the pointer from the third step on, but hears nothing while A holds the press; its
// hover is told one frame after the release. The deltas are the steps between positions: 100,50 to
// 130,55 is 30,5.
TEST_F(UICameraTest, ADragOntoAnotherObjectGoesToThePressedOneAndIsNoClick) {
  Mouse({100, 50}, true);
  Mouse({130, 55});
  Mouse({160, 50});
  Mouse({160, 50}, false);
  Mouse({160, 50});
  EXPECT_EQ(heard, (Heard{"A:press", "A:drag30,5", "A:drag30,-5", "A:release", "B:over"}));
}

// The first finger ends 19 pixels from its start and still clicks, where the mouse test above
// loses its click after 60. The cancelled finger never moved, yet it gets a release without a
// click.
TEST_F(UICameraTest, TouchesPressTheirOwnObjectsAndAShortSlideStillClicks) {
  Touches({{0, {100, 50}, {}, TouchPhase::Began}, {1, {160, 50}, {}, TouchPhase::Began}});
  Touches({{0, {120, 50}, {20, 0}, TouchPhase::Moved}, {1, {160, 50}, {}, TouchPhase::Stationary}});
  Touches({{0, {119, 50}, {-1, 0}, TouchPhase::Ended}, {1, {160, 50}, {}, TouchPhase::Canceled}});
  Touches({});
  EXPECT_EQ(heard, (Heard{"A:press", "B:press", "A:drag20,0", "A:drag-1,0", "A:release", "A:click", "B:release"}));
}

TEST_F(UICameraTest, ReleasingOverNothingOrAfterTheObjectWentIsQuiet) {
  Touches({{0, {100, 50}, {}, TouchPhase::Began}});
  // The touch brings an empty delta, but the drag told is -90,-40: it is worked out from the
  // positions 100,50 and 10,10.
  Touches({{0, {10, 10}, {}, TouchPhase::Ended}});
  EXPECT_EQ(heard, (Heard{"A:press", "A:drag-90,-40", "A:release"}));

  heard.clear();
  Touches({{0, {160, 50}, {}, TouchPhase::Began}});
  // Destroyed while pressed: the finger stays down and then lifts over the same spot, and neither
  // a release nor a click follows.
  Object::Destroy(b.get());
  Touches({{0, {160, 50}, {}, TouchPhase::Stationary}});  // gone at the end of this frame
  Touches({{0, {160, 50}, {}, TouchPhase::Ended}});
  Touches({{0, {30, 50}, {}, TouchPhase::Began}});  // nothing there
  Touches({{0, {30, 50}, {}, TouchPhase::Ended}});
  EXPECT_EQ(heard, (Heard{"B:press"}));
  EXPECT_TRUE(log.texts().empty());

  a->SetActive(false);  // an inactive object takes no pointer
  Touches({{0, {100, 50}, {}, TouchPhase::Began}});
  EXPECT_EQ(heard, (Heard{"B:press"}));
}

}  // namespace
}  // namespace platform
