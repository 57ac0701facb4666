# Benchmarks of the application shell: one round trip of each bridge call (bench_bridge), and the
# window's start (bench_window_start).
add_executable(bench_bridge ${CMAKE_CURRENT_SOURCE_DIR}/app/BridgeBench.cpp)
target_link_libraries(bench_bridge PRIVATE game jvmhost benchmark::benchmark)
add_dependencies(bench_bridge blockpuzzle-java)

# The window's start to its first menu frame against a bare JVM plus a bare SDL window's first
# frame (bench_window_start, which runs window_first_frame_bare as its reference); needs a display.
add_executable(window_first_frame_bare ${CMAKE_CURRENT_SOURCE_DIR}/app/BareFirstFrame.cpp)
target_link_libraries(window_first_frame_bare PRIVATE PkgConfig::SDL2)

add_executable(bench_window_start ${CMAKE_CURRENT_SOURCE_DIR}/app/WindowStartBench.cpp)
target_include_directories(bench_window_start PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(bench_window_start PRIVATE BP_JAVA_OPTIONS_FILE="${BP_JAVA_OPTIONS_FILE}"
  BP_JAVA_CLASSES_JAR="${BP_JAVA_CLASSES_JAR}" BP_LIBRARY_DIR="$<TARGET_FILE_DIR:blockpuzzle>"
  BP_BARE_FIRST_FRAME="$<TARGET_FILE:window_first_frame_bare>")
target_link_libraries(bench_window_start PRIVATE benchmark::benchmark)
add_dependencies(bench_window_start window_first_frame_bare blockpuzzle blockpuzzle-java-archive assets)
