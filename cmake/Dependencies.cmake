# Every dependency comes from Debian packages installed by scripts/install-deps.sh.
# A missing one stops the configure with the package to install.
find_package(PkgConfig REQUIRED)

macro(botforge_require found package)
  if(NOT ${found})
    message(FATAL_ERROR "missing dependency: install the Debian package '${package}' (run scripts/install-deps.sh)")
  endif()
endmacro()

find_package(SDL2 2.26 REQUIRED CONFIG)
find_package(SDL2_mixer 2.6 REQUIRED CONFIG)
find_package(glm REQUIRED CONFIG)
find_package(nlohmann_json 3.11 REQUIRED CONFIG)
find_package(GTest 1.12 REQUIRED CONFIG)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)

find_path(TWEENY_INCLUDE_DIR tweeny/tweeny.h)
botforge_require(TWEENY_INCLUDE_DIR libtweeny-dev)
add_library(botforge_tweeny INTERFACE)
target_include_directories(botforge_tweeny SYSTEM INTERFACE ${TWEENY_INCLUDE_DIR})

find_path(RECAST_INCLUDE_DIR recastnavigation/DetourCrowd.h)
botforge_require(RECAST_INCLUDE_DIR librecast-dev)
add_library(botforge_recast INTERFACE)
target_include_directories(botforge_recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR}/recastnavigation)
foreach(lib Recast Detour DetourCrowd DetourTileCache DebugUtils)
  find_library(RECAST_${lib}_LIBRARY ${lib})
  botforge_require(RECAST_${lib}_LIBRARY librecast-dev)
  target_link_libraries(botforge_recast INTERFACE ${RECAST_${lib}_LIBRARY})
endforeach()

if(BOTFORGE_BENCH)
  find_package(benchmark 1.7 REQUIRED CONFIG)
endif()

set(BOTFORGE_FONT_DIR /usr/share/fonts/truetype/dejavu)
if(NOT EXISTS ${BOTFORGE_FONT_DIR}/DejaVuSans.ttf)
  message(FATAL_ERROR "missing dependency: install the Debian package 'fonts-dejavu-core' (run scripts/install-deps.sh)")
endif()
