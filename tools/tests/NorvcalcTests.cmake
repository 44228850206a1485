# The table of norvcalc cases run by CTest. Each case writes its arguments, its standard input,
# the file it reads and its expected standard output to files, so that no text is reinterpreted
# on the way.
#
# norvcalc_case(<name> [ARGS <arg>...] [EMPTY_LAST] [INPUT <text>] [FILE <text>]
#               [STDOUT <text> | STDOUT_MATCHES <regex>] [STDERR <regex>] [EXIT <status>])
#
# FILE writes <text> to a file whose path replaces every argument @FILE@.

set(NORVCALC_CASE_DIR ${CMAKE_CURRENT_BINARY_DIR}/norvcalc_cases)

function(norvcalc_case name)
  cmake_parse_arguments(PARSE_ARGV 1 CASE "EMPTY_LAST"
                        "INPUT;FILE;STDOUT;STDOUT_MATCHES;STDERR;EXIT" "ARGS")
  if(NOT DEFINED CASE_EXIT)
    set(CASE_EXIT 0)
  endif()
  set(base ${NORVCALC_CASE_DIR}/${name})
  if(DEFINED CASE_FILE)
    file(WRITE ${base}.txt "${CASE_FILE}")
  endif()
  set(script "set(CASE_ARGS")
  foreach(arg IN LISTS CASE_ARGS)
    string(REPLACE "@FILE@" "${base}.txt" arg "${arg}")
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

# Texts of the messages the cases look for.
set(syntax "error 2 at")
set(undecidable "error: the condition cannot be decided: ")
set(not_finite "error 11 at '[^']*': the result is not finite[^\n]*")

# Evaluation of arguments, in order, in each angle mode.
norvcalc_case(readme ARGS --var "a=0" "2*3+1" "sin(30)" "a=sqrt(2)" "a^2"
              STDOUT "7\n0.5\n1.4142135623731\n2\n")
norvcalc_case(precedence ARGS --lenient "1+2*3" "2^3^2" "-2^2" "-7%3" STDOUT "7\n64\n4\n-1\n")
norvcalc_case(degrees_by_default ARGS "sin(30)" "asin(0.5)" STDOUT "0.5\n30\n")
norvcalc_case(radians ARGS --rad "atan(1)*4" --deg "cos(60)" STDOUT "3.14159265358979\n0.5\n")
norvcalc_case(variable ARGS --var "a=2" --var "b=a*1.5" "a^3+b" STDOUT "11\n")
norvcalc_case(variable_redefined ARGS --var "a=2" --var "a=5" "a" STDOUT "5\n")
norvcalc_case(assignment ARGS --var "a=1" "a=a+4" "a*2" STDOUT "5\n10\n")
norvcalc_case(leading_minus ARGS --lenient -- "-2^2" "--2" STDOUT "4\n" STDERR "${syntax} '-'" EXIT 1)

# Strict reading (the default): C numbers, and no text after the expression.
norvcalc_case(strict_numbers ARGS "1e-3" "1/1e-3" "1e5" "2.5E+4" ".5" "1.5e-1*2" "0x10"
              STDOUT "0.001\n1000\n100000\n25000\n0.5\n0.3\n16\n")
# The evaluator refuses divisors below 1e-8, now that 1e-9 is read as a number.
norvcalc_case(strict_tiny_divisor ARGS "1/1e-9"
              STDERR "^norvcalc: error 9 at '1e-9': [^\n]*\n  1/1e-9\n    \\^\n$" EXIT 1)
string(REPEAT "1" 100 hundred_digits)
foreach(refused IN ITEMS
        "comma|1,5|','|  1,5\n   \\^\n$"
        "multiplication_sign|2×3|'2×3'|  2×3\n  \\^\n$"
        "digit_group|1 000|'000'|  1 000\n    \\^\n$"
        "unit|3mm|'3mm'|  3mm\n  \\^\n$"
        "closing_parenthesis|1+2)|'\\)'|  1\\+2\\)\n     \\^\n$"
        "two_numbers|2 3|'3'|  2 3\n    \\^\n$"
        "missing_operand|1+|the end of the text|  1\\+\n    \\^\n$"
        "malformed_number|1.2.3|'1.2.3'|  1.2.3\n  \\^\n$"
        "long_number|${hundred_digits}|'1111[^\n]*longer than 79 characters|  1111[1]*\\.\\.\\.\n  \\^\n$")
  string(REPLACE "|" ";" refused "${refused}")
  list(GET refused 0 case)
  list(GET refused 1 text)
  list(GET refused 2 token)
  list(GET refused 3 shown)
  norvcalc_case(strict_refuses_${case} ARGS "${text}"
                STDERR "^norvcalc: ${syntax} ${token}[^\n]*\n${shown}" EXIT 1)
