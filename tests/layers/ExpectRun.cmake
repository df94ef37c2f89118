# cmake -DRUN=<command;args> -DEXPECT=pass|fail -DMATCH=<regex> -P ExpectRun.cmake
# Runs the command and passes when it exits as expected (zero for pass, non-zero for fail) and
# its output (stdout and stderr together) matches the regex.
execute_process(COMMAND ${RUN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(EXPECT STREQUAL "fail")
  set(ok_status NOT status EQUAL 0)
else()
  set(ok_status status EQUAL 0)
endif()
if(NOT (${ok_status}))
  message(FATAL_ERROR "expected the command to ${EXPECT}, it exited with ${status}:\n${out}")
endif()
if(NOT out MATCHES "${MATCH}")
  message(FATAL_ERROR "the output does not match '${MATCH}':\n${out}")
endif()
message(STATUS "exited with ${status} as expected; output matches '${MATCH}'")
