"""norvmath: geometry mathematics for computer-aided design.

Points, vectors and 4×4 matrices in the row-vector convention (a point p moves to p · M, written
``p * m`` or ``p @ m``), user coordinate systems, lines, rays, planes, bounding boxes, the
process-wide tolerance set and the expression evaluator ``CExp``. The C++ names are kept;
out-parameters are return values, ``ERR_YES``/``ERR_OK`` answers are ``bool``, and a failure code
raises ``GeometryError`` (``ExpressionError`` and its subclasses for ``CExp``).
"""

from ._errors import (ERR, SYM, ArcDomainError, DependentVariableError, DivisionError,
                      EmptyExpressionError, ExpressionError, ExpressionSyntaxError, GeometryError,
                      LogDomainError, NonFiniteError, NorvError, ParenthesisError,
                      PersistenceError, PowerDomainError, SqrtDomainError, TangentError)
from ._norvmath import (CBox, CCoord, CExp, CLine, CMathGlobalParas, CMatrix, CMT, CPlane, CRay,
                        CStreamFiler, CTol, CVector, XY2D, XYZ, XYZTs, XYZW)

ERR_OK, ERR_YES, ERR_FAIL = ERR.ERR_OK, ERR.ERR_YES, ERR.ERR_FAIL
SYM_XY, SYM_YZ, SYM_ZX = SYM.SYM_XY, SYM.SYM_YZ, SYM.SYM_ZX
SYM_PARA_DEFAULT, SYM_ARRAY, SYM_ARRAY_ALT = SYM.SYM_PARA_DEFAULT, SYM.SYM_ARRAY, SYM.SYM_ARRAY_ALT

__version__ = "0.1.0"


class tolerance:
    """The process-wide tolerance set changed for the duration of a ``with`` block.

    ``max_len`` sets the model size (``CMT.SetMaxLen``, which derives every tolerance from it),
    then ``dist`` sets the distance tolerance (``CTol.SetDist``, the others re-derived) or ``tol``
    installs a whole set. On exit the previous tolerance set and model size are restored, also
    when the block raises. ``__enter__`` returns the set in effect. A refused value raises
    ``GeometryError`` and changes nothing. The set is global: change it only while no other
    thread runs norvmath operations.
    """

    def __init__(self, dist=None, *, max_len=None, tol=None):
        if dist is not None and tol is not None:
            raise TypeError("tolerance: give dist or tol, not both")
        self._dist = dist
        self._max_len = max_len
        self._tol = tol
        self._saved = []

    def __enter__(self):
        saved = (CMT.GetTol(), CMT.GetMaxLen())
        try:
            if self._max_len is not None:
                CMT.SetMaxLen(self._max_len)
            if self._dist is not None:
                changed = CMT.GetTol()
                changed.SetDist(self._dist)
                CMT.SetTol(changed)
            elif self._tol is not None:
                CMT.SetTol(self._tol)
        except BaseException:
            _restore(saved)
            raise
        self._saved.append(saved)
        return CMT.GetTol()

    def __exit__(self, *exc):
        _restore(self._saved.pop())
        return False


def _restore(saved):
    tol, max_len = saved
    CMT.SetMaxLen(max_len)  # derives a set from the model size ...
    CMT.SetTol(tol)  # ... which the saved set then replaces member by member


__all__ = [
    "ERR", "SYM", "ERR_OK", "ERR_YES", "ERR_FAIL", "SYM_XY", "SYM_YZ", "SYM_ZX",
    "SYM_PARA_DEFAULT", "SYM_ARRAY", "SYM_ARRAY_ALT", "NorvError", "GeometryError",
    "PersistenceError", "ExpressionError", "EmptyExpressionError", "ExpressionSyntaxError",
    "ParenthesisError", "DependentVariableError", "TangentError", "ArcDomainError",
    "SqrtDomainError", "LogDomainError", "DivisionError", "PowerDomainError", "NonFiniteError",
    "XYZ", "CVector",
    "XY2D", "XYZW", "XYZTs", "CMatrix", "CCoord", "CLine", "CRay", "CPlane", "CBox", "CTol",
    "CMathGlobalParas", "CMT", "CStreamFiler", "CExp", "tolerance",
]
