# The include check on a tiny project built on cmake/Modules.cmake: a clean
# graph builds; an undeclared include (quoted or in angle brackets), a
# declared module with no folder, a folder that is no module, a platform
# header or the full JSON header in game code and a cycle slipped past CMake
# as a link-only edge each fail the build with a line that names the fault;
# a folder that appears later is picked up by the next build with no manual
# configure.
#
#   cmake -DMODULES=<cmake/Modules.cmake> -DWORK_DIR=<scratch> -P IncludeCheckTest.cmake
cmake_minimum_required(VERSION 3.25)

set(src ${WORK_DIR}/src)
set(bin ${WORK_DIR}/build)
file(REMOVE_RECURSE ${WORK_DIR})

function(write_project extra)
  file(WRITE ${src}/CMakeLists.txt "cmake_minimum_required(VERSION 3.25)
project(fixture CXX)
include([[${MODULES}]])
botforge_module(game_low  DIR game/low)
botforge_module(game_high DIR game/high DEPS game_low)
${extra}
botforge_include_check(ROOTS game)
")
endfunction()

function(write_source path text)
  file(WRITE ${src}/${path} "${text}\n")
endfunction()

# Runs the check; `expect` is PASS or a regular expression the failure must show.
function(check what expect)
  if(NOT EXISTS ${bin}/CMakeCache.txt)
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${src} -B ${bin} -G Ninja
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "${what}: the fixture does not configure:\n${out}")
    endif()
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${bin} --target botforge_include_check
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(expect STREQUAL "PASS")
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "${what}: expected the check to pass, it failed:\n${out}")
    endif()
  elseif(rc EQUAL 0)
    message(FATAL_ERROR "${what}: expected the check to fail, it passed:\n${out}")
  elseif(NOT out MATCHES "${expect}")
    message(FATAL_ERROR "${what}: the check failed without naming the fault (${expect}):\n${out}")
  endif()
  message(STATUS "${what}: ok")
  # File times tick coarsely: an edit in the same tick as the stamp would look
  # older than it and the next build would skip the check.
  execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 0.05)
endfunction()

write_project("")
write_source(game/low/Low.h "#pragma once\ninline int Low() { return 1; }")
write_source(game/high/High.cpp "#include \"game/low/Low.h\"\nint High() { return Low(); }")
check("a declared include" PASS)

write_source(game/low/Back.cpp "#include \"game/high/High.h\"")
check("an include of a module not declared"
      "game/low/Back.cpp: game_low includes \"game/high/High.h\" from game_high, which game_low does not declare")
write_source(game/low/Back.cpp "#include <game/high/High.h>")
check("an undeclared include in angle brackets"
      "game/low/Back.cpp: game_low includes <game/high/High.h> from game_high, which game_low does not declare")

write_source(game/low/Back.cpp "#include \"game/high/High.h\"")
write_project("set_property(TARGET game_low APPEND PROPERTY BOTFORGE_DEPS game_high)")
check("a cycle hidden as a link-only edge"
      "the modules depend on each other in a cycle: game_low -> game_high -> game_low")
write_project("")
file(REMOVE ${src}/game/low/Back.cpp)
check("the include removed" PASS)

write_project("botforge_module(game_late DIR game/late DEPS game_low)")
check("a declared module with no folder" "game_late is declared in CMakeLists.txt but its folder game/late/ does not exist")
write_source(game/late/Late.cpp "#include \"game/low/Low.h\"\nint Late() { return Low(); }")
check("the folder appearing" PASS)

file(MAKE_DIRECTORY ${src}/game/stray)
check("a folder that is no module" "folder game/stray/ is no module")
file(REMOVE_RECURSE ${src}/game/stray)

write_source(game/low/Window.h "#pragma once\n#include <SDL.h>")
check("a platform header in game code" "game/low/Window.h: game code includes the platform header <SDL.h>")
file(REMOVE ${src}/game/low/Window.h)

write_source(game/low/Low.cpp "#include <nlohmann/json_fwd.hpp>\nint LowJson() { return 0; }")
check("the JSON declarations in game code" PASS)
write_source(game/low/Low.cpp "#include \"nlohmann/json.hpp\"")
check("the full JSON header in game code"
      "game/low/Low.cpp: game code includes <nlohmann/json.hpp>")
