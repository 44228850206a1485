# Runs norvcalc for one case and compares its standard output (exactly, or against a regular
# expression), its standard error (against a regular expression, or empty when none is given)
# and its exit status.
#   cmake -DTOOL=<norvcalc> -DCASE=<case file> -P RunNorvcalc.cmake

include(${CASE})

set(input_option)
if(DEFINED CASE_INPUT_FILE)
  set(input_option INPUT_FILE ${CASE_INPUT_FILE})
endif()
if(CASE_EMPTY_LAST)
  execute_process(COMMAND ${TOOL} ${CASE_ARGS} "" ${input_option}
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
else()
  execute_process(COMMAND ${TOOL} ${CASE_ARGS} ${input_option}
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
endif()

file(READ ${CASE_STDOUT_FILE} expected_out)
set(problems "")
if(DEFINED CASE_STDOUT_MATCHES)
  if(NOT out MATCHES "${CASE_STDOUT_MATCHES}")
    string(APPEND problems "standard output does not match '${CASE_STDOUT_MATCHES}':\n${out}\n")
  endif()
elseif(NOT out STREQUAL expected_out)
  string(APPEND problems "standard output:\n--- expected\n${expected_out}--- got\n${out}---\n")
endif()
if(DEFINED CASE_STDERR)
  if(NOT err MATCHES "${CASE_STDERR}")
    string(APPEND problems "standard error does not match '${CASE_STDERR}':\n${err}\n")
  endif()
elseif(NOT err STREQUAL "")
  string(APPEND problems "unexpected standard error:\n${err}\n")
endif()
if(NOT status STREQUAL "${CASE_EXIT}")
  string(APPEND problems "exit status ${status}, expected ${CASE_EXIT}\n")
endif()
if(problems)
  message(FATAL_ERROR "norvcalc ${CASE_ARGS}\n${problems}")
endif()
