# Benchmarks of the engine core: one frame's update as the node count grows (bench_engine).
add_executable(bench_engine ${CMAKE_CURRENT_SOURCE_DIR}/engine/FrameBench.cpp)
target_link_libraries(bench_engine PRIVATE engine benchmark::benchmark)
