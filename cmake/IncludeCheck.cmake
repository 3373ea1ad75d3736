# Checks the module graph against the tree (run as cmake -P at build time):
#  - every #include "engine/<x>/..." or "game/<x>/..." in a module names the
#    module itself or one it declares in DEPS (declared, not merely reachable);
#  - every declared module has its folder, and every folder under a module
#    root is a declared module;
#  - game modules include no SDL, GL, Bullet or Detour/Recast header.
# Every problem is printed; any problem fails the build.
#
#   cmake -DMANIFEST=<file> -DSTAMP=<file> -P IncludeCheck.cmake
# The manifest (written by botforge_include_check) sets BOTFORGE_SOURCE_DIR,
# BOTFORGE_ROOTS, BOTFORGE_MODULES and, per module m, m_DIR, m_DEPS and m_DECLARED_IN.
cmake_minimum_required(VERSION 3.25)
include(${MANIFEST})

set(problems "")
function(problem text)
  list(APPEND problems "${text}")
  set(problems "${problems}" PARENT_SCOPE)
endfunction()

foreach(m IN LISTS BOTFORGE_MODULES)
  file(RELATIVE_PATH rel ${BOTFORGE_SOURCE_DIR} ${${m}_DIR})
  set(owner_${rel} ${m})
  if(NOT IS_DIRECTORY ${${m}_DIR})
    problem("${m} is declared in ${${m}_DECLARED_IN} but its folder ${rel}/ does not exist (create it, or drop the declaration)")
  endif()
endforeach()

foreach(root IN LISTS BOTFORGE_ROOTS)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${BOTFORGE_SOURCE_DIR} ${BOTFORGE_SOURCE_DIR}/${root}/*)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${BOTFORGE_SOURCE_DIR}/${child} AND NOT DEFINED owner_${child})
      problem("folder ${child}/ is no module: declare it with botforge_module in ${root}/CMakeLists.txt")
    endif()
  endforeach()
endforeach()

set(platform_headers "^(SDL|epoxy/|GL/|btBullet|Bullet|LinearMath/|DetourCrowd|Detour|Recast)")

foreach(m IN LISTS BOTFORGE_MODULES)
  if(NOT IS_DIRECTORY ${${m}_DIR})
    continue()
  endif()
  file(RELATIVE_PATH mrel ${BOTFORGE_SOURCE_DIR} ${${m}_DIR})
  file(GLOB_RECURSE files ${${m}_DIR}/*.h ${${m}_DIR}/*.hpp ${${m}_DIR}/*.cpp)
  list(SORT files)
  foreach(f IN LISTS files)
    file(RELATIVE_PATH frel ${BOTFORGE_SOURCE_DIR} ${f})
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS lines)
      if(line MATCHES "include[ \t]*\"((engine|game)/[^/\"]+)/[^\"]*\"")
        set(folder ${CMAKE_MATCH_1})
        set(header "${CMAKE_MATCH_0}")
        string(REGEX REPLACE "^include[ \t]*" "" header "${header}")
        if(NOT DEFINED owner_${folder})
          problem("${frel}: includes ${header}, but ${folder}/ is no module")
        elseif(NOT owner_${folder} STREQUAL m AND NOT owner_${folder} IN_LIST ${m}_DEPS)
          problem("${frel}: ${m} includes ${header} from ${owner_${folder}}, which ${m} does not declare (add it to DEPS in ${${m}_DECLARED_IN}, or include something it declares)")
        endif()
      elseif(mrel MATCHES "^game/" AND line MATCHES "include[ \t]*<([^>]+)>")
        set(system_header ${CMAKE_MATCH_1})
        if(system_header MATCHES "${platform_headers}")
          problem("${frel}: game code includes the platform header <${system_header}>; use the engine's own types")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(problems)
  list(LENGTH problems count)
  foreach(p IN LISTS problems)
    message("include check: ${p}")
  endforeach()
  file(REMOVE ${STAMP})
  message(FATAL_ERROR "include check: ${count} problem(s); the module graph is in docs/engine.md")
endif()
file(TOUCH ${STAMP})
