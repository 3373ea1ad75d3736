#include "engine/app/App.h"

int main(int argc, char** argv) { return engine::RunApp(argc, argv); }
