// The botforge executable's entry: parses the command line and runs the game
// windowed or headless.
#pragma once

namespace engine {

int RunApp(int argc, char** argv);

}  // namespace engine
