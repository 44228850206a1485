"""norvmath.dask on a chunked cloud: every result bit for bit the one call over the whole array,
with the threaded scheduler and on a local cluster of worker processes and of threads."""

import pickle

import numpy as np
import pytest

import norvmath as nm

dask = pytest.importorskip("dask")
da = pytest.importorskip("dask.array")
distributed = pytest.importorskip("distributed")
nmd = pytest.importorskip("norvmath.dask")

ROWS, CHUNK = 10_007, 1_500  # several chunks, the last one short


@pytest.fixture(scope="module")
def cloud():
    rng = np.random.default_rng(29)
    pts = rng.uniform(-1e3, 1e3, (ROWS, 3))
    pts[:40, 2] = 0.0  # rows on the plane z = 0 and ...
    pts[40:80, 1:] = 0.0  # ... on the x-axis, so that is_on answers both ways
    pts[80, :] = -0.0  # a signed zero, which the box keeps in row order
    return pts


@pytest.fixture(scope="module")
def objects():
    m = nm.CMatrix()
    m.InitToTriPtsMat(nm.XYZ(5, -2, 1), nm.XYZ(7, 1, 2), nm.XYZ(3, 4, -1))
    ucs = nm.CCoord(m, nm.SYM_XY)
    line = nm.CLine(nm.XYZ(0, 0, 0), nm.CVector(1, 0, 0))
    plane = nm.CPlane(nm.XYZ(0, 0, 0), nm.CVector(0, 0, 1))
    return {"m": m, "ucs": ucs, "line": line, "plane": plane}


def whole_results(pts, o):
    """What one call of each operation over the whole array gives, in this process."""
    moved = np.empty_like(pts)
    o["m"].TransPts(pts, out=moved)
    turned = np.empty_like(pts)
    o["m"].TransVecs(pts, out=turned)
    return {
        "trans_pts": moved,
        "trans_vecs": turned,
        "wcs_to_ucs": o["ucs"].WCSToUCSPts(pts.copy()),
        "ucs_to_wcs": o["ucs"].UCSToWCSPts(pts.copy()),
        "dist_to_line": o["line"].GetDistToPts(pts),
        "dist_to_plane": o["plane"].GetDistToPts(pts),
        "perp_line": o["line"].GetPerpPts(pts),
        "perp_plane": o["plane"].GetProjPts(pts),
        "on_line": o["line"].IsOnPts(pts),
        "on_plane": o["plane"].IsOnPts(pts),
    }


def lazy_results(x, o):
    return {
        "trans_pts": nmd.trans_pts(x, o["m"]),
        "trans_vecs": nmd.trans_vecs(x, o["m"]),
        "wcs_to_ucs": nmd.wcs_to_ucs(x, o["ucs"]),
        "ucs_to_wcs": nmd.ucs_to_wcs(x, o["ucs"]),
        "dist_to_line": nmd.dist_to_line(x, o["line"]),
        "dist_to_plane": nmd.dist_to_plane(x, o["plane"]),
        "perp_line": nmd.feet(x, o["line"]),
        "perp_plane": nmd.feet(x, o["plane"]),
        "on_line": nmd.is_on(x, o["line"]),
        "on_plane": nmd.is_on(x, o["plane"]),
    }


def assert_bitwise(got, want, what=""):
    assert got.dtype == want.dtype and got.shape == want.shape, what
    assert got.tobytes() == want.tobytes(), what


def assert_same_box(got, want):
    for a, b in ((got.GetMaxPos(), want.GetMaxPos()), (got.GetMinPos(), want.GetMinPos())):
        assert np.array(tuple(a)).tobytes() == np.array(tuple(b)).tobytes()


def check_all(compute, pts, o):
    before = pts.copy()
    want = whole_results(pts, o)
    x = da.from_array(pts, chunks=(CHUNK, 3))
    lazy = lazy_results(x, o)
    box = nmd.bounding_box(x)
    got, got_box = compute(lazy, box)
    for name in want:
        assert_bitwise(np.asarray(got[name]), want[name], name)
    assert_same_box(got_box, nm.CBox.FromPts(pts))
    assert want["on_line"].any() and not want["on_line"].all()
    assert_bitwise(pts, before, "the cloud itself")


def test_threaded_scheduler(cloud, objects):
    check_all(lambda *r: dask.compute(*r, scheduler="threads"), cloud, objects)


@pytest.mark.parametrize("processes", [True, False], ids=["processes", "threads"])
def test_local_cluster(cloud, objects, processes):
    # Worker processes talk over the loopback interface; threads in this process over none.
    where = {"host": "127.0.0.1"} if processes else {}
    with distributed.LocalCluster(n_workers=2, threads_per_worker=2, processes=processes,
                                  dashboard_address=None, worker_dashboard_address=None,
                                  **where) as cluster, \
            distributed.Client(cluster) as client:
        check_all(lambda *r: dask.compute(*r, scheduler=client), cloud, objects)

        # The tolerance set in force where the graph is built travels with it: a worker process
        # starts with the default set and must decide under the caller's.
        with nm.tolerance(dist=1.0):
            lazy = nmd.is_on(da.from_array(cloud, chunks=(CHUNK, 3)), objects["plane"])
            want = objects["plane"].IsOnPts(cloud)
        got = lazy.compute(scheduler=client)
        assert_bitwise(np.asarray(got), want)
        assert want.sum() > objects["plane"].IsOnPts(cloud).sum()


def test_parameters_are_put_back(cloud, objects):
    before = nm.CMT.to_bytes()
    with nm.tolerance(dist=1.0):
        lazy = nmd.is_on(da.from_array(cloud, chunks=(CHUNK, 3)), objects["line"])
    lazy.compute(scheduler="threads")
    assert nm.CMT.to_bytes() == before
    assert pickle.loads(pickle.dumps(nmd.Parameters())).record == before


def test_refuses_what_is_not_a_cloud():
    with pytest.raises(ValueError):
        nmd.trans_pts(da.zeros((4, 2)), nm.CMatrix())
    with pytest.raises(TypeError):
        nmd.trans_pts(da.zeros((4, 3), dtype=np.float32), nm.CMatrix())
    empty = nmd.bounding_box(da.zeros((0, 3), chunks=(1, 3))).compute()
    assert not empty.IsLegal()
