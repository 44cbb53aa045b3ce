#!/usr/bin/env bash
# Compiles the Mono interoperability peer into OUT (default: a temp folder)
# and prints that folder. The record libraries keep their names: the streams
# name them ("NrbfTestCommon", "NrbfTestDefs").
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="${1:-$(mktemp -d)}"
mkdir -p "$out"
mcs -nologo -target:library -out:"$out/NrbfTestCommon.dll" "$here/Common.cs"
mcs -nologo -target:library -r:"$out/NrbfTestCommon.dll" -out:"$out/NrbfTestDefs.dll" "$here/Defs.cs"
mcs -nologo -r:"$out/NrbfTestCommon.dll" -r:"$out/NrbfTestDefs.dll" -out:"$out/Program.exe" "$here/Program.cs"
echo "$out"
