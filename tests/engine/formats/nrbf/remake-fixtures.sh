#!/usr/bin/env bash
# Rewrites the committed fixtures table.bin and primitives.bin with Mono's
# BinaryFormatter. Run after changing the records or values in Program.cs
# (and change the C++ mirror in NrbfInteropTest.cpp to match).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="$("$here/build.sh")"
mono "$out/Program.exe" write "$here"
mono "$out/Program.exe" check table "$here/table.bin"
mono "$out/Program.exe" check primitives "$here/primitives.bin"
rm -rf "$out"
