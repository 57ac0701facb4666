# Benchmarks of the play screen: one whole drop through the real play screen on the headless host
# (bench_play), and the player aids on a drag (bench_aids).
add_executable(bench_play ${CMAKE_CURRENT_SOURCE_DIR}/play/DropBench.cpp)
target_link_libraries(bench_play PRIVATE game engine benchmark::benchmark)
add_dependencies(bench_play assets)
# The player aids following a drag, against the plain fit test (bench_aids).
add_executable(bench_aids ${CMAKE_CURRENT_SOURCE_DIR}/play/AidBench.cpp)
target_link_libraries(bench_aids PRIVATE game engine benchmark::benchmark)
add_dependencies(bench_aids assets)
