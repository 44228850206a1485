# The table of norvcalc cases run by CTest. Each case writes its arguments, its standard input
# and its expected standard output to files, so that no text is reinterpreted on the way.
#
# norvcalc_case(<name> [ARGS <arg>...] [EMPTY_LAST] [INPUT <text>]
#               [STDOUT <text> | STDOUT_MATCHES <regex>] [STDERR <regex>] [EXIT <status>])

set(NORVCALC_CASE_DIR ${CMAKE_CURRENT_BINARY_DIR}/norvcalc_cases)

function(norvcalc_case name)
  cmake_parse_arguments(PARSE_ARGV 1 CASE "EMPTY_LAST" "INPUT;STDOUT;STDOUT_MATCHES;STDERR;EXIT" "ARGS")
  if(NOT DEFINED CASE_EXIT)
    set(CASE_EXIT 0)
  endif()
  set(base ${NORVCALC_CASE_DIR}/${name})
  set(script "set(CASE_ARGS")
  foreach(arg IN LISTS CASE_ARGS)
    string(APPEND script " [==[${arg}]==]")
  endforeach()
  string(APPEND script ")\nset(CASE_EXIT ${CASE_EXIT})\nset(CASE_STDOUT_FILE [==[${base}.out]==])\n")
  if(CASE_EMPTY_LAST)
    string(APPEND script "set(CASE_EMPTY_LAST ON)\n")
  endif()
  if(DEFINED CASE_INPUT)
    file(WRITE ${base}.in "${CASE_INPUT}")
    string(APPEND script "set(CASE_INPUT_FILE [==[${base}.in]==])\n")
  endif()
  if(DEFINED CASE_STDOUT_MATCHES)
    string(APPEND script "set(CASE_STDOUT_MATCHES [==[${CASE_STDOUT_MATCHES}]==])\n")
  endif()
  if(DEFINED CASE_STDERR)
    string(APPEND script "set(CASE_STDERR [==[${CASE_STDERR}]==])\n")
  endif()
  file(WRITE ${base}.out "${CASE_STDOUT}")
  file(WRITE ${base}.cmake "${script}")
  add_test(NAME norvcalc.${name}
           COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:norvcalc> -DCASE=${base}.cmake
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/tests/RunNorvcalc.cmake)
endfunction()

# Evaluation of arguments, in order, in each angle mode.
norvcalc_case(precedence ARGS "1+2*3" "2^3^2" "-2^2" "-7%3" STDOUT "7\n64\n4\n-1\n")
norvcalc_case(degrees_by_default ARGS "sin(30)" "asin(0.5)" STDOUT "0.5\n30\n")
norvcalc_case(radians ARGS --rad "atan(1)*4" --deg "cos(60)" STDOUT "3.14159265358979\n0.5\n")
norvcalc_case(variable ARGS --var "a=2" --var "b=a*1.5" "a^3+b" STDOUT "11\n")
norvcalc_case(variable_redefined ARGS --var "a=2" --var "a=5" "a" STDOUT "5\n")
norvcalc_case(dependent ARGS --def "b=a*3" --var "a=2" "b+1" --var "a=4" "b" STDOUT "7\n12\n")
norvcalc_case(assignment ARGS --var "a=1" "a=a+4" "a*2" STDOUT "5\n10\n")
norvcalc_case(leading_minus ARGS -- "-2^2" "--2" STDOUT "4\n"
              STDERR "'--2': error 2: syntax error" EXIT 1)
norvcalc_case(condition ARGS --var "a=2" --if "a>1&a<=2" --if "a<>2" --if "2>1|q>5"
              STDOUT "true\nfalse\ntrue\n")
norvcalc_case(condition_failure ARGS --if "q>-1" STDOUT "true\n"
              STDERR "condition 'q>-1': error 2: syntax error" EXIT 1)

# Failures: the expression, the code and its meaning on standard error; status 1.
norvcalc_case(error_empty ARGS EMPTY_LAST STDERR "expression '': error 1: empty expression" EXIT 1)
norvcalc_case(error_syntax ARGS "q+1" STDERR "'q\\+1': error 2: syntax error" EXIT 1)
norvcalc_case(error_parenthesis ARGS "sin(30" STDERR "'sin\\(30': error 3: missing parenthesis"
              EXIT 1)
norvcalc_case(error_tangent ARGS "tan(90)" STDERR "error 5: tangent undefined" EXIT 1)
norvcalc_case(error_arcsine ARGS "asin(2)" STDERR "error 6: asin or acos" EXIT 1)
norvcalc_case(error_root ARGS "sqrt(-1)" STDERR "error 7: square root of a negative" EXIT 1)
norvcalc_case(error_logarithm ARGS "log(0)" STDERR "error 8: logarithm" EXIT 1)
norvcalc_case(error_division ARGS "1/0" STDERR "error 9: division by zero" EXIT 1)
norvcalc_case(error_power ARGS "0^-1" STDERR "error 10: power undefined" EXIT 1)
norvcalc_case(error_keeps_going ARGS "1+1" "1/0" "3" STDOUT "2\n3\n" STDERR "'1/0': error 9"
              EXIT 1)
norvcalc_case(error_dependent ARGS --def "b=zz+1" "1"
              STDERR "error 4: a dependent variable could not be recomputed.*error 2" EXIT 1)
norvcalc_case(error_variable_value ARGS --var "a=1/0" "a" STDERR "value '1/0': error 9" EXIT 1)

# The command line itself.
norvcalc_case(help ARGS --help STDOUT_MATCHES "^Usage: norvcalc.*--deg.*--rad.*--var.*--def.*--if.*tangent" EXIT 0)
norvcalc_case(unknown_option ARGS --frobnicate "1" STDERR "unknown option --frobnicate" EXIT 2)
norvcalc_case(missing_value ARGS --var STDERR "--var needs a value" EXIT 2)
norvcalc_case(bad_definition ARGS --var "=3" STDERR "is not NAME=VALUE" EXIT 2)

# Standard input as a filter: one answer a line, empty lines skipped, assignments.
norvcalc_case(filter ARGS --var "a=1" INPUT "1+1\n\na=5\na*2\r\n" STDOUT "2\n5\n10\n")
norvcalc_case(filter_error INPUT "2*3\n1/0\nsqrt(16)\n" STDOUT "6\n4\n" STDERR "'1/0': error 9"
              EXIT 1)
norvcalc_case(filter_radians ARGS --rad --def "h=sin(a)" --var "a=0" INPUT "h\na=pi()/2\nh\n"
              STDOUT "0\n1.5707963267949\n1\n")
