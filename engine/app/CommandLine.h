// CommandLine: reads botforge's options into AppOptions. Values follow their
// option as the next argument or after '=' (--seconds 5, --seconds=5).
// Anything unknown or malformed is refused with one line naming the option.
#pragma once
#include <string>

#include "engine/app/AppOptions.h"

namespace engine {

class CommandLine {
 public:
  static constexpr int kUsageExitCode = 2;

  // False with a one-line reason in error.
  static bool Parse(int argc, const char* const* argv, AppOptions& options, std::string& error);
  static std::string Help();
};

}  // namespace engine
