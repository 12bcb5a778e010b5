#include "platform/physics/Physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "support/FrameDriver.h"

namespace platform {
namespace {

void ExpectNear(Vector3 actual, Vector3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class PhysicsTest : public ::testing::Test {
 protected:
  // A box of `size` on a new object at `at`.
  std::shared_ptr<BoxCollider> Box(Vector3 at, Vector3 size = Vector3::One(), const char* name = "box") {
    auto object = GameObject::Create(name);
    object->transform()->SetPosition(at);
    auto box = object->AddComponent<BoxCollider>();
    box->SetSize(size);
    return box;
  }

  support::FrameDriver driver;
  const Ray alongZ{{0, 0, 0}, {0, 0, 1}};
};

TEST_F(PhysicsTest, ARayHitsTheNearestBoxAndFillsTheHitRecord) {
  auto far = Box({0, 0, 20}, {2, 2, 2}, "far");
  auto near = Box({0, 0, 10}, {2, 2, 2}, "near");
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(alongZ, &hit));
  EXPECT_EQ(hit.collider(), near.get());
  EXPECT_EQ(hit.transform(), near->transform());
  EXPECT_FLOAT_EQ(hit.distance(), 9);
  ExpectNear(hit.point(), {0, 0, 9});
  ExpectNear(hit.normal(), {0, 0, -1});

  // The direction need not be of unit length; distances are world units.
  ASSERT_TRUE(Physics::Raycast(Ray{{0, 0, 0}, {0, 0, 5}}, &hit));
  EXPECT_FLOAT_EQ(hit.distance(), 9);
  EXPECT_EQ(Physics::RaycastAll(alongZ).size(), 2u);
  EXPECT_EQ(Physics::RaycastAll(alongZ).front()->collider(), near.get());
}

TEST_F(PhysicsTest, ShapesFollowTheirTransformsUpTheChain) {
  // A long box turned a quarter about z lies along y: its half width along x is 0.5.
  auto turned = Box({5, 0, 0}, {4, 1, 1});
  turned->transform()->SetLocalEulerAngles({0, 0, 90});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray{{0, 0, 0}, {1, 0, 0}}, &hit));
  EXPECT_NEAR(hit.distance(), 4.5f, 1e-4f);
  ExpectNear(hit.normal(), {-1, 0, 0});
  EXPECT_TRUE(Physics::Raycast(Ray{{0, 1.5f, 0}, {1, 0, 0}}));
  EXPECT_FALSE(Physics::Raycast(Ray{{0, 2.5f, 0}, {1, 0, 0}}));

  // A parent's scale and offset carry down to a child's box and centre.
  auto parent = GameObject::Create("parent");
  parent->transform()->SetPosition({0, 10, 0});
  parent->transform()->SetLocalScale({3, 3, 3});
  auto child = parent->CreateChild("child");
  auto box = child->AddComponent<BoxCollider>();
  box->SetCenter({0, 0, 2});  // (0, 10, 6) in the world, 3 units across
  ASSERT_TRUE(Physics::Raycast(Ray{{0, 10, 0}, {0, 0, 1}}, &hit));
  EXPECT_EQ(hit.collider(), box.get());
  EXPECT_NEAR(hit.distance(), 4.5f, 1e-4f);

  // A sphere's radius grows with the largest scale factor.
  auto ball = GameObject::Create("ball");
  ball->transform()->SetPosition({0, -10, 10});
  ball->transform()->SetLocalScale({1, 3, 1});
  auto sphere = ball->AddComponent<SphereCollider>();
  sphere->SetRadius(1);
  ASSERT_TRUE(Physics::Raycast(Ray{{0, -10, 0}, {0, 0, 1}}, &hit));
  EXPECT_EQ(hit.collider(), sphere.get());
  EXPECT_NEAR(hit.distance(), 7, 1e-4f);
  ExpectNear(hit.normal(), {0, 0, -1});
}

TEST_F(PhysicsTest, DistanceLayersAndStateDecideWhatCounts) {
  auto box = Box({0, 0, 10}, {2, 2, 2});
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast(alongZ, &hit, 8.5f, Physics::kAllLayers));
  EXPECT_TRUE(Physics::Raycast(alongZ, &hit, 9.5f, Physics::kAllLayers));

  box->gameObject()->SetLayer(5);
  EXPECT_FALSE(Physics::Raycast(alongZ, nullptr, 100, 1 << 4));
  EXPECT_TRUE(Physics::Raycast(alongZ, nullptr, 100, 1 << 5));
  box->gameObject()->SetLayer(Physics::kIgnoreRaycastLayer);
  EXPECT_FALSE(Physics::Raycast(alongZ)) << "the default mask leaves out Ignore Raycast";
  EXPECT_TRUE(Physics::Raycast(alongZ, nullptr, 100, Physics::kAllLayers));
  box->gameObject()->SetLayer(0);

  box->SetEnabled(false);
  EXPECT_FALSE(Physics::Raycast(alongZ));
  box->SetEnabled(true);
  box->gameObject()->SetActive(false);
  EXPECT_FALSE(Physics::Raycast(alongZ));
  box->gameObject()->SetActive(true);
  EXPECT_TRUE(Physics::Raycast(alongZ));
  Object::Destroy(box->gameObject());
  driver.step();
  EXPECT_FALSE(Physics::Raycast(alongZ));
}

TEST_F(PhysicsTest, RaysFromInsideOrWithoutDirectionHitNothingAndAMissLeavesTheRecord) {
  Box({0, 0, 0}, {4, 4, 4});
  auto ball = GameObject::Create("ball")->AddComponent<SphereCollider>();
  ball->SetRadius(2);
  ball->transform()->SetPosition({0, 0, 30});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(alongZ, &hit)) << "the box around the origin is skipped, the ball is not";
  EXPECT_EQ(hit.collider(), ball.get());
  EXPECT_FLOAT_EQ(hit.distance(), 28);

  EXPECT_FALSE(Physics::Raycast(Ray{{0, 0, 30}, {0, 0, 1}}, &hit));  // inside the ball, nothing beyond
  EXPECT_FALSE(Physics::Raycast(Ray{{0, 0, -10}, {0, 0, 0}}, &hit));
  EXPECT_FALSE(Physics::Raycast(Ray{{0, 0, -10}, {0, 0, NAN}}, &hit));
  EXPECT_FALSE(Physics::Raycast(Ray{{0, 0, -10}, {0, 0, -1}}, &hit));  // pointing away
  EXPECT_EQ(hit.collider(), ball.get());
  EXPECT_FLOAT_EQ(hit.distance(), 28);
}

TEST_F(PhysicsTest, ACopiedObjectBringsItsColliderAlong) {
  auto box = Box({0, 0, 10});
  auto copy = Object::Instantiate(*box->gameObject());
  copy->transform()->SetPosition({0, 0, 5});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(alongZ, &hit));
  EXPECT_EQ(hit.collider()->gameObject(), copy.get());
  EXPECT_FLOAT_EQ(hit.distance(), 4.5f);
}

}  // namespace
}  // namespace platform
