"""Result codes, selectors and the exceptions that report failures of norvmath operations."""

import enum


class ERR(enum.IntEnum):
    """Outcome of a geometric operation (the C++ ``Norv::ERR``)."""

    ERR_OK = 0  #: success; for a predicate the answer no
    ERR_YES = 1  #: for a predicate the answer yes
    ERR_FAIL = 2  #: the operation cannot be carried out


class SYM(enum.IntEnum):
    """Named values of the selector ``Math::SYM``; every other 32-bit integer is valid too."""

    SYM_XY = 1001
    SYM_YZ = 1002
    SYM_ZX = 1003
    SYM_PARA_DEFAULT = 1009
    SYM_ARRAY = 1010
    SYM_ARRAY_ALT = 1011


class NorvError(Exception):
    """Base of every exception that norvmath raises for a failed operation."""


class GeometryError(NorvError):
    """A geometric operation returned a failure code (``code``, always ``ERR.ERR_FAIL``).

    The object the operation was called on holds what the C++ operation left in it; operations
    that only compute a result leave everything unchanged.
    """

    def __init__(self, message, code=ERR.ERR_FAIL):
        super().__init__(message)
        self.code = ERR(code)


class PersistenceError(NorvError):
    """A record could not be written or read whole: the stream ended, or bytes were left over.

    ``Load`` raises it before it changes the object, so a short or corrupt record loses nothing.
    """


class ExpressionError(NorvError):
    """An evaluation of ``CExp`` failed with result code ``code`` (1 to 11).

    ``text`` is the library's text for the code, ``detail`` what is wrong (``"unknown variable
    'x'"``), ``name`` the name involved (the unknown variable or function, the variables on a
    cycle; empty when none), ``offset`` the offset of the failing token in ``expression``
    (``None`` when the library does not report it), and ``value`` the partial value the
    evaluation had reached.
    """

    code = 0

    def __init__(self, message, code=None, text="", offset=None, expression="", value=0.0,
                 detail="", name=""):
        super().__init__(message)
        if code is not None:
            self.code = code
        self.text = text
        self.offset = offset
        self.expression = expression
        self.value = value
        self.detail = detail
        self.name = name


class EmptyExpressionError(ExpressionError):
    """Code 1: the text is empty."""

    code = 1


class ExpressionSyntaxError(ExpressionError):
    """Code 2: an unreadable token, an undefined name, a missing operand, a wrong number of
    arguments, nesting too deep, or a refused condition."""

    code = 2


class ParenthesisError(ExpressionError):
    """Code 3: a function name without "(", a missing ")", or an unreadable token after ")"."""

    code = 3


class DependentVariableError(ExpressionError):
    """Code 4: a dependent variable could not be recomputed (``UpdateSlaveVar``)."""

    code = 4


class TangentError(ExpressionError):
    """Code 5: tangent at an odd multiple of 90° (of π/2 in radians)."""

    code = 5


class ArcDomainError(ExpressionError):
    """Code 6: asin or acos of a value not inside [−1, 1] (strict) or (−1, 1) (documented)."""

    code = 6


class SqrtDomainError(ExpressionError):
    """Code 7: sqrt of a value below −1e-10."""

    code = 7


class LogDomainError(ExpressionError):
    """Code 8: log or log10 of a value below 1e-10."""

    code = 8


class DivisionError(ExpressionError, ZeroDivisionError):
    """Code 9: division or remainder by a divisor below 1e-8 in magnitude."""

    code = 9


class PowerDomainError(ExpressionError):
    """Code 10: a zero base with a negative exponent, or a negative base with a non-integer one."""

    code = 10


class NonFiniteError(ExpressionError, ArithmeticError):
    """Code 11 (strict reading): a number, a variable, a step or the result is not finite (an
    overflow, an infinity or a NaN), as in ``10^308*10`` or ``exp(1000)``."""

    code = 11


_BY_CODE = {cls.code: cls for cls in (
    EmptyExpressionError, ExpressionSyntaxError, ParenthesisError, DependentVariableError,
    TangentError, ArcDomainError, SqrtDomainError, LogDomainError, DivisionError,
    PowerDomainError, NonFiniteError)}


def _expression_error(code, text, offset, expression, value, detail="", name=""):
    """The exception for result code ``code`` (called by the extension)."""
    cls = _BY_CODE.get(code, ExpressionError)
    where = "" if offset is None else f" at offset {offset}"
    message = f"code {code}: {detail or text}{where} in {expression!r}"
    return cls(message, code=code, text=text, offset=offset, expression=expression, value=value,
               detail=detail, name=name)
