"""The shape checks of the batch operations: an output array must have exactly as many rows as
the input, no more and no fewer, and a refused call writes nothing."""
import numpy as np
import pytest

import norvmath as nm


@pytest.mark.parametrize("batch", ["TransPts", "TransVecs"])
@pytest.mark.parametrize("rows, out_rows", [(2, 3), (3, 2), (0, 1), (1, 0), (5, 50)])
def test_out_with_another_row_count_is_refused_untouched(batch, rows, out_rows):
    m = nm.CMatrix(nm.XYZ(1.0, 2.0, 3.0))
    pts = np.ones((rows, 3))
    out = np.full((out_rows, 3), 7.0)
    with pytest.raises(ValueError):
        getattr(m, batch)(pts, out=out)
    assert np.all(out == 7.0)
    assert np.all(pts == 1.0)


@pytest.mark.parametrize("batch", ["TransPts", "TransVecs"])
def test_out_with_the_same_row_count_is_written(batch):
    m = nm.CMatrix(nm.XYZ(1.0, 2.0, 3.0))
    pts = np.zeros((2, 3))
    out = np.full((2, 3), 7.0)
    assert getattr(m, batch)(pts, out=out) is out
    moved = [[1.0, 2.0, 3.0]] * 2 if batch == "TransPts" else [[0.0, 0.0, 0.0]] * 2
    assert np.array_equal(out, np.array(moved))
