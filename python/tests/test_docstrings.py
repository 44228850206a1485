"""Every class, method and property of the module has a docstring beyond its signature: the doc
comment of the C++ member it binds (scripts/gen-python-docs), or its own; the stubs beside the
module carry the same texts."""
import ast
import inspect
import pathlib
import re

import pytest

import norvmath as nm


def classes():
    found = []

    def visit(path, cls):
        if any(cls is seen for _, seen in found):  # CExp._table is CExp.Variable
            return
        found.append((path, cls))
        for name, value in vars(cls).items():
            if isinstance(value, type):
                visit(f"{path}.{name}", value)
    for name in nm.__all__:
        obj = getattr(nm, name)
        if isinstance(obj, type) and obj.__module__ == "norvmath._norvmath":
            visit(name, obj)
    return found


def description(doc, name):
    """The docstring without pybind11's signature lines."""
    lines = (doc or "").split("\n")
    text = "\n".join(l for l in lines
                     if not re.match(rf"(\d+\. )?{re.escape(name)}\(.*\)( -> .*)?$", l)
                     and l != "Overloaded function.").strip()
    return re.sub(r"\n{3,}", "\n\n", text)


def public_attributes():
    for path, cls in classes():
        for name, value in vars(cls).items():
            if isinstance(value, type) or (name.startswith("_") and name != "__init__"):
                continue
            yield path, name, value


@pytest.mark.parametrize("path,cls", classes(), ids=[p for p, _ in classes()])
def test_every_class_has_a_docstring(path, cls):
    assert description(cls.__doc__, cls.__name__), path


def test_every_public_method_and_property_has_a_docstring():
    missing = [f"{path}.{name}" for path, name, value in public_attributes()
               if not description(getattr(value, "__doc__", None), name)]
    assert not missing, f"no docstring: {missing}"


def test_help_shows_the_doc_comment_of_the_header():
    # The text of CLine::GetPerpPt's doc comment in CLine.h.
    assert "foot of the perpendicular" in nm.CLine.GetPerpPt.__doc__
    assert "Raises GeometryError" in nm.CVector.Unit.__doc__


def test_the_stubs_carry_the_docstrings_of_the_module():
    stub = ast.parse(pathlib.Path(nm.__file__).with_name("__init__.pyi").read_text())
    owners = dict(classes())
    checked = 0

    def visit(body, path):
        nonlocal checked
        for node in body:
            if isinstance(node, ast.ClassDef) and (f"{path}.{node.name}" if path else node.name) \
                    in owners:
                full = f"{path}.{node.name}" if path else node.name
                assert ast.get_docstring(node) == \
                    inspect.cleandoc(description(owners[full].__doc__, node.name)), full
                visit(node.body, full)
            elif isinstance(node, ast.FunctionDef) and path and node.name in vars(owners[path]):
                value = vars(owners[path])[node.name]
                runtime = description(getattr(getattr(value, "__func__", value), "__doc__", ""),
                                      node.name)
                assert (ast.get_docstring(node) or "") == inspect.cleandoc(runtime), \
                    f"{path}.{node.name}"
                checked += 1
    visit(stub.body, "")
    assert checked > 300
