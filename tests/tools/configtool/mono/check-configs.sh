#!/usr/bin/env bash
# Every built config, read by Mono's BinaryFormatter into the C# record
# classes (libraries VelkarTypeDefs and CommonTypes), written back by it and
# decoded again by configtool: both decodes must be equal.
#   check-configs.sh WORK_DIR BUILT_CONFIGS_DIR CONFIGTOOL NAME=ROOTCLASS...
# (the pairs come from the game's config table and the language tables
# that were built, through the build)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
work="$1"; built="$2"; tool="$3"; shift 3
mkdir -p "$work"
mcs -nologo -target:library -out:"$work/CommonTypes.dll" "$here/CommonTypes.cs"
mcs -nologo -target:library -r:"$work/CommonTypes.dll" -out:"$work/VelkarTypeDefs.dll" "$here/VelkarTypeDefs.cs"
mcs -nologo -r:"$work/CommonTypes.dll" -r:"$work/VelkarTypeDefs.dll" -out:"$work/ConfigCheck.exe" "$here/ConfigCheck.cs"
failed=0
for pair in "$@"; do
  name="${pair%%=*}"
  cls="${pair#*=}"
  # A bare class name is a game config; a full one (the language tables) stands as given.
  [[ "$cls" == *.* ]] || cls="VelkarTypeDefs.Config.$cls"
  if ! (cd "$work" && mono ConfigCheck.exe "$built/$name.bytes" "$cls" "$work/$name.mono.bytes"); then
    failed=1; continue
  fi
  "$tool" decode "$built/$name.bytes" > "$work/$name.ours.json"
  "$tool" decode "$work/$name.mono.bytes" > "$work/$name.mono.json"
  if ! diff -u "$work/$name.ours.json" "$work/$name.mono.json"; then
    echo "$name: Mono's copy differs from the built config" >&2
    failed=1
  fi
done
exit $failed
