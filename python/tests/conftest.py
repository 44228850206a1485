import math

import pytest

import norvmath as nm

PI = 2 * math.acos(0)


@pytest.fixture(autouse=True)
def process_parameters():
    """Every test starts from, and leaves behind, the parameters it found."""
    saved = nm.CMT.to_bytes(), nm.CMT.GetMaxLen()
    yield
    nm.CMT.SetMaxLen(saved[1])
    nm.CMT.load_bytes(saved[0])
