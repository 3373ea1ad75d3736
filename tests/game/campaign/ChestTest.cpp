// The reward chest on a scene built in code. Frames of 1/80 s divide the
// bar's 0.05 s and the lottery's 0.1 s waits exactly. The draw comes from the
// game's seeded random: a test asks for a draw by finding a seed that gives it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/CodeTemplate.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/campaign/Chest.h"
#include "game/resources/PlayerController.h"

namespace {

using engine::GameObject;
using engine::Vec3;

constexpr float kFrame = 0.0125f;
constexpr int kFramesPerFill = 4;   // 0.05 s
constexpr int kFramesPerIcon = 8;   // 0.1 s
constexpr int kFramesOpened = 80;   // 1 s

struct Reward {
  int weight;
  int count = 1;
};

// A chest with its bar, its panel (picture, open control), a gift point and a player.
struct ChestScene {
  engine::Scene scene;
  GameObject* chestObject = scene.CreateObject("Chest");
  engine::BoxCollider* volume = chestObject->AddComponent<engine::BoxCollider>();
  Chest* chest = chestObject->AddComponent<Chest>();
  engine::Image* bar = scene.CreateObject("Bar", &chestObject->transform())->AddComponent<engine::Image>();
  GameObject* panel = scene.CreateObject("Panel", &chestObject->transform());
  engine::Image* picture = scene.CreateObject("Picture", &panel->transform())->AddComponent<engine::Image>();
  engine::Button* button = scene.CreateObject("Open", &panel->transform())->AddComponent<engine::Button>();
  GameObject* giftPoint = scene.CreateObject("GiftPoint");
  PlayerController* player = scene.CreateObject("Player")->AddComponent<PlayerController>();
  engine::SpritePtr opened = std::make_shared<engine::Sprite>("Opened", nullptr);
  engine::SpritePtr closed = std::make_shared<engine::Sprite>("Closed", nullptr);

  ChestScene() {
    volume->isTrigger = true;
    bar->SetFillAmount(0.0f);
    panel->SetActive(false);
    picture->sprite = closed;
    giftPoint->transform().SetPosition({3.0f, 0.5f, 4.0f});
    giftPoint->transform().SetRotation(engine::Quat(glm::radians(Vec3(0.0f, 90.0f, 0.0f))));
    chest->processBar = bar;
    chest->chestImage = picture;
    chest->openedSprite = opened;
    chest->closedSprite = closed;
    chest->openButton = button;
    chest->robotTransform = giftPoint;
    chest->randomChestUi = panel;
  }

  // Lays out the rewards and starts the chest (its ranges are computed then).
  void Rewards(const std::vector<Reward>& rewards, int authoredTotal = 0) {
    chest->totalChanse = authoredTotal;
    for (size_t i = 0; i < rewards.size(); ++i) {
      ChestUiElement element;
      element.icon = scene.CreateObject(Icon(i), &panel->transform());
      element.chansePoint = rewards[i].weight;
      element.count = rewards[i].count;
      element.chestGift = std::make_shared<engine::CodeTemplate>(
          Gift(i), [i](engine::Scene& s, engine::Transform* parent) { return s.CreateObject(Gift(i), parent); });
      chest->chestUiElements.push_back(element);
    }
    Frames(1);
  }
  static std::string Icon(size_t i) { return "Icon" + std::to_string(i); }
  static std::string Gift(size_t i) { return "Gift" + std::to_string(i); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Frame(kFrame);
  }
  void Enter() { player->OnTriggerEnter(*volume); }
  void Leave() { player->OnTriggerExit(*volume); }

  // Seeds the game's random so that the chest's next draw is the given value.
  void NextDraw(int draw) {
    for (uint64_t seed = 1; seed < 10000; ++seed) {
      engine::Random::InitState(seed);
      if (engine::Random::Range(0, chest->totalChanse) != draw) continue;
      engine::Random::InitState(seed);
      return;
    }
    ADD_FAILURE() << "no seed draws " << draw;
  }
  static int LotteryFrames(size_t elements, size_t winnerPosition) {
    return static_cast<int>(3 * elements + winnerPosition) * kFramesPerIcon + kFramesOpened;
  }
  // Opens with a given draw and lets the whole lottery run.
  void OpenWithDraw(int draw) {
    NextDraw(draw);
    chest->Open();
    Frames(LotteryFrames(chest->chestUiElements.size(), chest->chestUiElements.size()));
  }

