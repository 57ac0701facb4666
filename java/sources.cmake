# Java sources and resources of the desktop side (paths relative to java/).
set(JAVA_SOURCES)
set(JAVA_RESOURCES)
