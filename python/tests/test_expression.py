"""CExp: evaluation, the variable mapping, host functions, conditions and result codes."""
import copy
import math

import pytest

import norvmath as nm


@pytest.fixture
def exp():
    e = nm.CExp()
    e.AddValueTable("v", "a", "", 2.0, True)
    return e


@pytest.fixture
def lenient():
    """The documented reading."""
    e = nm.CExp(strict=False)
    e.AddValueTable("v", "a", "", 2.0, True)
    return e


@pytest.mark.parametrize("text, value", [
    ("2*a+sin(30)", 4.5), ("1+2*3", 7), ("7%2.5", 2), ("-7%3", -1), ("2^3^2", 64), ("-2^2", 4),
    ("2 3", 2), ("1+2)", 3), ("1+", 1), ("2*", 0), (".5", 0.5), ("1e-5", -4), ("SIN(90)", 1),
    ("0^0", 1), ("(-2)^2.0000001", 4), ("sqrt(-0.00000000001)", 0), ("sign(-3)+sign(2)", 2),
    ("abs(-2)+floor(2.5)+ceil(0.5)", 5), ("pi()", math.pi),
])
def test_documented_values(lenient, text, value):
    assert not lenient.IsStrict()
    assert lenient.CalExp(text) == pytest.approx(value, rel=1e-15, abs=1e-15)


# The strict reading, the default: a calculator's arithmetic. Values by hand or by the power
# function the strict reading is defined by.
@pytest.mark.parametrize("text, value", [
    ("1e-5", 0.00001), ("2.5E+4", 25000), ("2^2.0000001", 2 ** 2.0000001),
    ("10^3.0000009", 10 ** 3.0000009), ("1e-10^2", 1e-10 ** 2), ("1e-10^-1", 1e-10 ** -1),
    ("100^0.0000000001", 100 ** 1e-10), ("sin(180)", 0), ("cos(90)", 0), ("sin(30)", 0.5),
    ("tan(45)", 1), ("asin(1)", 90), ("acos(-1)", 180), ("(-2)^2", 4), ("-(2^2)", -4),
    ("2^(3^2)", 512), ("0^0", 1),
])
def test_strict_values_by_default(exp, text, value):
    assert exp.IsStrict()
    assert exp.CalExp(text) == value


@pytest.mark.parametrize("text, error, detail", [
    ("-2^2", nm.ExpressionSyntaxError, "(-a)^b"), ("2^3^2", nm.ExpressionSyntaxError, "a^(b^c)"),
    ("10^308*10", nm.NonFiniteError, "not finite"), ("exp(1000)", nm.NonFiniteError, "not finite"),
    ("1e400", nm.NonFiniteError, "too large"), ("tan(450)", nm.TangentError, "pole"),
    ("(-2)^2.0000001", nm.PowerDomainError, "power"), ("3mm", nm.ExpressionSyntaxError, "'3mm'"),
    ("1,5", nm.ExpressionSyntaxError, "left over"),
    ("foo+1", nm.ExpressionSyntaxError, "unknown variable 'foo'"),
    ("ln(2)", nm.ExpressionSyntaxError, "unknown function 'ln'"),
    ("asin(1.0000001)", nm.ArcDomainError, "domain"),
])
def test_strict_failures_say_what_is_wrong(exp, text, error, detail):
    with pytest.raises(error) as raised:
        exp.CalExp(text)
    assert detail in raised.value.detail and detail in str(raised.value)
    assert raised.value.detail == exp.GetErrorMessage()


def test_the_two_readings_of_one_text():
    assert nm.CExp().CalExp("1e-5") == 0.00001
    assert nm.CExp(strict=False).CalExp("1e-5") == -4  # "1e" minus 5
    assert nm.CExp(strict=False).CalExp("10^308*10") == math.inf
    with pytest.raises(nm.NonFiniteError) as raised:
        nm.CExp().CalExp("10^308*10")
    assert isinstance(raised.value, ArithmeticError) and raised.value.code == 11


@pytest.mark.parametrize("text, code, error", [
    ("", 1, nm.EmptyExpressionError), ("2+*3", 2, nm.ExpressionSyntaxError),
    ("b+1", 2, nm.ExpressionSyntaxError), ("--2", 2, nm.ExpressionSyntaxError),
    ("exp(1000)", 11, nm.NonFiniteError),
    ("sin 30", 3, nm.ParenthesisError), ("(1+2", 3, nm.ParenthesisError),
    ("tan(90)", 5, nm.TangentError), ("asin(2)", 6, nm.ArcDomainError),
    ("sqrt(-1)", 7, nm.SqrtDomainError), ("log(0)", 8, nm.LogDomainError),
    ("1/0", 9, nm.DivisionError), ("5%0", 9, nm.DivisionError),
    ("0^-1", 10, nm.PowerDomainError), ("(-2)^0.5", 10, nm.PowerDomainError),
])
def test_result_codes_raise_their_exception(exp, text, code, error):
    with pytest.raises(error) as raised:
        exp.CalExp(text)
    e = raised.value
    assert isinstance(e, nm.ExpressionError) and e.code == code and exp.GetError() == code
    assert e.expression == text and e.text == nm.CExp.GetErrorText(code) and e.text
    assert e.offset is None or 0 <= e.offset <= len(text)


