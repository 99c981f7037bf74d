#!/bin/sh
# Fails when a layer's sources include a header of a layer above it. The layers, bottom to top,
# are the folders platform, model, ui, radio_link, files_reports, editors and core; a source may
# include its own layer's headers and those of the layers below. A layer's folder counts with the
# folders inside it (platform/windows is part of platform). Only the Windows platform's own files
# in platform/windows/ include <windows.h>, so that no header another layer includes brings it.
# Usage: check_includes.sh ROOT
set -u
root=${1:?usage: check_includes.sh SOURCE_ROOT}
layers="platform model ui radio_link files_reports editors core"

# The layers above one layer, as one alternation for the pattern ("" for the top layer).
layers_above() {
  seen=no
  result=""
  for other in $layers; do
    if [ "$seen" = yes ]; then result="${result:+$result|}$other"; fi
    if [ "$other" = "$1" ]; then seen=yes; fi
  done
  echo "$result"
}

status=0
for layer in $layers; do
  above=$(layers_above "$layer")
  [ -d "$root/$layer" ] || { echo "no layer folder $root/$layer"; status=1; continue; }
  # Every source under the layer's folder, in a fixed order (names without blanks).
  for file in $(find "$root/$layer" -type f \( -name '*.cpp' -o -name '*.h' \) | sort); do
    if [ -n "$above" ]; then
      # #include "x/..." or <x/...>, also through ../, where x is a layer above.
      hits=$(grep -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<](\.\./)*($above)/" "$file")
      if [ -n "$hits" ]; then
        echo "$hits" | while IFS= read -r hit; do
          echo "${file#"$root"/}:${hit%%:*}: $layer/ includes a layer above it: ${hit#*:}"
        done
        status=1
      fi
    fi
    case "${file#"$root"/}" in platform/windows/*) continue ;; esac
    hits=$(grep -niE "^[[:space:]]*#[[:space:]]*include[[:space:]]*<windows\.h>" "$file")
    if [ -n "$hits" ]; then
      echo "$hits" | while IFS= read -r hit; do
        echo "${file#"$root"/}:${hit%%:*}: $layer/ includes <windows.h>, which only platform/windows/ may: ${hit#*:}"
      done
      status=1
    fi
  done
done
[ "$status" -eq 0 ] && echo "every layer includes only itself and the layers below"
exit "$status"
