#!/usr/bin/env bash
# Renders the program's icon to the PNG sizes the desktop and the window use.
# Run after changing data/icons/branchquill.svg; the PNGs are kept in the
# repository so that a build needs no SVG renderer (Debian: librsvg2-bin).
set -euo pipefail
icons="$(cd "$(dirname "${BASH_SOURCE[0]}")/../data/icons" && pwd)"
for size in 16 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" "$icons/branchquill.svg" -o "$icons/branchquill-$size.png"
done
