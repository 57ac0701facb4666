# Java sources and resources of the desktop side (paths relative to java/).
set(JAVA_SOURCES
  org/blockpuzzle/AppActivity.java
  org/blockpuzzle/ClassArchiveTraining.java
  org/blockpuzzle/LogStamp.java
)
set(JAVA_RESOURCES
  res/strings_en.properties
  res/strings_zh_Hans.properties
  res/strings_zh_Hant.properties
)
