# Benchmarks of the puzzle core on the board model alone: the fit search and the game-over test
# (bench_core).
add_executable(bench_core ${CMAKE_CURRENT_SOURCE_DIR}/core/CoreBench.cpp)
target_link_libraries(bench_core PRIVATE board_model benchmark::benchmark)
