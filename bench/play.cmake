# Benchmarks of the play screen: one whole drop through the real play screen on the headless host
# (bench_play).
add_executable(bench_play ${CMAKE_CURRENT_SOURCE_DIR}/play/DropBench.cpp)
target_link_libraries(bench_play PRIVATE game engine benchmark::benchmark)
add_dependencies(bench_play assets)