@pytest.mark.parametrize("text, offset", [("1/0", 2), ("1+tan(90)", 2), ("(1+2", 4), ("", 0),
                                          ("1+b", 2)])
def test_failure_offsets(exp, text, offset):
    with pytest.raises(nm.ExpressionError) as raised:
        exp.CalExp(text)
    assert raised.value.offset == exp.GetErrorOffset() == offset
    exp.CalExp("1")
    assert exp.GetErrorOffset() == -1


@pytest.mark.parametrize("text, lenient, offset", [("2 3", 2, 2), ("1+2)", 3, 3), ("2x", 2, 0)])
def test_strict_reading_refuses_what_the_lenient_one_accepts(exp, text, lenient, offset):
    exp.SetStrict(False)
    assert exp.CalExp(text) == lenient
    exp.SetStrict(True)
    assert exp.IsStrict()
    with pytest.raises(nm.ExpressionSyntaxError) as raised:
        exp.CalExp(text)
    assert raised.value.offset == offset
    assert exp.CalExp("1e-3") == 0.001  # the C form of a number


def test_results_do_not_depend_on_the_cache(exp):
    cached = [exp.CalExp("2*a+sin(30)") for _ in range(3)]
    exp.SetCacheLimit(0)
    assert exp.GetCacheLimit() == 0 and exp.CalExp("2*a+sin(30)") == cached[0] == cached[2]


def test_division_error_is_also_a_zero_division_error(exp):
    with pytest.raises(ZeroDivisionError):
        exp.CalExp("a/0")


def test_angle_modes_stay_set(exp):
    assert exp.exprCalExpByRadian("sin(pi()/2)") == 1
    assert exp.CalExp("cos(0)") == 1 and exp.CalExp("asin(0.5)") == pytest.approx(math.pi / 6)
    assert exp.exprCalExpByDegree("asin(0.5)") == pytest.approx(30)


def test_variables_as_a_mapping(exp):
    assert exp["a"] == 2 and "a" in exp and "A" not in exp  # names match byte for byte
    exp["a"] = 5
    assert exp.CalExp("a*3") == 15
    exp["b"] = 1.5  # created when absent
    assert exp.CalExp("a+b") == 6.5 and list(exp) == ["a", "b"] and len(exp) == 2
    assert dict(exp.items()) == {"a": 5, "b": 1.5} and exp.get("zz", -1) == -1
    with pytest.raises(KeyError):
        exp["zz"]
    exp.CalExp("a=a+1")
    assert exp["a"] == 6
    with pytest.raises(ValueError):
        exp["x\0y"] = 1


def test_first_variable_of_a_name_wins(exp):
    exp.AddValueTable("v", "a", "", 7.0, False)  # at the front: hides the older one
    assert exp["a"] == 7 and exp.CalExp("a") == 7 and exp.GetVarCount() == 2 and len(exp) == 1
    exp["a"] = 8
    assert exp.GetValIndex(1).value == 8 and exp.GetValIndex(2).value == 2


def test_records_by_position(exp):
    record = exp.GetValIndex(1)
    assert (record.type, record.name, record.exp, record.value) == ("v", "a", "", 2)
    record.value = 9  # a copy: the table changes only through SetValIndex
    assert exp["a"] == 2
    exp.SetValIndex(1, record)
    assert exp["a"] == 9
    for index in (0, 2):
        with pytest.raises(IndexError):
            exp.GetValIndex(index)
        with pytest.raises(IndexError):
            exp.SetValIndex(index, record)


def test_dependent_variables(exp):
    exp.AddValueTable("d", "b", "a*10", 0.0, True)
    exp.UpdateSlaveVar()
    assert exp["b"] == 20
    exp["a"] = 3
    exp.UpdateSlaveVar()
    assert exp["b"] == 30
    exp.AddValueTable("d", "c", "1/(a-3)", 0.0, True)
    with pytest.raises(nm.DependentVariableError) as raised:
        exp.UpdateSlaveVar()
    assert raised.value.code == 4 and exp.GetError() == 4
    assert raised.value.name == "c" and "'c'" in raised.value.detail


def test_dependent_variables_in_dependency_order(exp):
    exp["w"], exp["h"] = 3.0, 4.0
    exp.AddValueTable("d", "half", "area/2", 0.0, True)  # before the variable it reads
    exp.AddValueTable("d", "area", "w*h", 0.0, True)
    exp.UpdateSlaveVar()
    assert exp["half"] == 0  # one pass in table order
    exp.UpdateSlaveVarInOrder()
    assert (exp["area"], exp["half"]) == (12, 6)
    exp.AddValueTable("d", "p", "q+1", 1.0, True)
    exp.AddValueTable("d", "q", "p+1", 2.0, True)
    with pytest.raises(nm.DependentVariableError) as raised:
        exp.UpdateSlaveVarInOrder()
    assert raised.value.name == "p -> q -> p" and exp.GetErrorName() == "p -> q -> p"
    assert (exp["p"], exp["q"], exp["half"]) == (1, 2, 6)  # nothing changed