endforeach()
# The documented reading, on request; options hold for what follows them.
norvcalc_case(lenient ARGS --lenient "1,5" "2×3" "1 000" "3mm" "1e-3" "1/1e-9" "2 3" "1+"
              --strict "1e-3" STDOUT "1\n2\n1\n3\n-2\n-8\n2\n1\n0.001\n")

# Several statements on a line, comments, and blank input skipped alike.
# (CMake cannot pass an argument that holds ";": generated_input.py passes one.)
norvcalc_case(statements INPUT "1+1; 2+2\n3 # a comment; 4\na=2;a*3;\n" STDOUT "2\n4\n3\n2\n6\n")
norvcalc_case(blank_input ARGS EMPTY_LAST)
norvcalc_case(blank_input_all ARGS "   " "\t" "# only a comment")
norvcalc_case(blank_input_filter INPUT "   \n\t\n;\n ; ;\n# only a comment\n\n")
norvcalc_case(statements_failure_goes_on INPUT "1/0; 5\n" STDOUT "5\n"
              STDERR "^norvcalc: <stdin>:1: error 9 at '0'[^\n]*\n  1/0; 5\n    \\^\n$" EXIT 1)

# Results that are not finite numbers.
set(overflow_case 0)
foreach(overflow IN ITEMS "1e308*10" "exp(1000)" "-exp(1000)" "0*exp(1000)" "exp(1000)-exp(1000)")
  math(EXPR overflow_case "${overflow_case} + 1")
  norvcalc_case(not_finite_${overflow_case} ARGS "${overflow}" "1"
                STDOUT "1\n" STDERR "^norvcalc: ${not_finite}\n  " EXIT 1)
endforeach()
# A step that overflows or makes a NaN, though the result is finite again.
foreach(step IN ITEMS "1/(1e308*10)|0" "sign(exp(1000)-exp(1000))|0" "atan(exp(1000))|90")
  string(REPLACE "|" ";" step "${step}")
  list(GET step 0 text)
  list(GET step 1 value)
  string(REGEX REPLACE "([()*+])" "\\\\\\1" shown "${text}")
  math(EXPR overflow_case "${overflow_case} + 1")
  norvcalc_case(not_finite_${overflow_case} ARGS "${text}" "1" STDOUT "1\n"
                STDERR "^norvcalc: ${not_finite}\n  ${shown}\n"
                EXIT 1)
endforeach()
# The lenient reading gives such values: norvcalc refuses them itself, from the value and the
# floating-point exceptions, each time the text is evaluated (a compiled text holds 1e308*10
# already folded).
string(REPEAT "norvcalc: error: a step of the computation is not a finite number \\(overflow or NaN\\), so its result \\(0\\) cannot be trusted\n  1/\\(1e308\\*10\\)\n  \\^\n"
       3 three_steps)
norvcalc_case(not_finite_lenient ARGS --lenient "exp(1000)" "1/(1e308*10)" "1/(1e308*10)"
              "1/(1e308*10)" "ln(0)"
              STDERR "^norvcalc: error: the result is not a finite number \\(inf\\)\n  exp\\(1000\\)\n  \\^\n${three_steps}norvcalc: error: ln\\(0\\) is -inf, not a finite number, so the result cannot be trusted\n"
              EXIT 1)
norvcalc_case(not_finite_assignment ARGS --var "a=1" "a=exp(1000)" "a"
              STDOUT "1\n" STDERR "^norvcalc: ${not_finite}; 'a' keeps its value\n" EXIT 1)
norvcalc_case(not_finite_new_variable ARGS "b=1e308*10" "b" STDERR "${not_finite}.*${syntax} 'b'"
              EXIT 1)
norvcalc_case(not_finite_dependent ARGS --def "b=exp(a)" --var "a=1000" "b+1"
              STDERR "${not_finite}; in the dependent variable 'b'\n  b := exp\\(a\\)\n" EXIT 1)
