# The browser build (preset `web`, emscripten's toolchain): the same engine and game compiled for
# WebAssembly against the libraries scripts/build-web-deps made from Debian's source packages,
# the site in build/web/site, and the board model and game core test suites for node.
# Included by the top CMakeLists.txt in place of the desktop build.
set(BP_WEB_DEPS "${PROJECT_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH "The wasm libraries of scripts/build-web-deps")
if(NOT EXISTS "${BP_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "No wasm libraries in ${BP_WEB_DEPS}: run scripts/build-web-deps (or scripts/build-web)")
endif()
set(_web_inc "${BP_WEB_DEPS}/include")
set(_web_lib "${BP_WEB_DEPS}/lib")

# The targets the engine and the game link on the desktop, here made of the wasm libraries, so
# that engine/ and game/ build from their own CMake files unchanged.
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 INTERFACE "${_web_inc}/SDL2" "${_web_inc}")
target_link_libraries(PkgConfig::SDL2 INTERFACE "${_web_lib}/libSDL2_mixer.a" "${_web_lib}/libSDL2_ttf.a"
  "${_web_lib}/libSDL2_image.a" "${_web_lib}/libSDL2.a")
# No fontconfig in a browser: the engine's font lookup has a fixed table there.
add_library(PkgConfig::FONTCONFIG INTERFACE IMPORTED)
add_library(PkgConfig::GLYPHS INTERFACE IMPORTED)
target_include_directories(PkgConfig::GLYPHS INTERFACE "${_web_inc}/freetype2" "${_web_inc}/harfbuzz")
target_link_libraries(PkgConfig::GLYPHS INTERFACE "${_web_lib}/libharfbuzz.a" "${_web_lib}/libfreetype.a")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE "${_web_inc}/headers")
add_library(utf8cpp INTERFACE IMPORTED)
target_include_directories(utf8cpp INTERFACE "${_web_inc}/headers/utf8cpp")
add_library(pugixml::pugixml INTERFACE IMPORTED)
target_include_directories(pugixml::pugixml INTERFACE "${_web_inc}")
target_link_libraries(pugixml::pugixml INTERFACE "${_web_lib}/libpugixml.a")
add_library(ZLIB::ZLIB INTERFACE IMPORTED)
target_include_directories(ZLIB::ZLIB INTERFACE "${_web_inc}")
target_link_libraries(ZLIB::ZLIB INTERFACE "${_web_lib}/libz.a")
# jni.h only (types and the function tables): there is no JVM in the page.
set(JNI_INCLUDE_DIRS "${_web_inc}/jni")

# Options for every wasm link: no threads, memory that grows, the file system, and two functions
# the self-built SDL needs from emscripten's library (its sound resumes on the first gesture).
# (The list goes through a file: a "$" on the command line would be taken by ninja and the shell.)
file(WRITE "${CMAKE_BINARY_DIR}/library-funcs.json" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
set(BP_WEB_LINK_OPTIONS -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sFORCE_FILESYSTEM=1
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/library-funcs.json")

set(BP_RESOURCE_ROOT "${CMAKE_BINARY_DIR}/resources")
# The asset build's install rules want these; the page installs nothing, and draws no desktop icons.
set(BP_INSTALL_DATA_DIR share/blockpuzzle)
set(BP_APP_ID org.blockpuzzle.BlockPuzzle)
include(${PROJECT_SOURCE_DIR}/tools/assetgen/sources.cmake)
if(TARGET desktop-icons)
  set_target_properties(desktop-icons PROPERTIES EXCLUDE_FROM_ALL TRUE)
endif()
add_subdirectory(${PROJECT_SOURCE_DIR}/engine ${CMAKE_BINARY_DIR}/engine)
add_subdirectory(${PROJECT_SOURCE_DIR}/game ${CMAKE_BINARY_DIR}/game)
add_subdirectory(${PROJECT_SOURCE_DIR}/web ${CMAKE_BINARY_DIR}/web)

# The board model and game core test suites, built from their own build list and run by ctest
# under node (the toolchain's emulator), reading the build tree's files directly (NODERAWFS).
if(BP_BUILD_TESTS)
  enable_testing()
  add_library(GTest::gtest_main INTERFACE IMPORTED)
  target_include_directories(GTest::gtest_main INTERFACE "${_web_inc}")
  target_link_libraries(GTest::gtest_main INTERFACE "${_web_lib}/libgtest_main.a" "${_web_lib}/libgtest.a")
  include(GoogleTest)
  set(BP_GAME_TEST_FOLDERS core)
  add_subdirectory(${PROJECT_SOURCE_DIR}/tests/game ${CMAKE_BINARY_DIR}/tests/game)
  foreach(suite board_model_tests game_core_tests)
    target_link_options(${suite} PRIVATE ${BP_WEB_LINK_OPTIONS} -sNODERAWFS=1 -sENVIRONMENT=node -sEXIT_RUNTIME=1)
  endforeach()
  add_dependencies(game_core_tests assets)
endif()
