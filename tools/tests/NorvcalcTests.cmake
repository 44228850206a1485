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

# The traps of the language the help warns of: no exponent notation, trailing text ignored.
norvcalc_case(traps ARGS "1e-5" "2 3" "1+2)" STDOUT "-4\n2\n3\n")

# Failures: the expression, the code and its meaning on standard error; status 1.
set(syntax_meaning "syntax error: an unreadable token or undefined name, a missing operand, a wrong number of arguments, nesting too deep, or a condition too long \\(over 127 characters, or a side of & or \\| over 63\\)")
norvcalc_case(error_empty ARGS EMPTY_LAST
              STDERR "^norvcalc: expression '': error 1: empty expression\n$" EXIT 1)
norvcalc_case(error_syntax ARGS "q+1"
              STDERR "^norvcalc: expression 'q\\+1': error 2: ${syntax_meaning}\n$" EXIT 1)
norvcalc_case(error_parenthesis ARGS "sin(30"
              STDERR "^norvcalc: expression 'sin\\(30': error 3: missing '\\(' or '\\)', or an unreadable token after '\\)'\n$"
              EXIT 1)
norvcalc_case(error_no_parenthesis ARGS "sqrt 4" STDERR "'sqrt 4': error 3: missing '\\('" EXIT 1)
norvcalc_case(error_tangent ARGS "tan(90)"
              STDERR "^norvcalc: expression 'tan\\(90\\)': error 5: tan of \\+-90 or \\+-270 degrees \\(\\+-pi/2 or \\+-3pi/2 radians\\)\n$"
              EXIT 1)
norvcalc_case(error_tangent_radians ARGS --rad "tan(-3*pi()/2)" STDERR "error 5: tan of" EXIT 1)
norvcalc_case(error_arcsine ARGS "asin(2)"
              STDERR "^norvcalc: expression 'asin\\(2\\)': error 6: asin or acos of a value within 1e-10 of -1 or 1, or beyond\n$"
              EXIT 1)
norvcalc_case(error_arccosine_at_bound ARGS "acos(-1)" STDERR "'acos\\(-1\\)': error 6: asin or acos"
              EXIT 1)
norvcalc_case(error_root ARGS "sqrt(-1)"
              STDERR "^norvcalc: expression 'sqrt\\(-1\\)': error 7: sqrt of a value below -1e-10\n$" EXIT 1)
norvcalc_case(error_logarithm ARGS "log(0)"
              STDERR "^norvcalc: expression 'log\\(0\\)': error 8: log or log10 of a value below 1e-10\n$"
              EXIT 1)
norvcalc_case(error_division ARGS "1/0"
              STDERR "^norvcalc: expression '1/0': error 9: divisor below 1e-8 in magnitude\n$" EXIT 1)
norvcalc_case(error_remainder ARGS "5%0.000000001" STDERR "error 9: divisor below 1e-8" EXIT 1)
norvcalc_case(error_power ARGS "0^-1"
              STDERR "^norvcalc: expression '0\\^-1': error 10: power of a zero base with a negative exponent, or of a negative base with a non-integer exponent\n$"
              EXIT 1)
norvcalc_case(error_power_negative_base ARGS "(-8)^0.5" STDERR "error 10: power of" EXIT 1)
norvcalc_case(error_keeps_going ARGS "1+1" "1/0" "3" STDOUT "2\n3\n" STDERR "'1/0': error 9"
              EXIT 1)
string(REPEAT "0+" 64 long_sum)
norvcalc_case(error_condition_too_long ARGS --if "${long_sum}1>0" STDOUT "false\n"
              STDERR "condition '0\\+0\\+.*1>0': error 2: syntax error: .*condition too long" EXIT 1)
string(REPEAT "0+" 32 long_side)
norvcalc_case(error_condition_side_too_long ARGS --if "1>0&${long_side}1>0" STDOUT "false\n"
              STDERR "error 2: syntax error: .*a side of & or \\| over 63" EXIT 1)

# A failing dependent variable: the expression it stops, and the first dependent that failed.
norvcalc_case(error_dependent ARGS --def "b=zz+1" "1"
              STDERR "^norvcalc: expression '1': error 4: recomputing a dependent variable failed: 'b' = 'zz\\+1' gave error 2: ${syntax_meaning}\n$"
              EXIT 1)
norvcalc_case(error_dependent_first_failing ARGS --def "b=2" --def "c=1/0" --def "d=zz" "b"
              STDERR "^norvcalc: expression 'b': error 4: recomputing a dependent variable failed: 'c' = '1/0' gave error 9: divisor below 1e-8 in magnitude\n$"
              EXIT 1)
norvcalc_case(error_dependent_condition ARGS --def "b=sqrt(-4)" --if "b>0"
              STDERR "condition 'b>0': error 4: .*'b' = 'sqrt\\(-4\\)' gave error 7: sqrt of" EXIT 1)
norvcalc_case(error_dependent_recovers ARGS --def "b=1/a" --var "a=0" "1" --var "a=2" "b"
              STDOUT "0.5\n" STDERR "'1': error 4: .*'b' = '1/a' gave error 9" EXIT 1)
norvcalc_case(error_dependent_empty ARGS --def "b=" "1" "b" STDOUT "1\n"
              STDERR "variable 'b' not set: '': error 1: empty expression\n.*'b': error 2" EXIT 1)

# A failing VALUE is reported and the run goes on; the variable stays as it was.
norvcalc_case(error_variable_value ARGS --var "a=1/0" "a"
              STDERR "^norvcalc: variable 'a' not set: '1/0': error 9: divisor below 1e-8 in magnitude\nnorvcalc: expression 'a': error 2"
              EXIT 1)