def test_clone_has_records_of_its_own(exp):
    exp.AddFunc(lambda x: x + 1, "inc")
    clone = exp.Clone()
    clone.CalExp("a=inc(a)")
    assert (exp["a"], clone["a"]) == (2, 3) and clone.IsStrict()


@pytest.mark.parametrize("cond, answer", [
    ("a>1", True), ("a<1", False), ("a=2.000001", True), ("a>=2", True), ("a<>3", True),
    ("a>1&a<3", True), ("a>5|a<3", True), ("a>5|a>6", False), ("", True), ("a-2", False),
    ("x" * 200, False),
])
def test_conditions(lenient, cond, answer):
    assert lenient.IsBoolTrue(cond) is answer


def test_refused_condition_reports_code_two(exp):
    assert exp.IsBoolTrue("1" * 128) is False and exp.GetError() == 2


def test_host_functions_from_python(exp):
    exp.AddFunc(lambda x: 2 * x + 1, "twice")
    assert exp.CalExp("twice(a)") == 5 and exp.CalExp("TWICE(1)") == 3
    exp.AddFunc(lambda x: x * x, "sq")
    assert exp.CalExp("sq(twice(1))") == 9
    for name in ("", "eightchr"):
        with pytest.raises(ValueError):
            exp.AddFunc(abs, name)
    with pytest.raises(TypeError):
        exp.AddFunc(3, "f")


def test_exception_in_a_host_function_propagates(exp):
    def boom(x):
        raise RuntimeError("no value")

    exp.AddFunc(boom, "boom")
    with pytest.raises(RuntimeError, match="no value"):
        exp.CalExp("1+boom(2)")
    exp.AddFunc(lambda x: "text", "bad")
    with pytest.raises(TypeError):
        exp.CalExp("bad(1)")
    assert exp.CalExp("a+1") == 3  # the evaluator goes on working


def test_raising_host_function_changes_no_variable(exp):
    def boom(x):
        raise RuntimeError("no value")

    exp.AddFunc(boom, "boom")
    exp.AddValueTable("d", "b", "a*10", 5.0, True)
    exp.AddValueTable("d", "c", "boom(a)", 6.0, True)
    with pytest.raises(RuntimeError):
        exp.UpdateSlaveVar()
    assert (exp["b"], exp["c"]) == (5, 6)
    with pytest.raises(RuntimeError):
        exp.CalExp(" a = boom(1)")
    assert exp["a"] == 2


def test_host_function_must_not_reenter_its_evaluator(exp):
    exp.AddFunc(lambda x: exp.CalExp("a") + x, "inner")
    with pytest.raises(ValueError, match="evaluating"):
        exp.CalExp("inner(1)")

    def clear(x):
        exp.Init()  # would free the records the running evaluation holds
        return x

    exp.AddFunc(clear, "clear")
    with pytest.raises(ValueError):
        exp.CalExp("a=clear(1)")
    assert exp["a"] == 2  # the assignment of the failed evaluation is undone
    other = nm.CExp()
    exp.AddFunc(lambda x: other.CalExp("3") * x, "other")
    assert exp.CalExp("other(2)") == 6  # another evaluator may be used


def test_function_records(exp):
    first = exp.GetFuncIndex(1)
    assert first.name == "acos" and first.paramNum == 1
    assert exp.GetFuncIndex(18).name == "pi" and exp.GetFuncIndex(18).paramNum == 0
    with pytest.raises(IndexError):
        exp.GetFuncIndex(100)


def test_error_callback_sees_each_failure_once(exp):
    seen = []
    exp.SetErrorFunc(seen.append)
    with pytest.raises(nm.TangentError):
        exp.CalExp("tan(270)")
    exp.CalExp("1+1")
    with pytest.raises(nm.ExpressionSyntaxError):
        exp.CalExp("?")
    assert seen == [5, 2]
    exp.SetErrorFunc(None)
    with pytest.raises(nm.ExpressionError):
        exp.CalExp("")
    assert seen == [5, 2]


def test_copies_share_their_records(exp):
    twin = copy.copy(exp)
    twin.CalExp("a=10")
    assert exp["a"] == 10
    exp.AddFunc(lambda x: -x, "neg")
    twin.AddFunc(lambda x: x + 100, "plus")
    assert exp.CalExp("neg(1)") == -1 and twin.CalExp("plus(1)") == 101


def test_init_empties_the_variables_and_keeps_the_callback(exp):
    seen = []
    exp.SetErrorFunc(seen.append)
    exp.Init()
    assert len(exp) == 0 and exp.GetError() == 0
    with pytest.raises(nm.ExpressionSyntaxError):
        exp.CalExp("a")
    assert seen == [2]


def test_text_with_a_zero_character_is_refused(exp):
    with pytest.raises(ValueError):
        exp.CalExp("1\0+2")


def test_is_in_str(exp):
    assert exp.IsInStr("+", "+-") and not exp.IsInStr("*", "+-")
