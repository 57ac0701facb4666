# Benchmarks of the application shell: one round trip of each bridge call (bench_bridge).
add_executable(bench_bridge ${CMAKE_CURRENT_SOURCE_DIR}/app/BridgeBench.cpp)
target_link_libraries(bench_bridge PRIVATE game jvmhost benchmark::benchmark)
add_dependencies(bench_bridge blockpuzzle-java)