norvcalc_case(not_finite_condition ARGS --if "1e308*10>1" --if "1>0|1e308*10>1"
              STDOUT "true\n" STDERR "^norvcalc: ${not_finite}; the condition is not decided\n  1e308\\*10>1\n        \\^\n$"
              EXIT 1)

# Variables: an assignment creates a new variable; pi and e are variables that may be assigned.
norvcalc_case(assignment_creates ARGS "b=100" "b/4" STDOUT "100\n25\n")
norvcalc_case(assignment_failed_creates_nothing ARGS "b=1/0" "b"
              STDERR "error 9 at '0': [^\n]*; 'b' stays undefined\n.*${syntax} 'b'" EXIT 1)
norvcalc_case(assignment_one_a_statement ARGS --var "b=2" "a=b=3" "b" --lenient "a=b=3" "a" "b"
              STDOUT "2\n2\n2\n2\n"
              STDERR "^norvcalc: ${syntax} '=': a statement holds one assignment: a second '=' is text left over; 'a' stays undefined\n  a=b=3\n     \\^\n$"
              EXIT 1)
norvcalc_case(constants ARGS "pi" "e" "pi=3" "pi*2" "e=1" "e+1" STDOUT
              "3.14159265358979\n2.71828182845905\n3\n6\n1\n2\n")
norvcalc_case(constants_var ARGS --var "pi=4" --var "e=2" "pi*e" STDOUT "8\n")

# Dependent variables: recomputed in dependency order, whatever the order of definition;
# cycles refused; no assignment to them.
norvcalc_case(dependent ARGS --def "b=a*3" --var "a=2" "b+1" --var "a=4" "b" STDOUT "7\n12\n")
norvcalc_case(dependent_order ARGS --var "a=1" --def "c=b+1" --def "b=a+1" "c" "c" "c"
              STDOUT "3\n3\n3\n")
norvcalc_case(dependent_chain_after_change ARGS --def "d=c*2" --def "c=b+1" --def "b=a+1"
              --var "a=1" "d" "a=10" "d" STDOUT "6\n10\n24\n")
norvcalc_case(dependent_redefined ARGS --var "a=2" --def "b=a" --def "b=a*5" "b" STDOUT "10\n")
norvcalc_case(dependent_from_variable ARGS --var "b=7" --var "a=2" --def "b=a+1" "b" STDOUT "3\n")
norvcalc_case(dependent_cycle ARGS --def "x=y" --def "y=x" "x"
              STDERR "^norvcalc: error: y := x would make the dependent variables a cycle: y -> x -> y\n  y=x\n    \\^\n.*${syntax} 'y'[^\n]*; in the dependent variable 'x'\n"
              EXIT 1)
norvcalc_case(dependent_cycle_self ARGS --var "b=1" --def "b=b+1" "b" STDOUT "1\n"
              STDERR "a cycle: b -> b\n" EXIT 1)
norvcalc_case(dependent_cycle_long ARGS --def "x=z+1" --def "z=y*2" --def "y=2*x" "z" "x"
              STDERR "a cycle: y -> x -> z -> y\n.*; in the dependent variable 'z'\n"
              EXIT 1)
norvcalc_case(dependent_not_assigned ARGS --var "a=1" --def "b=a*2" "b=100" "b"
              STDOUT "2\n"
              STDERR "^norvcalc: error: 'b' is a dependent variable \\(b := a\\*2\\)[^\n]*cannot be assigned[^\n]*\n  b=100\n   \\^\n$"
              EXIT 1)
norvcalc_case(dependent_not_assigned_undefined ARGS --def "b=a*2" "b=100" "b"
              STDERR "^norvcalc: error: 'b' is a dependent variable.*\n.*${syntax} 'a'[^\n]*; in the dependent variable 'b'\n"
              EXIT 1)
norvcalc_case(dependent_not_assigned_var ARGS --def "b=2" --var "b=5" "b" STDOUT "2\n"
              STDERR "'b' is a dependent variable" EXIT 1)
norvcalc_case(dependent_failure ARGS --def "b=zz+1" "1+b" "1"
              STDOUT "1\n"
              STDERR "^norvcalc: ${syntax} 'zz': [^\n]*; in the dependent variable 'b'\n  b := zz\\+1\n       \\^\n$"
              EXIT 1)
