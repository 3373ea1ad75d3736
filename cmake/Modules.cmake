# The engine and the game are built as modules: one object library per folder.
# A module lists the modules it builds on; an executable links the closure of
# the modules it names, so that a module's tests build without the others and
# every component's registration object is linked in.

set(BOTFORGE_WARNINGS -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor)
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