  std::vector<GameObject*> Gifts(size_t element) const {
    std::vector<GameObject*> out;
    for (auto& o : scene.objects())
      if (o->name() == Gift(element)) out.push_back(o.get());
    return out;
  }
  size_t GiftsOf(size_t element) const { return Gifts(element).size(); }
  size_t AllGifts() const {
    size_t n = 0;
    for (size_t i = 0; i < chest->chestUiElements.size(); ++i) n += GiftsOf(i);
    return n;
  }
  // Which icons are switched on, as a string of element indices ("" for none).
  std::string IconsOn() const {
    std::string on;
    for (size_t i = 0; i < chest->chestUiElements.size(); ++i)
      if (chest->chestUiElements[i].icon->activeSelf()) on += std::to_string(i);
    return on;
  }
};

struct ChestWorld : ::testing::Test, ChestScene {};

TEST_F(ChestWorld, StandingASecondOpensThePanelAndTheBarStaysEmptyUntilTheNextEntry) {
  Rewards({{1}});
  Enter();
  Frames(19 * kFramesPerFill);
  EXPECT_FLOAT_EQ(bar->fillAmount(), 1.0f);
  EXPECT_FALSE(panel->activeSelf());
  Frames(kFramesPerFill);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_FLOAT_EQ(bar->fillAmount(), 0.0f);
  Frames(10 * kFramesPerFill);
  EXPECT_FLOAT_EQ(bar->fillAmount(), 0.0f);
  Leave();
  EXPECT_FALSE(panel->activeSelf());
}

TEST_F(ChestWorld, SteppingOutAfterHalfASecondEmptiesTheBarAndTheNextEntryStartsFromZero) {
  Rewards({{1}});
  Enter();
  Frames(9 * kFramesPerFill);
  EXPECT_FLOAT_EQ(bar->fillAmount(), 0.5f);
  Leave();
  EXPECT_FLOAT_EQ(bar->fillAmount(), 0.0f);
  Frames(2 * kFramesPerFill);  // the waiting link ends without a step
  EXPECT_FLOAT_EQ(bar->fillAmount(), 0.0f);
  Enter();
  EXPECT_FLOAT_EQ(bar->fillAmount(), 0.05f);
  Frames(20 * kFramesPerFill - 1);
  EXPECT_FALSE(panel->activeSelf());
  Frames(1);
  EXPECT_TRUE(panel->activeSelf());
}

TEST(ChestRanges, AreLaidOutInListOrderFromTheAuthoredTotal) {
  struct Case {
    std::vector<Reward> rewards;
    int authoredTotal;
    std::vector<std::pair<int, int>> ranges;
    int total;
  };
  const Case cases[] = {
      {{{1}, {1}, {2}}, 0, {{0, 1}, {1, 2}, {2, 4}}, 4},
      {{{0}, {3}}, 0, {{0, 0}, {0, 3}}, 3},
      {{{2}, {2}}, 5, {{5, 7}, {7, 9}}, 9},
  };
  for (const Case& c : cases) {
    ChestScene world;
    world.Rewards(c.rewards, c.authoredTotal);
    EXPECT_EQ(world.chest->totalChanse, c.total);
    for (size_t i = 0; i < c.ranges.size(); ++i) {
      EXPECT_EQ(world.chest->chestUiElements[i].chanseStartPoint, c.ranges[i].first) << i;
      EXPECT_EQ(world.chest->chestUiElements[i].chanseEndPoint, c.ranges[i].second) << i;
    }
  }
}

// Every opening draws anew from the same total: the chest is opened once per draw.
TEST(ChestDraw, GivesTheRewardWhoseRangeHoldsIt) {
  struct Case {
    std::vector<Reward> rewards;
    std::vector<size_t> winnerOfDraw;  // index: the draw
  };
  const Case cases[] = {
      {{{1}, {1}, {2}}, {0, 1, 2, 2}},
      {{{0}, {3}}, {1, 1, 1}},  // a weight of 0 is never chosen
  };
  for (const Case& c : cases) {
    ChestScene world;
    world.Rewards(c.rewards);
    const int total = world.chest->totalChanse;
    for (size_t draw = 0; draw < c.winnerOfDraw.size(); ++draw) {
      std::vector<size_t> before;
      for (size_t i = 0; i < c.rewards.size(); ++i) before.push_back(world.GiftsOf(i));
      world.OpenWithDraw(static_cast<int>(draw));
      for (size_t i = 0; i < c.rewards.size(); ++i)
        EXPECT_EQ(world.GiftsOf(i) - before[i], i == c.winnerOfDraw[draw] ? 1u : 0u) << "draw " << draw << " element " << i;
      EXPECT_EQ(world.chest->k, static_cast<int>(c.winnerOfDraw[draw]));
      EXPECT_EQ(world.chest->totalChanse, total);
    }
  }
}

TEST_F(ChestWorld, TheLotteryFlashesEveryIconThreeRoundsWalksToTheWinnerAndGivesAfterOneSecond) {
  Rewards({{1}, {0}, {2}});
  NextDraw(2);  // the third element, position 3
  button->interactable = true;
  chest->Open();
  EXPECT_FALSE(button->interactable);
  std::string trace;  // the icons on, one entry per 0.1 s slot
  for (int slot = 0; slot < 12; ++slot) {
    trace += IconsOn() + ",";
    Frames(kFramesPerIcon);
  }
  EXPECT_EQ(trace, "0,1,2,0,1,2,0,1,2,0,1,2,");  // the weight 0 icon takes its turn
  EXPECT_EQ(IconsOn(), "2");                     // the winner stays on
  EXPECT_EQ(picture->sprite, opened);
  EXPECT_FALSE(button->interactable);
  Frames(kFramesOpened - 1);
  EXPECT_EQ(AllGifts(), 0u);
  Frames(1);  // 0.1 x (3 x 3 + 3) + 1 = 2.2 s after opening
  EXPECT_EQ(GiftsOf(2), 1u);
  EXPECT_EQ(AllGifts(), 1u);
  EXPECT_TRUE(button->interactable);
  EXPECT_EQ(picture->sprite, closed);
  EXPECT_FALSE(panel->activeSelf());
}

TEST_F(ChestWorld, FiveGiftsStackInPairsAtTheGiftPointWithItsRotation) {
  Rewards({{1, 5}});
  OpenWithDraw(0);
  std::vector<GameObject*> gifts = Gifts(0);
  ASSERT_EQ(gifts.size(), 5u);
  const float heights[] = {0, 0, 1, 1, 2};
  for (size_t i = 0; i < gifts.size(); ++i) {
    EXPECT_EQ(gifts[i]->transform().position(), giftPoint->transform().position() + Vec3(0, heights[i], 0)) << i;
    EXPECT_NEAR(std::abs(glm::dot(gifts[i]->transform().rotation(), giftPoint->transform().rotation())), 1.0f, 1e-5f);
  }
}

TEST_F(ChestWorld, ADrawNoRangeHoldsGivesTheGiftsOfTheLastWinner) {
  Rewards({{1}, {1}}, 3);  // ranges 3..4 and 4..5: draws 0 to 2 select nothing
  chest->k = 1;
  NextDraw(1);
  chest->Open();
  Frames(LotteryFrames(2, 2) - 1);
  EXPECT_EQ(AllGifts(), 0u);
  Frames(1);
  EXPECT_EQ(GiftsOf(1), 1u);
  EXPECT_EQ(picture->sprite, closed);
}

TEST_F(ChestWorld, LeavingDuringTheLotteryHidesThePanelButTheGiftsStillCome) {
  Rewards({{1, 2}});
  Enter();
  Frames(20 * kFramesPerFill);
  ASSERT_TRUE(panel->activeSelf());
  OpenWithDraw(0);
  Leave();
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(GiftsOf(0), 2u);
}

TEST_F(ChestWorld, AChestWithoutRewardsDoesNothingWhenOpenedAndKeepsItsControlUsable) {
  Rewards({});
  button->interactable = false;
  panel->SetActive(true);
  chest->Open();
  EXPECT_TRUE(button->interactable);
  Frames(3 * kFramesOpened);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(chest->k, 0);
  EXPECT_EQ(picture->sprite, closed);
}

TEST_F(ChestWorld, AnAuthoredWinnerOutsideTheListGivesNothing) {
  Rewards({{0}});  // total 0: the draw is 0 and no range holds it
  chest->k = 4;
  OpenWithDraw(0);
  EXPECT_EQ(AllGifts(), 0u);
  EXPECT_TRUE(button->interactable);
}

}  // namespace
