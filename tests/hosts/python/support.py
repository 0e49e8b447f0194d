# SPDX-License-Identifier: MIT
"""What the Python module's tests share: the source tree, the built tool, and zxing-cpp as
the reader that every symbol must give back exactly."""

import os
import pathlib
import subprocess

import pytest
import zxingcpp

SOURCE = pathlib.Path(__file__).resolve().parents[3]


def read_back(symbol, **image):
    """What zxing-cpp reads from the symbol's image: its Result, which must be valid."""
    options = {"scale": 4, "margin": 2}
    options.update(image)
    result = zxingcpp.read_barcode(symbol.to_image(**options),
                                   formats=zxingcpp.BarcodeFormat.DataMatrix)
    assert result is not None and result.valid, "zxing-cpp does not read %r" % symbol
    return result


def tool_path():
    path = os.environ.get("ECC200_TOOL")
    if not path:
        pytest.skip("the ecc200 tool is not built (ECC200_BUILD_TOOL=OFF)")
    return path


def run_tool(arguments, stdin=b""):
    """The tool's exit code, standard output (bytes) and standard error (text)."""
    done = subprocess.run([tool_path()] + arguments, input=stdin, capture_output=True,
                          timeout=60)
    return done.returncode, done.stdout, done.stderr.decode("utf-8", "replace")