norvcalc_case(dependent_failure_recovers ARGS --def "b=1/a" --var "a=0" "b" --var "a=2" "b"
              STDOUT "0.5\n" STDERR "error 9 at 'a': [^\n]*; in the dependent variable 'b'"
              EXIT 1)
norvcalc_case(dependent_empty ARGS --def "b= " "1" STDOUT "1\n"
              STDERR "error 1: [^\n]*: b := needs an expression" EXIT 1)

# Conditions: true or false only when every side evaluated succeeded.
norvcalc_case(condition ARGS --var "a=2" --if "a>1&a<=2" --if "a>1&a<3" --if "2>1|q>5"
              --if "1>2&q>5" --if "a=2" --if "1==1" --if "sin(30)=0.5" --if "a" --if "a-2"
              STDOUT "true\ntrue\ntrue\nfalse\ntrue\ntrue\ntrue\ntrue\nfalse\n")
norvcalc_case(condition_failing_side ARGS --if "1/0<5"
              STDERR "^norvcalc: error 9 at '0': [^\n]*; the condition is not decided\n  1/0<5\n    \\^\n$"
              EXIT 1)
norvcalc_case(condition_undefined ARGS --if "q>-1" STDERR "^norvcalc: ${syntax} 'q'" EXIT 1)
norvcalc_case(condition_dependent ARGS --def "b=a*2" --var "a=3" --if "b>5" STDOUT "true\n")
string(REPEAT "0+" 44 long_side)
string(REPEAT "0+" 64 long_condition)
foreach(refused IN ITEMS
        "two_connectives~a<0|a<0|a>0~a condition joins at most two comparisons~         \\^"
        "doubled_connective~a>1&&a<3~a condition joins at most two comparisons~      \\^"
        "two_operators~a>3<1~a comparison has at most one operator~     \\^"
        "not_equal~a<>1~'<>' is not an operator of conditions~   \\^"
        "arrow~a=>1~'=>' is not a comparison operator~   \\^"
        "parenthesized~(1>2)~'>' inside parentheses: a comparison is not an operand~    \\^"
        "parenthesized_side~a>0&(a<3)~'<' inside parentheses~        \\^"
        "empty_side~a>1&~a side of '&' is empty~     \\^"
        "long_side~${long_side}1>0&1>0~the side before '&' holds 91 characters, over the limit of 63~  \\^"
        "long_condition~${long_condition}1>0~the condition holds 131 characters, over the limit of 127~.*\\^")
  string(REPLACE "~" ";" refused "${refused}")
  list(GET refused 0 case)
  list(GET refused 1 cond)
  list(GET refused 2 reason)
  list(GET refused 3 caret)
  norvcalc_case(condition_refused_${case} ARGS --var "a=2" --if "${cond}"
                STDERR "^norvcalc: ${undecidable}${reason}[^\n]*\n  [^\n]+\n${caret}\n$" EXIT 1)
endforeach()
# The lenient reading decides what the condition grammar cannot express as documented, but
# never with a side that failed; the length limits hold in every reading.
norvcalc_case(condition_lenient ARGS --lenient --var "a=2" --if "a<>1" --if "a<>3" --if "a>3<1"
              --if "a<0|a<0|a>0" STDOUT "false\ntrue\ntrue\nfalse\n")
norvcalc_case(condition_lenient_failing_side ARGS --lenient --if "1/0<5"
              STDERR "^norvcalc: error 9 at '0'" EXIT 1)
norvcalc_case(condition_lenient_long_side ARGS --lenient --if "${long_side}1>0&1>0"
              STDERR "the side before '&' holds 91 characters" EXIT 1)

# Failures: the code, its meaning, the token and the text with a caret; in filter mode and
# with -f the line number; a long line is cut around the place.
norvcalc_case(error_division ARGS "1/0"
              STDERR "^norvcalc: error 9 at '0': [^\n]+\n  1/0\n    \\^\n$"
              EXIT 1)
