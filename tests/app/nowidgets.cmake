# Fails when the program named by FILE loads Qt Widgets (or Qt PrintSupport,
# which brings it): the set-up tool must run on a machine without a display.
execute_process(COMMAND ldd ${FILE} OUTPUT_VARIABLE libs RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ldd ${FILE} failed")
endif()
if(libs MATCHES "libQt6(Widgets|PrintSupport)")
  message(FATAL_ERROR "${FILE} loads ${CMAKE_MATCH_0}")
endif()
if(NOT libs MATCHES "libQt6Core")
  message(FATAL_ERROR "ldd listed no Qt library for ${FILE}")
endif()
message(STATUS "${FILE} loads no Qt Widgets")
