// The shipped campaign, played by the built-in bot headless: every level of
// the scene list is won, in order, each within its stated simulated time,
// and the last level's campaign-end screen starts the campaign over.
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/Botforge.h"

using Json = nlohmann::json;

namespace {

// Simulated seconds the bot may take to win each level, by file; a level
// without a budget here fails, so a new level comes with its own.
struct Budget {
  const char* level;
  double seconds;
};
constexpr Budget kBudgets[] = {
    {"levels/tutorial.json", 150}, {"levels/frontier.json", 240}, {"levels/quarry.json", 360},
    {"levels/foundry.json", 720},  {"levels/conquest.json", 960},
};

double BudgetOf(const std::string& level) {
  for (const Budget& b : kBudgets)
    if (level == b.level) return b.seconds;
  return -1;
}

std::vector<std::string> SceneList() {
  const Json list = Json::parse(std::ifstream(std::string(BOTFORGE_SOURCE_DIR) + "/content/levels/build.json"));
  std::vector<std::string> out;
  for (auto& level : list["levels"]) out.push_back(level);
  return out;
}

struct TraceEvent {
  double t = 0;
  std::string event;
  int buildIndex = -2;
};

// Runs the bot with a trace and returns the level events and robots of the run.
std::vector<TraceEvent> PlayTraced(const std::string& arguments, test::Outcome& run) {
  static int runs = 0;
  const std::string trace =
      testing::TempDir() + "campaign-" + std::to_string(::getpid()) + "-" + std::to_string(++runs) + ".jsonl";
  run = test::RunBotforge("--headless --autoplay " + arguments + " --trace " + trace);
  std::vector<TraceEvent> events;
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);) {
    Json j = Json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.contains("event")) continue;
    const std::string name = j["event"];
    if (name != "level_loaded" && name != "level_won" && name != "robot_made") continue;
    events.push_back({j["t"].get<double>(), name, j.value("buildIndex", -2)});
  }
  std::remove(trace.c_str());
  return events;
}

// When each level of the run was won, measured from its loading.
std::vector<std::pair<int, double>> Wins(const std::vector<TraceEvent>& events) {
  std::vector<std::pair<int, double>> wins;
  double loadedAt = 0;
  for (const TraceEvent& e : events) {
    if (e.event == "level_loaded") loadedAt = e.t;
    if (e.event == "level_won") wins.push_back({e.buildIndex, e.t - loadedAt});
  }
  return wins;
}

TEST(Campaign, EveryLevelOfTheSceneListHasAWinningBudget) {
  const auto levels = SceneList();
  ASSERT_GE(levels.size(), 5u) << "a campaign of at least five levels";
  for (const std::string& level : levels) EXPECT_GT(BudgetOf(level), 0) << level << " has no stated time";
}

// Each level on its own: the bot wins it within its budget.
class CampaignLevel : public testing::TestWithParam<int> {};

TEST_P(CampaignLevel, TheBotWinsItWithinItsBudget) {
  const auto levels = SceneList();
  const int index = GetParam();
  const double budget = BudgetOf(levels[index]);
  ASSERT_GT(budget, 0);
  test::Outcome run;
  const auto events = PlayTraced("--level " + std::to_string(index) + " --seconds " + std::to_string(budget), run);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  const auto wins = Wins(events);
  ASSERT_FALSE(wins.empty()) << levels[index] << " was not won in " << budget << " s";
  EXPECT_EQ(wins.front().first, index);
  EXPECT_LE(wins.front().second, budget);
  std::printf("%s won in %.1f s of simulated time\n", levels[index].c_str(), wins.front().second);
}

// The last level feeds two assembly machines from four furnaces: the bot
// keeps both metals coming, so no furnace stands full while the machines
// wait for its metal (the iron once idled there for three minutes).
TEST(Campaign, TheLastLevelsMachinesGetBothMetalsFromTheStart) {
  const auto levels = SceneList();
  test::Outcome run;
  const auto events = PlayTraced("--level " + std::to_string(levels.size() - 1) + " --seconds 180", run);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  const auto robots = std::count_if(events.begin(), events.end(), [](const TraceEvent& e) { return e.event == "robot_made"; });
  EXPECT_GE(robots, 2) << "robots made in the first three minutes";
}

std::vector<int> BuildIndices() {
  std::vector<int> indices;
  for (size_t i = 0; i < SceneList().size(); ++i) indices.push_back(static_cast<int>(i));
  return indices;
}

INSTANTIATE_TEST_SUITE_P(SceneList, CampaignLevel, testing::ValuesIn(BuildIndices()));

// The whole campaign in one run, through every "Next level" and the
// campaign-end screen back to the first level.
TEST(Campaign, TheBotPlaysFromTheTutorialToTheFinalConquestAndStartsOver) {
  const auto levels = SceneList();
  double total = 60;
  for (const std::string& level : levels) total += BudgetOf(level);
  test::Outcome run;
  const auto events = PlayTraced("--level 0 --seconds " + std::to_string(total), run);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  const auto wins = Wins(events);
  ASSERT_GE(wins.size(), levels.size()) << "won only " << wins.size() << " levels";
  for (size_t i = 0; i < levels.size(); ++i) {
    EXPECT_EQ(wins[i].first, static_cast<int>(i)) << "levels are won in order";
    EXPECT_LE(wins[i].second, BudgetOf(levels[i])) << levels[i];
  }
  // After the last win the campaign-end screen's control loads the first level again.
  int loadsAfterLastWin = -1;
  bool lastWon = false;
  for (const TraceEvent& e : events) {
    if (e.event == "level_won" && e.buildIndex == static_cast<int>(levels.size()) - 1) lastWon = true;
    if (lastWon && e.event == "level_loaded") {
      loadsAfterLastWin = e.buildIndex;
      break;
    }
  }
  EXPECT_EQ(loadsAfterLastWin, 0) << "the campaign starts over from the tutorial";
}

// A second round plays on state the first one left (pools, caches, the
// army's statics): the bot once stood for good behind its idle robots,
// walking at a chest they hid, and never tapped "Next level".
TEST(Campaign, TheSecondRoundIsWonLevelByLevelToo) {
  const auto levels = SceneList();
  double round = 60;
  for (const std::string& level : levels) round += BudgetOf(level);
  test::Outcome run;
  const auto events = PlayTraced("--level 0 --seconds " + std::to_string(2 * round), run);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  const auto wins = Wins(events);
  ASSERT_GE(wins.size(), 2 * levels.size()) << "won only " << wins.size() << " levels in two rounds";
  for (size_t i = 0; i < levels.size(); ++i) {
    EXPECT_EQ(wins[levels.size() + i].first, static_cast<int>(i)) << "second round, in order";
    EXPECT_LE(wins[levels.size() + i].second, BudgetOf(levels[i])) << "second round: " << levels[i];
  }
}

}  // namespace
