/*
 * Compares ComponentLookup, which remembers an answer between calls, with a fresh GetComponent on
 * the same object. The parameterised test fills the lookup from a cart, applies one change, runs a
 * frame so that requested destroys take effect, and asks again. It then takes the same lookup
 * round the scene's objects and back to the cart. The last test asks from inside OnDestroy, while
 * the object is on its way out.
 */
#include "engine/scene/ComponentLookup.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/scene/Scene.h"

namespace {

// Not a Component itself, so finding it means casting across from a component to its other base.
struct Steerable {
  virtual ~Steerable() = default;
};
class Plain : public engine::Component {};
class Wheel : public engine::Component, public Steerable {};

// Whatever happened to the object, the remembered answer is GetComponent's.
struct Change {
  const char* name;
  std::function<void(engine::Scene&, engine::GameObject&)> apply;
};

class ComponentLookupFollows : public ::testing::TestWithParam<Change> {};

TEST_P(ComponentLookupFollows, GetComponentAfterTheChange) {
  engine::Scene scene;
  engine::GameObject* cart = scene.CreateObject("cart");
  // The changes below address components by position: Plain is 0 and the wheels are 1 and 2, so
  // the first answer is the one at 1.
  cart->AddComponent<Plain>();
  cart->AddComponent<Wheel>();
  cart->AddComponent<Wheel>();
  engine::ComponentLookup<Steerable> lookup;
  // Gives the lookup something to remember before the change; otherwise a stale answer could not
  // show.
  ASSERT_EQ(lookup.Get(*cart), cart->GetComponent<Steerable>());

  GetParam().apply(scene, *cart);
  scene.Frame(1.0f / 60.0f);
  EXPECT_EQ(lookup.Get(*cart), cart->GetComponent<Steerable>());
  for (auto& o : scene.objects()) EXPECT_EQ(lookup.Get(*o), o->GetComponent<Steerable>()) << o->name();
  EXPECT_EQ(lookup.Get(*cart), cart->GetComponent<Steerable>()) << "back on the cart";
}

// The index must be below the object's number of components. The object keeps ownership.
engine::Component* Nth(engine::GameObject& o, size_t i) { return o.components()[i].get(); }

INSTANTIATE_TEST_SUITE_P(
    Changes, ComponentLookupFollows,
    ::testing::Values(
        Change{"Nothing", [](engine::Scene&, engine::GameObject&) {}},
        Change{"FoundOneDestroyed", [](engine::Scene& s, engine::GameObject& o) { s.Destroy(Nth(o, 1)); }},
        Change{"OneBeforeItGone", [](engine::Scene& s, engine::GameObject& o) { s.Destroy(Nth(o, 0)); }},
        Change{"AllGoneThenOneAdded",
               [](engine::Scene& s, engine::GameObject& o) {
                 s.Destroy(Nth(o, 1));
                 // Still index 2, because the wheel destroyed just before stays in the list until
                 // the frame ends.
                 s.Destroy(Nth(o, 2));
                 s.Frame(1.0f / 60.0f);
                 o.AddComponent<Wheel>();
               }},
        Change{"AskedOfAnotherObject",
               [](engine::Scene& s, engine::GameObject& o) {
                 // With its Plain gone the cart's first wheel moves to the front, while the bike's
                 // stays second, so a position remembered for one does not fit the other.
                 s.Destroy(Nth(o, 0));
                 engine::GameObject* bike = s.CreateObject("bike");
                 bike->AddComponent<Plain>();
                 bike->AddComponent<Wheel>();
               }}),
    [](const auto& c) { return std::string(c.param.name); });

// While an object is destroyed its components' last hooks run; by then its
// components count as gone for both.
class LastLook : public engine::Component {
 public:
  engine::ComponentLookup<Steerable>* lookup = nullptr;
  bool* same = nullptr;  // the component is freed with its object
  void OnDestroy() override { *same = lookup->Get(gameObject()) == gameObject().GetComponent<Steerable>(); }
};

TEST(ComponentLookup, AgreesWithGetComponentWhileItsObjectIsDestroyed) {
  engine::Scene scene;
  engine::GameObject* cart = scene.CreateObject("cart");
  auto* look = cart->AddComponent<LastLook>();
  cart->AddComponent<Wheel>();
  engine::ComponentLookup<Steerable> lookup;
  // Starts false, so the test also fails if OnDestroy does not run.
  bool same = false;
  look->lookup = &lookup;
  look->same = &same;
  ASSERT_NE(lookup.Get(*cart), nullptr);
  scene.Destroy(cart);
  scene.Frame(1.0f / 60.0f);
  EXPECT_TRUE(same);
}

}  // namespace
