#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "support/FrameDriver.h"

using platform::GameObject;
using platform::Quaternion;
using platform::Vector3;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(QuaternionTest, EulerAnglesRoundTripInEngineConvention) {
  const Vector3 cases[] = {{0, 0, 0}, {30, 0, 0}, {0, 45, 0}, {0, 0, 60}, {10, 20, 30}, {350, 100, 200}, {90, 30, 0}};
  for (Vector3 euler : cases) {
    SCOPED_TRACE(testing::Message() << euler.x << "," << euler.y << "," << euler.z);
    const Vector3 back = Quaternion::Euler(euler).EulerAngles();
    // Compare the rotations, since two angle triples can name one rotation.
    const Vector3 probe{0.3f, -0.7f, 1.1f};
    ExpectNear(Quaternion::Euler(back) * probe, Quaternion::Euler(euler) * probe);
    for (float angle : {back.x, back.y, back.z}) {
      EXPECT_GE(angle, 0.0f);
      EXPECT_LT(angle, 360.0f);
    }
  }
  // Z first, then X, then Y: a forward vector turned by (90, 90, 0).
  ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3{0, 0, 1}, {1, 0, 0});
  ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3{0, 0, 1}, {0, -1, 0});
}

TEST(TransformTest, WorldPlacementThroughParentsAndReparenting) {
  support::FrameDriver driver;
  auto parent = GameObject::Create("p");
  auto child = GameObject::Create("c");
  parent->transform()->SetLocalPosition({10, 0, 0});
  parent->transform()->SetLocalEulerAngles({0, 90, 0});
  parent->transform()->SetLocalScale({2, 2, 2});
  child->transform()->SetPosition({0, 0, 5});

  ASSERT_TRUE(child->transform()->SetParent(parent->transform()));
  ExpectNear(child->transform()->position(), {0, 0, 5});  // world position stays
  child->transform()->SetLocalPosition({0, 0, 1});
  ExpectNear(child->transform()->position(), {12, 0, 0});
  ExpectNear(child->transform()->InverseTransformPoint(child->transform()->TransformPoint({1, 2, 3})), {1, 2, 3});

  EXPECT_FALSE(parent->transform()->SetParent(child->transform())) << "no cycles";
  child->transform()->SetParent(nullptr, false);
  ExpectNear(child->transform()->position(), {0, 0, 1});
}

TEST(TransformTest, ChildOrderAndSiblingIndex) {
  support::FrameDriver driver;
  auto root = GameObject::Create("r");
  auto a = root->CreateChild("a");
  auto b = root->CreateChild("b");
  auto c = root->CreateChild("c");
  c->transform()->SetAsFirstSibling();
  EXPECT_EQ(root->transform()->GetChild(0), c->transform());
  EXPECT_EQ(a->transform()->GetSiblingIndex(), 1);
  EXPECT_EQ(root->transform()->GetChild(3), nullptr);
  root->transform()->Find("b")->SetSiblingIndex(99);
  EXPECT_EQ(root->transform()->GetChild(2), b->transform());
}

TEST(TransformTest, DeactivatingParentDeactivatesSubtree) {
  support::FrameDriver driver;
  auto root = GameObject::Create("r");
  auto child = root->CreateChild("c");
  root->SetActive(false);
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  child->transform()->SetParent(nullptr);
  EXPECT_TRUE(child->activeInHierarchy());
}

}  // namespace
