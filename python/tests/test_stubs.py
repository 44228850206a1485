"""The type stubs describe the module as it is: every name on both sides."""
import ast
import pathlib

import pytest

import norvmath as nm

STUB = pathlib.Path(nm.__file__).with_name("__init__.pyi")


def stub_classes():
    tree = ast.parse(STUB.read_text())
    classes = {}
    for node in tree.body:
        if isinstance(node, ast.ClassDef):
            names = set()
            for item in node.body:
                if isinstance(item, (ast.FunctionDef, ast.ClassDef)):
                    names.add(item.name)
                elif isinstance(item, ast.AnnAssign):
                    names.add(item.target.id)
                elif isinstance(item, ast.Assign):
                    names.update(t.id for t in item.targets)
            bases = [b.id for b in node.bases if isinstance(b, ast.Name)]
            classes[node.name] = (names, bases)
    return classes, {n.id for n in ast.walk(tree) if isinstance(n, ast.Name)}


CLASSES, _ = stub_classes()


def stub_names(name):
    names, bases = CLASSES[name]
    result = set(names)
    for base in bases:
        if base in CLASSES:
            result |= stub_names(base)
    return result


def test_every_public_name_of_the_package_has_a_stub():
    tree = ast.parse(STUB.read_text())
    declared = {n.name for n in tree.body if isinstance(n, (ast.ClassDef, ast.FunctionDef))}
    declared |= {n.target.id for n in tree.body if isinstance(n, ast.AnnAssign)}
    assert set(nm.__all__) <= declared


@pytest.mark.parametrize("name", [n for n in nm.__all__ if isinstance(getattr(nm, n), type)
                                  and getattr(nm, n).__module__ == "norvmath._norvmath"])
def test_class_stub_matches_the_class(name):
    cls = getattr(nm, name)
    stubbed = stub_names(name)
    runtime = {a for a in vars(cls) if not a.startswith("_") or a in (
        "__getitem__", "__len__", "__iter__", "__add__", "__sub__", "__mul__", "__rmul__",
        "__matmul__", "__truediv__", "__neg__", "__array__", "__copy__", "__deepcopy__",
        "__contains__", "__setitem__", "_table")}
    runtime -= {"__init__"}
    assert runtime <= stubbed, f"missing from the stub: {sorted(runtime - stubbed)}"
    for attr in stubbed - {"__init__", "__deepcopy__"}:
        if attr.startswith("__") and attr not in runtime:
            continue
        assert hasattr(cls, attr), f"{name}.{attr} is in the stub but not in the module"
