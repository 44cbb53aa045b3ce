#!/usr/bin/env bash
# Compiles the Mono interoperability peer into OUT (default: a temp folder)
# and prints that folder. The record libraries keep their names: the streams
# name them ("NrbfTestCommon", "NrbfTestDefs", and the game's "CommonTypes"
# and "VelkarTypeDefs" for the boost config).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="${1:-$(mktemp -d)}"
mkdir -p "$out"
mcs -nologo -target:library -out:"$out/NrbfTestCommon.dll" "$here/Common.cs"
mcs -nologo -target:library -r:"$out/NrbfTestCommon.dll" -out:"$out/NrbfTestDefs.dll" "$here/Defs.cs"
mcs -nologo -target:library -out:"$out/CommonTypes.dll" "$here/BoostCommon.cs"
mcs -nologo -target:library -r:"$out/CommonTypes.dll" -out:"$out/VelkarTypeDefs.dll" "$here/BoostDefs.cs"
mcs -nologo -r:"$out/NrbfTestCommon.dll" -r:"$out/NrbfTestDefs.dll" -r:"$out/CommonTypes.dll" \
  -r:"$out/VelkarTypeDefs.dll" -out:"$out/Program.exe" "$here/Program.cs"
echo "$out"