norvcalc_case(error_empty_argument_skipped ARGS "" "1" STDOUT "1\n")
foreach(failure IN ITEMS
        "undefined|q+1|2 at 'q'"
        "parenthesis|sin(30|3 at the end of the text"
        "no_parenthesis|sqrt 4|3 at '4'"
        "tangent|tan(90)|5 at"
        "arcsine|asin(2)|6 at"
        "arccosine_beyond_bound|acos(-1.5)|6 at"
        "root|sqrt(-1)|7 at"
        "logarithm|log(0)|8 at"
        "remainder|5%0.000000001|9 at"
        "power|0^-1|10 at"
        "power_negative_base|(-8)^0.5|10 at")
  string(REPLACE "|" ";" failure "${failure}")
  list(GET failure 0 case)
  list(GET failure 1 text)
  list(GET failure 2 head)
  string(REGEX REPLACE "([().^*+])" "\\\\\\1" shown "${text}")
  norvcalc_case(error_${case} ARGS "${text}" STDERR "^norvcalc: error ${head}[^\n]*\n  ${shown}\n *\\^\n$"
                EXIT 1)
endforeach()
# What a failure is about, beside its code: the evaluator's detail, in the names the user wrote.
string(REPEAT "(" 256 open_256)
string(REPEAT ")" 256 close_256)
foreach(detail IN ITEMS
        "unknown_variable|q+1|2 at 'q': unknown variable 'q'"
        "unknown_variable_case|PI|2 at 'PI': unknown variable 'PI'"
        "unknown_function|foo(2)|2 at 'foo': unknown function 'foo'"
        "argument_count|sin()|2 at 'sin': wrong number of arguments for 'sin'"
        "argument_count_pi|pi(1)|2 at 'pi': wrong number of arguments for 'pi'"
        "nesting|(${open_256}1)${close_256}|2 at '1': nesting deeper than 256 levels"
        "comparison|2*(1>2)|2 at [^\n]*: a comparison inside an arithmetic expression \\('>'\\)"
        "ambiguous_sign|-2^2|2 at '\\^': ambiguous: -a\\^b [^\n]*\\(-2\\^2: 4 or -4\\)[^\n]* write the parentheses"
        "ambiguous_chain|2^3^2|2 at '\\^': ambiguous: a\\^b\\^c [^\n]*\\(2\\^3\\^2: 64 or 512\\)[^\n]* write the parentheses"
        "missing_parenthesis|sin(30|3 at the end of the text: missing '\\)'"
        "no_parenthesis|ln|3 at the end of the text: a function name without '\\('"
        "too_large|1e400|11 at '1e400': number too large for a double: '1e400'")
  string(REPLACE "|" ";" detail "${detail}")
  list(GET detail 0 case)
  list(GET detail 1 text)
  list(GET detail 2 said)
  norvcalc_case(detail_${case} ARGS -- "${text}" "1" STDOUT "1\n" STDERR "^norvcalc: error ${said}\n" EXIT 1)
endforeach()
norvcalc_case(detail_nesting_at_bound ARGS "${open_256}1${close_256}" STDOUT "1\n")
norvcalc_case(detail_dependent ARGS --def "b=zz+1" "b"
              STDERR "^norvcalc: error 2 at 'zz': unknown variable 'zz'; in the dependent variable 'b'\n" EXIT 1)
norvcalc_case(detail_condition ARGS --if "1<q"
              STDERR "^norvcalc: error 2 at 'q': unknown variable 'q'; the condition is not decided\n" EXIT 1)
norvcalc_case(error_tangent_radians ARGS --rad "tan(-3*pi/2)" STDERR "error 5 at" EXIT 1)
norvcalc_case(error_keeps_going ARGS "1+1" "1/0" "3" STDOUT "2\n3\n" STDERR "error 9 at '0'"
              EXIT 1)
# pi is a variable and pi() the evaluator's function, π whatever the variable holds.
norvcalc_case(pi_function ARGS "pi()" "PI ()*2" --rad "sin(pi()/6)" "sin(pi/6)" "pi=3" "pi()" "pi"
              STDOUT "3.14159265358979\n6.28318530717959\n0.5\n0.5\n3\n3.14159265358979\n3\n")
norvcalc_case(pi_function_argument ARGS "pi(1)" STDERR "^norvcalc: ${syntax} 'pi'" EXIT 1)

