# Benchmarks of the engine's files: one flush of the store, the earlier scheme against today's, on
# a disk folder and in memory (bench_store).
add_executable(bench_store ${CMAKE_CURRENT_SOURCE_DIR}/io/StoreBench.cpp)
target_link_libraries(bench_store PRIVATE engine benchmark::benchmark)