norvcalc_case(error_variable_value_goes_on ARGS --var "x=1/0" "1+1" STDOUT "2\n"
              STDERR "variable 'x' not set" EXIT 1)
norvcalc_case(error_variable_value_keeps_old ARGS --var "a=2" --var "a=1/0" "a" STDOUT "2\n"
              STDERR "variable 'a' not set: '1/0': error 9" EXIT 1)
norvcalc_case(error_variable_value_filter ARGS --var "x=sqrt(-1)" --var "y=3" INPUT "y\n" STDOUT "3\n"
              STDERR "variable 'x' not set: 'sqrt\\(-1\\)': error 7" EXIT 1)

# Variable names: blanks around NAME dropped; a name no expression can reach is refused
# (status 2) before anything after it runs.
string(REPEAT "n" 79 longest_name)
norvcalc_case(name_trimmed ARGS --var " a =3" "a*2" STDOUT "6\n")
norvcalc_case(name_trimmed_tabs ARGS --def "\tb\t=a+1" --var "a=1" "b" STDOUT "2\n")
norvcalc_case(name_longest ARGS --var "${longest_name}=2" "${longest_name}*2" STDOUT "4\n")
norvcalc_case(name_high_byte ARGS --var "é=2" "é*3" STDOUT "6\n")
norvcalc_case(name_function_prefix ARGS --var "sine=2" --var "sqrt2=3" "sine*sqrt2" STDOUT "6\n")
norvcalc_case(name_blank ARGS --var " =3" STDERR "' =3' is not NAME=VALUE" EXIT 2)
foreach(refused IN ITEMS
        "function|sin|is the name of a function"
        "function_case|SQRT|is the name of a function"
        "function_no_argument|Pi|is the name of a function"
        "digit_first|2a|must begin with an ASCII letter"
        "underscore_first|_a|must begin with an ASCII letter"
        "dot_first|.a|must begin with an ASCII letter"
        "operator|a+b|holds an operator or a blank"
        "parenthesis|f(x)|holds an operator or a blank"
        "comma|a,b|holds an operator or a blank"
        "inner_blank|a b|holds an operator or a blank"
        "inner_tab|a\tb|holds an operator or a blank"
        "too_long|${longest_name}n|is longer than 79 characters")
  string(REPLACE "|" ";" refused "${refused}")
  list(GET refused 0 case)
  list(GET refused 1 name)
  list(GET refused 2 reason)
  norvcalc_case(name_refused_${case} ARGS "1" --var "${name}=3" "2" STDOUT "1\n"
                STDERR "bad variable name '.*': it ${reason}" EXIT 2)
endforeach()
norvcalc_case(name_refused_dependent ARGS --def "cos=a" "1" STDERR "bad variable name 'cos'" EXIT 2)

# The command line itself.
norvcalc_case(help ARGS --help STDOUT_MATCHES "^Usage: norvcalc.*--deg.*--rad.*--var.*--def.*--if" EXIT 0)
norvcalc_case(help_traps ARGS -h
              STDOUT_MATCHES "\nBeware: 1e-5 is 1e minus 5, that is -4 \\(there is no exponent notation\\), and text after\nthe last operand the grammar uses is ignored: '2 3' is 2, '1\\+2\\)' is 3\\.\n")
norvcalc_case(help_blank_lines ARGS --help STDOUT_MATCHES "Empty and\nblank lines are skipped\\.")
norvcalc_case(help_codes ARGS --help STDOUT_MATCHES "\n   1  empty expression
   2  syntax error: an unreadable token or undefined name, a missing operand, a
      wrong number of arguments, nesting too deep, or a condition too long
      \\(over 127 characters, or a side of & or \\| over 63\\)
   3  missing '\\(' or '\\)', or an unreadable token after '\\)'
   4  recomputing a dependent variable failed
   5  tan of \\+-90 or \\+-270 degrees \\(\\+-pi/2 or \\+-3pi/2 radians\\)
   6  asin or acos of a value within 1e-10 of -1 or 1, or beyond
   7  sqrt of a value below -1e-10
   8  log or log10 of a value below 1e-10
   9  divisor below 1e-8 in magnitude
  10  power of a zero base with a negative exponent, or of a negative base with
      a non-integer exponent
Exit status:")
norvcalc_case(unknown_option ARGS --frobnicate "1" STDERR "unknown option --frobnicate" EXIT 2)
norvcalc_case(missing_value ARGS --var STDERR "--var needs a value" EXIT 2)
norvcalc_case(bad_definition ARGS --var "=3" STDERR "is not NAME=VALUE" EXIT 2)
norvcalc_case(bad_dependent_definition ARGS --def "b" STDERR "'b' is not NAME=EXPR" EXIT 2)

# Standard input as a filter: one answer a line, empty and blank lines skipped, assignments.
norvcalc_case(filter ARGS --var "a=1" INPUT "1+1\n\na=5\na*2\r\n" STDOUT "2\n5\n10\n")
norvcalc_case(filter_error INPUT "2*3\n1/0\nsqrt(16)\n" STDOUT "6\n4\n" STDERR "'1/0': error 9"
              EXIT 1)
norvcalc_case(filter_radians ARGS --rad --def "h=sin(a)" --var "a=0" INPUT "h\na=pi()/2\nh\n"
              STDOUT "0\n1.5707963267949\n1\n")
norvcalc_case(filter_blank_lines INPUT "1\n  \n\t\n \t \r\n2\n" STDOUT "1\n2\n")
