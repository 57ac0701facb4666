# Benchmarks of the whole game driven by the runner: bot drops per second, one frame of each busy
# screen at 540 x 960, the cold start, the JVM start and a 100-game run's memory (bench_runner).
add_executable(bench_runner ${CMAKE_CURRENT_SOURCE_DIR}/runner/RunnerBench.cpp)
target_link_libraries(bench_runner PRIVATE runner_core benchmark::benchmark)
add_dependencies(bench_runner blockpuzzle-java assets)