# The functions of the tool. Expected values: ln(e) 1; log2(1024) 10; round halves away from
# 0; cbrt of a negative number; the inverse hyperbolic functions at exact points
# (asinh(0) 0, acosh(1) 0, atanh(0) 0); log1p(0), expm1(0) 0; exp2(10) 1024.
norvcalc_case(functions ARGS "ln(e)" "LN(1)" "log2(1024)" "exp2(10)" "log1p(0)" "expm1(0)"
              "cbrt(-8)" "cbrt(27)" "round(2.5)" "round(-2.5)" "round(0.49999999999999994)"
              "trunc(-2.7)" "sgn(-3)" "sgn(0)" "sgn(4)" "asinh(0)" "acosh(1)" "atanh(0)"
              STDOUT "1\n0\n10\n1024\n0\n0\n-2\n3\n3\n-3\n0\n-2\n-1\n0\n1\n0\n0\n0\n")
foreach(fault IN ITEMS "ln(0)|ln\\(0\\) is -inf" "1/ln(0)|ln\\(0\\) is -inf" "ln(-1)|ln\\(-1\\) is NaN"
        "acosh(0.5)|acosh\\(0.5\\) is NaN" "atanh(1)|atanh\\(1\\) is inf" "exp2(2000)|exp2\\(2000\\) is inf")
  string(REPLACE "|" ";" fault "${fault}")
  list(GET fault 0 text)
  list(GET fault 1 said)
  string(MAKE_C_IDENTIFIER "${text}" case)
  norvcalc_case(function_fault_${case} ARGS "${text}" "1" STDOUT "1\n"
                STDERR "^norvcalc: error[^\n]*${said}[^\n]*\n  " EXIT 1)
endforeach()
norvcalc_case(function_names_taken ARGS --var "ln=2" STDERR "bad variable name 'ln': it is the name of a function" EXIT 2)

# A character that is not ASCII outside a name is refused, and shown.
foreach(foreign IN ITEMS "times|2×3|'×' \\(U\\+00D7\\) is not an operator: write '\\*'"
        "minus|10−4|'−' \\(U\\+2212\\) is not an operator: write '-'"
        "division|6÷2|'÷' \\(U\\+00F7\\) is not an operator: write '/'"
        "in_name|a×b|'×' \\(U\\+00D7\\) is not an operator: write '\\*'"
        "in_number|2é|'é' \\(U\\+00E9\\) cannot be part of a number")
  string(REPLACE "|" ";" foreign "${foreign}")
  list(GET foreign 0 case)
  list(GET foreign 1 text)
  list(GET foreign 2 note)
  norvcalc_case(foreign_${case} ARGS --var "a=1" "${text}"
                STDERR "^norvcalc: ${syntax} '${text}': [^\n]*; ${note}\n  ${text}\n  \\^\n$" EXIT 1)
endforeach()
norvcalc_case(error_filter_line ARGS --var "a=1" INPUT "1+1\n\n2*\n1/a\n" STDOUT "2\n1\n"
              STDERR "^norvcalc: <stdin>:3: ${syntax} the end of the text[^\n]*\n  2\\*\n    \\^\n$"
              EXIT 1)
string(REPEAT "1+" 5000 long_sum)
string(REPEAT "\\+1" 35 shown_end)
string(REPEAT " " 76 caret_end)
norvcalc_case(error_long_line_cut INPUT "1\n${long_sum}1/0\n" STDOUT "1\n"
              STDERR "^norvcalc: <stdin>:2: error 9 at '0'[^\n]*\n  \\.\\.\\.${shown_end}/0\n${caret_end}\\^\n$"
              EXIT 1)
string(REPEAT "1\\+" 14 shown_before)
string(REPEAT "1\\+" 20 shown_after)
string(REPEAT " " 35 caret_middle)
norvcalc_case(error_long_line_cut_both_sides ARGS "${long_sum}1/0+${long_sum}1"
              STDERR "\n  \\.\\.\\.${shown_before}1/0\\+${shown_after}\\.\\.\\.\n${caret_middle}\\^\n$" EXIT 1)
string(ASCII 27 escape)
norvcalc_case(error_control_characters ARGS "1+${escape}[31m"
              STDERR "^norvcalc: ${syntax} '\\?\\[31m'[^\n]*\n  1\\+\\?\\[31m\n    \\^\n$" EXIT 1)

