/*
 * Walks the arguments once, left to right, and stores each option's value in AppOptions. Reader
 * holds the arguments and the cursor; Parse moves it past an option, and Reader::Value moves it
 * once more when the value is the next argument. The lambdas in the loop cover the common kinds of
 * option. A failure leaves one line in error and ends the walk, with the options possibly half
 * filled. A repeated option overwrites its earlier value.
 */
#include "engine/app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

#include "engine/time/Clock.h"

namespace engine {

namespace {

// The whole text must be a number: "5s" stops before the end, "1e999" is out of range, and "inf"
// or "nan", which from_chars accepts, fails the finite test.
bool ParseDouble(std::string_view text, double& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out);
}

// from_chars takes no minus sign for an unsigned type, so "-1" is refused rather than wrapped
// round, and so is a value past 64 bits.
bool ParseUnsigned(std::string_view text, uint64_t& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

struct Reader {
  // Views into argv, which must outlive the reader.
  std::vector<std::string_view> args;
  size_t next = 0;
  std::string& error;

  // The value of option `name`: after '=' or the next argument.
  bool Value(std::string_view name, std::optional<std::string_view> inline_, std::string_view what,
             std::string_view& out) {
    if (inline_) {
      out = *inline_;
    } else if (next < args.size()) {
      // The next argument is taken as it stands, even with a leading dash, so "--seconds -1"
      // reaches the range check and is reported with the value it got.
      out = args[next++];
    } else {
      error = "botforge: " + std::string(name) + " needs " + std::string(what);
      return false;
    }
    // Catches both "--dump=" and an empty argument.
    if (out.empty()) {
      error = "botforge: " + std::string(name) + " needs " + std::string(what);
      return false;
    }
    return true;
  }

  // Returns false so that a caller can set the error and fail in one expression.
  bool Bad(std::string_view name, std::string_view what, std::string_view got) {
    error = "botforge: " + std::string(name) + " needs " + std::string(what) + ", got \"" + std::string(got) + "\"";
    return false;
  }
};

}  // namespace

bool CommandLine::Parse(int argc, const char* const* argv, AppOptions& o, std::string& error) {
  Reader r{{}, 0, error};
  for (int i = 1; i < argc; ++i) r.args.emplace_back(argv[i]);

  while (r.next < r.args.size()) {
    std::string_view arg = r.args[r.next++];
    std::string_view name = arg;
    std::optional<std::string_view> inlineValue;
    // Splits at the first '=' only: "--dump=a=b" gives the name --dump and the value "a=b".
    if (arg.starts_with("--"))
      if (size_t eq = arg.find('='); eq != std::string_view::npos) {
        name = arg.substr(0, eq);
        inlineValue = arg.substr(eq + 1);
      }
    // A flag takes no value, so "--headless=1" is an error, not a way to set it.
    auto flag = [&](bool& target) {
      if (inlineValue) return r.Bad(name, "no value", *inlineValue);
      target = true;
      return true;
    };
    auto text = [&](std::string& target, std::string_view what) {
      std::string_view v;
      if (!r.Value(name, inlineValue, what, v)) return false;
      target = std::string(v);
      return true;
    };
    auto seconds = [&](double min, double max, std::string_view what, double& out) {
      std::string_view v;
      if (!r.Value(name, inlineValue, what, v)) return false;
      // Both bounds are allowed values. out is written before the range test, so it can hold a
      // refused number when this returns false.
      if (!ParseDouble(v, out) || out < min || out > max) return r.Bad(name, what, v);
      return true;
    };

    bool ok = true;
    if (name == "--help" || name == "-h") {
      ok = flag(o.help);
    } else if (name == "--headless") {
      ok = flag(o.headless);
    } else if (name == "--autoplay") {
      ok = flag(o.autoplay);
    } else if (name == "--seconds") {
      ok = seconds(0.0, 1e7, "a number of seconds (0 or more)", o.seconds);
    } else if (name == "--frame-dt") {
      // A double first, so the range is tested before narrowing and frameDt changes only on
      // success.
      double dt = 0;
      ok = seconds(1e-6, Clock::kMaximumFrame, "a frame time in seconds, above 0 and at most 0.333", dt);
      if (ok) o.frameDt = static_cast<float>(dt);
    } else if (name == "--fixed-dt") {
      double dt = 0;
      ok = seconds(1e-4, 1.0, "a physics step in seconds, from 0.0001 to 1", dt);
      if (ok) o.fixedDt = static_cast<float>(dt);
    } else if (name == "--seed") {
      std::string_view v;
      uint64_t seed = 0;
      ok = r.Value(name, inlineValue, "a whole number 0 or more", v) &&
           (ParseUnsigned(v, seed) || r.Bad(name, "a whole number 0 or more", v));
      if (ok) o.seed = seed;
    } else if (name == "--frames") {
      std::string_view v;
      uint64_t frames = 0;
      // The number is parsed only once Value has succeeded, and Bad is reached only when the parse
      // or the range fails.
      ok = r.Value(name, inlineValue, "a number of frames (1 or more)", v) &&
           ((ParseUnsigned(v, frames) && frames >= 1 && frames <= 1000000) ||
            r.Bad(name, "a number of frames (1 or more)", v));
      // The limit of 1000000 above makes the cast to int lossless.
      if (ok) o.frames = static_cast<int>(frames);
    } else if (name == "--dump") {
      ok = text(o.dumpFile, "a file to write");
    } else if (name == "--level") {
      ok = text(o.level, "a build index or a level file");
    } else if (name == "--input") {
      ok = text(o.inputFile, "an input script file");
    } else if (name == "--screenshot") {
      ok = text(o.screenshotFile, "a PNG file to write");
    } else if (name == "--frame-report") {
      ok = text(o.frameReportFile, "a JSON file to write");
    } else if (name == "--check") {
      ok = text(o.checkFile, "a level file");
    } else if (name == "--trace") {
      ok = text(o.traceFile, "a file to write");
    } else if (name == "--content") {
      ok = text(o.contentDir, "a content folder");
    } else {
      error = "botforge: unknown option \"" + std::string(arg) + "\" (see botforge --help)";
      ok = false;
    }
    if (!ok) return false;
  }

  // Tested after the loop because the two options may come in either order.
  if (o.headless && !o.screenshotFile.empty()) {
    error = "botforge: --screenshot needs a window; leave out --headless";
    return false;
  }
  return true;
}

// The defaults quoted here are plain text, so 10 seconds, 1/60 and 1 frame must be kept equal to
// the initial values in AppOptions.
std::string CommandLine::Help() {
  return "usage: botforge [options]\n"
         "  (no options)             play the first level in a window\n"
         "  --level N|FILE           start at build index N or at a level file\n"
         "  --headless               run with no window (tests, bots, benchmarks)\n"
         "  --seconds T              headless: simulate T seconds (default 10)\n"
         "  --frame-dt S             headless: seconds per frame (default 1/60)\n"
         "  --fixed-dt S             physics step in seconds (default 0.02)\n"
         "  --seed N                 seed of every random draw (headless default 0)\n"
         "  --input FILE             scripted input: timed touches, mouse, keys\n"
         "  --autoplay               the built-in bot plays the level\n"
         "  --dump FILE              headless: write the scene as JSON at the end\n"
         "  --screenshot FILE        windowed: render --frames N frames, save a PNG, exit\n"
         "  --frames N               frames before the screenshot (default 1)\n"
         "  --frame-report FILE      with --screenshot: JSON of what every frame drew and how fast\n"
         "  --trace FILE             write game events as JSON lines with their simulated time\n"
         "  --content DIR            run on another content folder (its levels and build list)\n"
         "  --check FILE             validate a level file without running it\n"
         "  --help                   show this list\n";
}

}  // namespace engine
