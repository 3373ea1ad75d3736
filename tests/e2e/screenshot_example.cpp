// The example level in a real window under Xvfb: the saved picture shows the
// ground, lit shapes, the title text and the partly filled progress bar.
// Also: with no usable display the game says so and points to --headless.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <map>
#include <unistd.h>
#include <string>
#include <tuple>

namespace {

namespace fs = std::filesystem;

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  std::tuple<int, int, int> At(int x, int y) const {  // y down, as the file stores it
    const unsigned char* p = &rgb[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3];
    return {p[0], p[1], p[2]};
  }
};

bool HaveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

int RunCommand(const std::string& command, std::string& output) {
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
  int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class ExampleScreenshot : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!HaveXvfb()) return;
    fs::path dir = fs::temp_directory_path() / ("botforge-shot-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    file_ = new std::string((dir / "example.png").string());
    std::string output;
    // Leak checks stay off for the windowed child: the system's GL and D-Bus
    // libraries keep allocations past exit (headless runs check ours).
    status_ = RunCommand("ASAN_OPTIONS=${ASAN_OPTIONS}:detect_leaks=0 SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 720x1280x24' " + std::string(BOTFORGE_BINARY) +
                      " --level content/levels/example.json --screenshot " + *file_ + " --frames 30",
                  output);
    log_ = new std::string(output);
    int w = 0, h = 0, n = 0;
    if (unsigned char* data = stbi_load(file_->c_str(), &w, &h, &n, 3)) {
      picture_ = new Picture{w, h, std::vector<unsigned char>(data, data + static_cast<size_t>(w) * h * 3)};
      stbi_image_free(data);
    }
    fs::remove_all(dir);
  }
  static void TearDownTestSuite() {
    delete picture_;
    delete file_;
    delete log_;
  }
  void SetUp() override {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    ASSERT_EQ(status_, 0) << *log_;
    ASSERT_NE(picture_, nullptr) << "no PNG was written: " << *log_;
  }
  static inline Picture* picture_ = nullptr;
  static inline std::string* file_ = nullptr;
  static inline std::string* log_ = nullptr;
  static inline int status_ = -1;
};

}  // namespace

TEST_F(ExampleScreenshot, GroundCoversMuchOfTheFrameAndTheSceneStandsOnIt) {
  const Picture& p = *picture_;
  EXPECT_EQ(p.width, 720);
  EXPECT_EQ(p.height, 1280);
  std::map<std::tuple<int, int, int>, int> counts;
  for (int y = 0; y < p.height; y += 2)
    for (int x = 0; x < p.width; x += 2) ++counts[p.At(x, y)];
  auto ground = counts.begin();
  for (auto it = counts.begin(); it != counts.end(); ++it)
    if (it->second > ground->second) ground = it;
  const int samples = (p.width / 2) * (p.height / 2);
  auto [r, g, b] = ground->first;
  EXPECT_GT(ground->second, samples / 3) << "the most common colour covers too little";
  EXPECT_GT(g, r + 30) << "the ground is green";
  EXPECT_GT(g, b + 30);

  // Lit shapes: reddish pixels of the ball and the crates, with shading
  // (several distinct tones rather than one flat colour).
  std::map<std::tuple<int, int, int>, int> shapeTones;
  for (auto& [colour, n] : counts) {
    auto [cr, cg, cb] = colour;
    if (cr > cg + 40 && cr > cb + 40) shapeTones[colour] += n;
  }
  int shapePixels = 0;
  for (auto& [colour, n] : shapeTones) shapePixels += n;
  EXPECT_GT(shapePixels, 2000) << "no lit shapes";
  EXPECT_GT(shapeTones.size(), 20u) << "the shapes look unlit";
}

TEST_F(ExampleScreenshot, TitleTextIsDrawnAtTheTop) {
  const Picture& p = *picture_;
  int white = 0;
  for (int y = 0; y < p.height / 8; ++y)
    for (int x = 0; x < p.width; ++x) {
      auto [r, g, b] = p.At(x, y);
      if (r > 235 && g > 235 && b > 235) ++white;
    }
  EXPECT_GT(white, 300) << "no white title text in the top band";
}

TEST_F(ExampleScreenshot, ProgressBarIsFilledPartWay) {
  const Picture& p = *picture_;
  // The bar's middle row: 60 + 24 canvas units above the bottom (one canvas
  // unit is one pixel at 720 x 1280).
  const int row = p.height - 84;
  int first = -1, last = -1;
  for (int x = 0; x < p.width; ++x) {
    auto [r, g, b] = p.At(x, row);
    if (r > 200 && g > 150 && g < 220 && b < 100) {
      if (first < 0) first = x;
      last = x;
    }
  }
  ASSERT_GE(first, 0) << "no orange fill in the bar";
  // The inner bar spans 156..564; 60 % of it ends near 401.
  EXPECT_NEAR(first, 156, 3);
  EXPECT_NEAR(last, 156 + 0.6 * 408, 4);
}

TEST(WindowWithoutDisplay, SaysSoInOneLineAndSuggestsHeadless) {
  std::string output;
  int status = RunCommand("SDL_VIDEODRIVER=no-such-driver " + std::string(BOTFORGE_BINARY) + " --level content/levels/example.json",
                   output);
  EXPECT_EQ(status, 1);
  EXPECT_NE(output.find("--headless"), std::string::npos) << output;
  EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
}