# Variable names: blanks around NAME dropped; a name no line can reach is refused (status 2)
# before anything after it runs.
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
        "digit_first|2a|must begin with an ASCII letter"
        "underscore_first|_a|must begin with an ASCII letter"
        "dot_first|.a|must begin with an ASCII letter"
        "operator|a+b|holds a blank or one of"
        "parenthesis|f(x)|holds a blank or one of"
        "comma|a,b|holds a blank or one of"
        "colon|a:b|holds a blank or one of"
        "inner_blank|a b|holds a blank or one of"
        "inner_tab|a\tb|holds a blank or one of"
        "too_long|${longest_name}n|is longer than 79 characters")
  string(REPLACE "|" ";" refused "${refused}")
  list(GET refused 0 case)
  list(GET refused 1 name)
  list(GET refused 2 reason)
  norvcalc_case(name_refused_${case} ARGS "1" --var "${name}=3" "2" STDOUT "1\n"
                STDERR "bad variable name '.*': it ${reason}" EXIT 2)
endforeach()
norvcalc_case(name_refused_dependent ARGS --def "cos=a" "1" STDERR "bad variable name 'cos'" EXIT 2)
norvcalc_case(name_refused_definition_line ARGS "2a:=3"
              STDERR "^norvcalc: error: no variable can be named '2a': it must begin" EXIT 1)

# Significant digits.
norvcalc_case(digits ARGS --digits 17 "0.1" --digits 3 "pi" "a=2/3" --digits 1 "a"
              STDOUT "0.10000000000000001\n3.14\n0.667\n0.7\n")
foreach(bad IN ITEMS 0 18 x 1.5 -3 017)
  norvcalc_case("digits_refused_${bad}" ARGS --digits "${bad}" "1"
                STDERR "--digits takes a whole number from 1 to 17" EXIT 2)
endforeach()

# Files and standard input.
norvcalc_case(file ARGS -f @FILE@ "c" FILE "a=2 # the side\nb:=a*a\n\n  \nb; a=3\nb\nc=b+1\n"
              STDOUT "2\n4\n3\n9\n10\n10\n")
norvcalc_case(file_error_line ARGS -f @FILE@ FILE "1\n\n1/0\n"
              STDOUT "1\n" STDERR "^norvcalc: [^\n]*file_error_line.txt:3: error 9 at '0'" EXIT 1)
norvcalc_case(file_standard_input ARGS --var "a=5" -f - "a" INPUT "a=a+1\n" STDOUT "6\n6\n")
norvcalc_case(file_directory ARGS -f ${NORVCALC_CASE_DIR} "1"
              STDERR "^norvcalc: cannot read [^\n]*norvcalc_cases: Is a directory\n$" EXIT 2)
norvcalc_case(file_missing ARGS -f ${NORVCALC_CASE_DIR}/no_such_file "1"
              STDERR "^norvcalc: cannot read [^\n]*no_such_file: " EXIT 2)
norvcalc_case(filter ARGS --var "a=1" INPUT "1+1\n\na=5\na*2\r\nb:=a+1; b\n" STDOUT "2\n5\n10\n6\n")
norvcalc_case(filter_radians ARGS --rad --def "h=sin(a)" --var "a=0" INPUT "h\na=pi/2\nh\n"
              STDOUT "0\n1.5707963267949\n1\n")
norvcalc_case(filter_blank_lines INPUT "1\n  \n\t\n \t \r\n;\n# comment\n2\n" STDOUT "1\n2\n")
norvcalc_case(filter_dependent_order INPUT "c:=b+1\nb:=a+1\na=1\nc\n" STDOUT "1\n3\n")
norvcalc_case(filter_commands_are_names INPUT "vars\n" STDERR "<stdin>:1: ${syntax} 'vars'" EXIT 1)

# The command line itself.
norvcalc_case(help ARGS --help
              STDOUT_MATCHES "^Usage: norvcalc.*--deg.*--rad.*--strict.*--lenient.*--digits.*--var.*--def.*--if.*-f FILE.*--version")
norvcalc_case(help_functions ARGS --help
              STDOUT_MATCHES "\nFunctions of norvcalc:\n  ln\\(x\\)    natural logarithm[^\n]*\n(  [a-z0-9]+\\(x\\) +[^\n]+\n)*  atanh\\(x\\) inverse hyperbolic tangent\n")
