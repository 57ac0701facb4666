# Benchmarks of drawing (bench_render) and the window demo that shows the same busy screen.
add_library(bench_render_screen STATIC ${CMAKE_CURRENT_SOURCE_DIR}/render/BusyScreen.cpp)
target_link_libraries(bench_render_screen PUBLIC engine)

add_executable(bench_render ${CMAKE_CURRENT_SOURCE_DIR}/render/RenderBench.cpp)
target_link_libraries(bench_render PRIVATE bench_render_screen PkgConfig::SDL2 benchmark::benchmark)

# Opens the desktop window on the busy screen; with --screenshot <png> it saves it and quits.
add_executable(render_window_demo ${CMAKE_CURRENT_SOURCE_DIR}/render/WindowDemo.cpp)
target_link_libraries(render_window_demo PRIVATE bench_render_screen)

# The window's two drawing paths on the game's busiest screens, and the idle menu's cost; both
# need a display with an accelerated renderer (scripts/bench runs them inside Xvfb).
add_executable(bench_window_paths ${CMAKE_CURRENT_SOURCE_DIR}/render/WindowPathBench.cpp)
target_link_libraries(bench_window_paths PRIVATE runner_core PkgConfig::SDL2 benchmark::benchmark)
add_dependencies(bench_window_paths assets)
add_executable(bench_idle_window ${CMAKE_CURRENT_SOURCE_DIR}/render/IdleWindowBench.cpp $<TARGET_OBJECTS:launcher>)
target_link_libraries(bench_idle_window PRIVATE game benchmark::benchmark)
add_dependencies(bench_idle_window assets)

# Texts drawn from glyph pages against whole-string pictures on the card and in our rasteriser;
# needs a display with an accelerated renderer (scripts/bench runs it inside Xvfb).
add_executable(bench_text ${CMAKE_CURRENT_SOURCE_DIR}/render/TextBench.cpp)
target_link_libraries(bench_text PRIVATE engine PkgConfig::SDL2 benchmark::benchmark)
# A minute of menu and play in a 1080 x 1920 window on both drawing paths (inside Xvfb too).
add_executable(bench_session ${CMAKE_CURRENT_SOURCE_DIR}/render/SessionBench.cpp)
target_link_libraries(bench_session PRIVATE runner_core PkgConfig::SDL2 benchmark::benchmark)
add_dependencies(bench_session assets)
