# The embedded JVM host used by tests, benchmarks and the headless runner.
add_library(jvmhost STATIC ${CMAKE_CURRENT_SOURCE_DIR}/jvmhost/JvmHost.cpp ${CMAKE_CURRENT_SOURCE_DIR}/jvmhost/MissingMethods.cpp)
target_include_directories(jvmhost PUBLIC ${PROJECT_SOURCE_DIR} ${JNI_INCLUDE_DIRS})
list(JOIN BP_JAVA_RUNTIME_OPTIONS " " BP_JAVA_RUNTIME_OPTION_TEXT)
target_compile_definitions(jvmhost PRIVATE BP_JAVA_CLASSES_JAR="${BP_JAVA_CLASSES_JAR}"
  BP_JAVA_CLASS_ARCHIVE="${BP_JAVA_CLASS_ARCHIVE}" BP_JAVA_RUNTIME_OPTIONS="${BP_JAVA_RUNTIME_OPTION_TEXT}")
# Whatever starts a JVM through the host finds the archive made with the jar.
add_dependencies(jvmhost blockpuzzle-java-archive)
target_link_libraries(jvmhost PUBLIC game ${JAVA_JVM_LIBRARY})