norvcalc_case(version ARGS --version "1" STDOUT_MATCHES "^norvcalc \\(norvmath\\) [0-9]+\\.[0-9]+\\.[0-9]+\n$")
norvcalc_case(help_reading ARGS -h
              STDOUT_MATCHES "\nReading\\. Strict \\(the default\\): a number is a C number,.*\nLenient \\(--lenient\\), the evaluator's documented reading")
norvcalc_case(help_codes ARGS --help STDOUT_MATCHES "\n   1  [^\n]+\n(      [^\n]+\n)*   2  syntax error[^\n]+\n(      [^\n]+\n)*   3  .*\n  10  [^\n]+\n(      [^\n]+\n)*  11  [^\n]+\n(      [^\n]+\n)*Exit status:")
# Answers that cannot be written end the tool at once with status 1: a full disk, also under
# endless input, and a closed pipe.
if(EXISTS /dev/full AND NOT WIN32)
  add_test(NAME norvcalc.output_unwritable
           COMMAND sh -c [[err=$("$1" 1+1 2>&1 >/dev/full); status=$?; echo "$err"; test $status -eq 1 && test "$err" = "norvcalc: cannot write the answers to standard output: No space left on device"]]
                   sh $<TARGET_FILE:norvcalc>)
  add_test(NAME norvcalc.output_unwritable_endless_input
           COMMAND sh -c [[err=$(yes 1+1 | "$1" 2>&1 >/dev/full); status=$?; echo "$err"; test $status -eq 1 && test "$err" = "norvcalc: cannot write the answers to standard output: No space left on device"]]
                   sh $<TARGET_FILE:norvcalc>)
  set_tests_properties(norvcalc.output_unwritable_endless_input PROPERTIES TIMEOUT 20)
endif()
if(NOT WIN32)
  add_test(NAME norvcalc.output_closed_pipe
           COMMAND sh -c [[{ yes 1+1 | "$1" 2>"$2"; echo $? >"$2.status"; } | head -c2 >/dev/null; echo "$(cat "$2") status $(cat "$2.status")"; test "$(cat "$2.status")" -eq 1 && test "$(cat "$2")" = "norvcalc: cannot write the answers to standard output: Broken pipe"]]
                   sh $<TARGET_FILE:norvcalc> ${NORVCALC_CASE_DIR}/closed_pipe.err)
  set_tests_properties(norvcalc.output_closed_pipe PROPERTIES TIMEOUT 20)
endif()
# A read error is a failure to read (status 2, at once), not the end of the input.
if(EXISTS /proc/self/mem)
  norvcalc_case(file_read_error ARGS -f /proc/self/mem "1"
                STDERR "^norvcalc: cannot read /proc/self/mem: Input/output error\n$" EXIT 2)
endif()
norvcalc_case(unknown_option ARGS --frobnicate "1" STDERR "unknown option --frobnicate" EXIT 2)
norvcalc_case(missing_value ARGS --var STDERR "--var needs a value" EXIT 2)
norvcalc_case(missing_file ARGS -f STDERR "-f needs a value" EXIT 2)
norvcalc_case(bad_definition ARGS --var "=3" STDERR "is not NAME=VALUE" EXIT 2)
norvcalc_case(bad_dependent_definition ARGS --def "b" STDERR "'b' is not NAME=EXPR" EXIT 2)

find_package(Python3 COMPONENTS Interpreter QUIET)
# The prompt, through a pseudo-terminal: line editing, history, commands, exit status. Not under
# ThreadSanitizer, whose runtime holds back the Ctrl-C that the session sends while the tool
# waits for a key (the tool has one thread, which that build is there to check for races).
if(Python3_Interpreter_FOUND AND NOT WIN32 AND NOT NORVMATH_TSAN)
  if(NORVCALC_HAVE_LIBEDIT)
    set(prompt_mode editing)
  else()
    set(prompt_mode plain)
  endif()
  add_test(NAME norvcalc.prompt
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/tests/prompt_session.py
                   $<TARGET_FILE:norvcalc> ${prompt_mode})
  set_tests_properties(norvcalc.prompt PROPERTIES TIMEOUT 180)
endif()
if(Python3_Interpreter_FOUND)
  add_test(NAME norvcalc.generated_input
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/tests/generated_input.py
                   $<TARGET_FILE:norvcalc>)
  set_tests_properties(norvcalc.generated_input PROPERTIES TIMEOUT 120)
endif()
