# The web build (emscripten, through the `web` preset): the libraries that
# scripts/web-libs.sh built from Debian's sources, under the target names the
# desktop build gets from pkg-config and CMake, and the toolchain's gaps.
#
#   SNIP_WEB_PREFIX   the libraries' install prefix (scripts/web-libs.sh prints it)

set(SNIP_WEB_PREFIX "" CACHE PATH "Install prefix of the web libraries (printed by scripts/web-libs.sh)")
if(NOT SNIP_WEB_PREFIX OR NOT EXISTS "${SNIP_WEB_PREFIX}/.complete")
  message(FATAL_ERROR "the web build needs SNIP_WEB_PREFIX, the libraries scripts/web-libs.sh builds")
endif()
list(PREPEND CMAKE_FIND_ROOT_PATH "${SNIP_WEB_PREFIX}")
list(PREPEND CMAKE_PREFIX_PATH "${SNIP_WEB_PREFIX}")

# Emscripten's own SDL2 files point at its ports, which are not used.
set(SDL2_DIR "${SNIP_WEB_PREFIX}/lib/cmake/SDL2")
set(freetype_DIR "${SNIP_WEB_PREFIX}/lib/cmake/freetype")
find_package(SDL2 CONFIG REQUIRED)
find_package(freetype CONFIG REQUIRED)
find_package(SDL2_image CONFIG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
# <SDL.h> as pkg-config gives it, ahead of emscripten's SDL 1 headers.
target_include_directories(PkgConfig::SDL2 INTERFACE "${SNIP_WEB_PREFIX}/include/SDL2")
target_link_libraries(PkgConfig::SDL2 INTERFACE SDL2_ttf::SDL2_ttf-static SDL2_image::SDL2_image-static
  SDL2::SDL2-static)

add_library(PkgConfig::LIBPNG INTERFACE IMPORTED)
target_include_directories(PkgConfig::LIBPNG INTERFACE "${SNIP_WEB_PREFIX}/include")
target_link_libraries(PkgConfig::LIBPNG INTERFACE "${SNIP_WEB_PREFIX}/lib/libpng16.a" "${SNIP_WEB_PREFIX}/lib/libz.a")

# Emscripten's built-in OpenAL on Web Audio.
add_library(OpenAL::OpenAL INTERFACE IMPORTED)
target_link_options(OpenAL::OpenAL INTERFACE -lopenal)

# The header-only libraries, copied into the prefix from Debian's packages.
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE "${SNIP_WEB_PREFIX}/include")
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 INTERFACE "${SNIP_WEB_PREFIX}/include")

find_package(Threads REQUIRED)

# What emscripten 3.1.6's libc++ lacks (<coroutine>, std::bit_cast,
# floating-point from_chars and to_chars) and its OpenAL does not ship (AL/alext.h).
include_directories(BEFORE SYSTEM "${CMAKE_CURRENT_LIST_DIR}/web/include")
# The game catches exceptions (parsers, routines).
add_compile_options(-fexceptions)
# Clang's own warnings that the desktop's GCC does not give: an unknown
# GCC-only option, the experimental coroutine names the <coroutine> above
# maps.
add_compile_options(-Wno-unknown-warning-option -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)
