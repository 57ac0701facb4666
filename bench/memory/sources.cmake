# The real window's resident memory on the busiest screens against the bare stack it stands on
# (bench_window_memory, which starts window_memory_bare as its reference); needs a display.
add_executable(window_memory_bare ${CMAKE_CURRENT_SOURCE_DIR}/memory/BareWindow.cpp)
target_include_directories(window_memory_bare PRIVATE ${JNI_INCLUDE_DIRS})
target_link_libraries(window_memory_bare PRIVATE PkgConfig::SDL2 ${JAVA_JVM_LIBRARY})

add_executable(bench_window_memory ${CMAKE_CURRENT_SOURCE_DIR}/memory/WindowMemoryBench.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/memory/ProcessMemory.cpp)
target_include_directories(bench_window_memory PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(bench_window_memory PRIVATE BP_JAVA_OPTIONS_FILE="${BP_JAVA_OPTIONS_FILE}"
  BP_JAVA_CLASSES_JAR="${BP_JAVA_CLASSES_JAR}" BP_LIBRARY_DIR="$<TARGET_FILE_DIR:blockpuzzle>"
  BP_RUNNER="$<TARGET_FILE:blockpuzzle-run>" BP_BARE_WINDOW="$<TARGET_FILE:window_memory_bare>")
target_link_libraries(bench_window_memory PRIVATE benchmark::benchmark)
add_dependencies(bench_window_memory window_memory_bare blockpuzzle blockpuzzle-run blockpuzzle-java-archive assets)
