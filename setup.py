"""Builds the extension of the Python module norvmath with the project's CMake build.

The library is built static and linked into the extension, so that the wheel needs nothing
beside it; the stubs come from the build too, with their docstrings. The version is the one
CMakeLists.txt states.
"""

import os
import pathlib
import re
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent


def project_version():
    text = (ROOT / "CMakeLists.txt").read_text()
    return re.search(r"project\(norvmath VERSION ([0-9.]+)", text).group(1)


class CMakeBuild(build_ext):
    """Configures and builds the target norvmath_python and puts _norvmath beside the package."""

    def build_extension(self, ext):
        build = pathlib.Path(self.build_temp).resolve() / "cmake"
        target = pathlib.Path(self.get_ext_fullpath(ext.name)).resolve()
        subprocess.run(
            ["cmake", "-S", str(ROOT), "-B", str(build),
             "-DCMAKE_BUILD_TYPE=Release",
             "-DBUILD_SHARED_LIBS=OFF",
             "-DNORVMATH_BUILD_PYTHON=ON",
             "-DNORVMATH_BUILD_TESTS=OFF",
             "-DNORVMATH_BUILD_EXAMPLES=OFF",
             "-DNORVMATH_BUILD_TOOLS=OFF",
             "-DNORVMATH_INSTALL=OFF",
             f"-DPython3_EXECUTABLE={sys.executable}"],
            check=True)
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or str(os.cpu_count() or 1)
        subprocess.run(["cmake", "--build", str(build), "--target", "norvmath_python",
                        "norvmath_python_stubs", "--parallel", jobs], check=True)
        package = build / "python" / "norvmath"
        built = next(package.glob("_norvmath*.so"))
        target.parent.mkdir(parents=True, exist_ok=True)
        self.copy_file(str(built), str(target))
        # The stubs with the docstrings, in place of the plain ones of the source tree.
        self.copy_file(str(package / "__init__.pyi"), str(target.parent / "__init__.pyi"))


setup(
    version=project_version(),
    packages=["norvmath"],
    package_dir={"norvmath": "python/norvmath"},
    package_data={"norvmath": ["__init__.pyi", "py.typed"]},
    ext_modules=[Extension("norvmath._norvmath", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    zip_safe=False,
)
