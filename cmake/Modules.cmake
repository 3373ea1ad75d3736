# The engine and the game are built as modules: one object library per folder.
# A module lists the modules it builds on; an executable links the closure of
# the modules it names, so that a module's tests build without the others and
# every component's registration object is linked in.

set(BOTFORGE_WARNINGS -Wall -Wextra -Wpedantic -Wnon-virtual-dtor)
# -Wshadow=local is GCC's; clang rejects it as an unknown option.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND BOTFORGE_WARNINGS -Wshadow=local)
endif()
if(BOTFORGE_WERROR)
  list(APPEND BOTFORGE_WARNINGS -Werror)
endif()

add_library(botforge_options INTERFACE)
target_compile_options(botforge_options INTERFACE ${BOTFORGE_WARNINGS})
target_include_directories(botforge_options INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_definitions(botforge_options INTERFACE
  BOTFORGE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  BOTFORGE_FONT_DIR="${BOTFORGE_FONT_DIR}")
if(BOTFORGE_SANITIZE)
  target_compile_options(botforge_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(botforge_options INTERFACE -fsanitize=address,undefined)
endif()

set_property(GLOBAL PROPERTY BOTFORGE_ALL_MODULES "")
set(BOTFORGE_MODULES_DIR ${CMAKE_CURRENT_LIST_DIR})

# botforge_module(<name> DIR <folder> [DEPS <modules>...] [LIBS <external targets>...])
function(botforge_module name)
  cmake_parse_arguments(M "" "DIR" "DEPS;LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${M_DIR}/*.cpp)
  if(NOT sources)
    # A module may start as headers only; give the object library one source.
    set(stub ${CMAKE_BINARY_DIR}/module_stubs/${name}.cpp)
    file(WRITE ${stub} "// ${name} has no sources yet\n")
    set(sources ${stub})
  endif()
  add_library(${name} OBJECT ${sources})
  target_link_libraries(${name} PUBLIC botforge_options ${M_DEPS} ${M_LIBS})
  set_property(TARGET ${name} PROPERTY BOTFORGE_DEPS ${M_DEPS})
  set_property(TARGET ${name} PROPERTY BOTFORGE_DIR ${CMAKE_CURRENT_SOURCE_DIR}/${M_DIR})
  file(RELATIVE_PATH declared_in ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_LIST_FILE})
  set_property(TARGET ${name} PROPERTY BOTFORGE_DECLARED_IN ${declared_in})
  set_property(GLOBAL APPEND PROPERTY BOTFORGE_ALL_MODULES ${name})
endfunction()

function(_botforge_closure out)
  set(result "")
  set(queue ${ARGN})
  while(queue)
    list(POP_FRONT queue m)
    if(NOT m IN_LIST result)
      list(APPEND result ${m})
      get_property(deps TARGET ${m} PROPERTY BOTFORGE_DEPS)
      list(APPEND queue ${deps})
    endif()
  endwhile()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# botforge_link_modules(<target> ALL | <modules>...)
function(botforge_link_modules target)
  if(ARGN STREQUAL "ALL")
    get_property(mods GLOBAL PROPERTY BOTFORGE_ALL_MODULES)
  else()
    set(mods ${ARGN})
  endif()
  _botforge_closure(closure ${mods})
  target_link_libraries(${target} PRIVATE ${closure})
endfunction()

# botforge_include_check(ROOTS <folders>...): after every module is declared,
# adds a step to the build that fails when a module includes a module it does
# not declare, or when modules and folders under the roots do not match
# (cmake/IncludeCheck.cmake). It runs again whenever a source changes.
function(botforge_include_check)
  cmake_parse_arguments(C "" "" "ROOTS" ${ARGN})
  get_property(mods GLOBAL PROPERTY BOTFORGE_ALL_MODULES)
  set(manifest "set(BOTFORGE_SOURCE_DIR [[${PROJECT_SOURCE_DIR}]])\nset(BOTFORGE_ROOTS ${C_ROOTS})\nset(BOTFORGE_MODULES ${mods})\n")
  set(globs "")
  foreach(m ${mods})
    get_property(dir TARGET ${m} PROPERTY BOTFORGE_DIR)
    get_property(deps TARGET ${m} PROPERTY BOTFORGE_DEPS)
    get_property(declared_in TARGET ${m} PROPERTY BOTFORGE_DECLARED_IN)
    string(APPEND manifest "set(${m}_DIR [[${dir}]])\nset(${m}_DEPS ${deps})\nset(${m}_DECLARED_IN ${declared_in})\n")
    list(APPEND globs ${dir}/*.h ${dir}/*.hpp ${dir}/*.cpp)
  endforeach()
  # A folder that appears (or goes) under a root, or a new file, reconfigures.
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${globs})
  foreach(root ${C_ROOTS})
    file(GLOB entries CONFIGURE_DEPENDS LIST_DIRECTORIES true ${PROJECT_SOURCE_DIR}/${root}/*)
    # Listed so that the check runs again when a folder comes or goes.
    string(APPEND manifest "# entries of ${root}/: ${entries}\n")
  endforeach()
  set(manifest_file ${CMAKE_BINARY_DIR}/botforge_modules.cmake)
  file(CONFIGURE OUTPUT ${manifest_file} CONTENT "${manifest}")
  set(stamp ${CMAKE_BINARY_DIR}/botforge_include_check.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DMANIFEST=${manifest_file} -DSTAMP=${stamp} -P ${BOTFORGE_MODULES_DIR}/IncludeCheck.cmake
    DEPENDS ${files} ${manifest_file} ${BOTFORGE_MODULES_DIR}/IncludeCheck.cmake
    COMMENT "Checking module includes" VERBATIM)
  add_custom_target(botforge_include_check ALL DEPENDS ${stamp})
endfunction()
