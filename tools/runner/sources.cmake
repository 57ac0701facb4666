# The headless script runner blockpuzzle-run (script, bot and monkey runs) and its library.
add_library(runner_core STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/runner/AidCommands.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/runner/BotRunner.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/runner/CommandLine.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/runner/GameSession.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/runner/InvariantChecker.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/runner/MonkeyRunner.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/runner/SceneInspector.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/runner/ScriptParser.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/runner/ScriptRunner.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/runner/StateReport.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/runner/Timeline.cpp
)
target_include_directories(runner_core PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(runner_core PUBLIC game engine jvmhost nlohmann_json::nlohmann_json)

add_executable(blockpuzzle-run ${CMAKE_CURRENT_SOURCE_DIR}/runner/main.cpp)
target_link_libraries(blockpuzzle-run PRIVATE runner_core)
set_target_properties(blockpuzzle-run PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
# The runner finds the resource tree and the Java side of its own build tree.
add_dependencies(blockpuzzle-run blockpuzzle-java)
add_dependencies(blockpuzzle-run assets)
