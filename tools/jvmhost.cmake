# The embedded JVM host used by tests, benchmarks and the headless runner.
add_library(jvmhost STATIC ${CMAKE_CURRENT_LIST_DIR}/jvmhost/JvmHost.cpp ${CMAKE_CURRENT_LIST_DIR}/jvmhost/MissingMethods.cpp)
target_include_directories(jvmhost PUBLIC ${PROJECT_SOURCE_DIR} ${JNI_INCLUDE_DIRS})
target_compile_definitions(jvmhost PRIVATE BP_JAVA_CLASSES_JAR="${BP_JAVA_CLASSES_JAR}")
target_link_libraries(jvmhost PUBLIC game ${JAVA_JVM_LIBRARY})
