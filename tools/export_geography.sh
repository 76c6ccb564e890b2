#!/bin/sh
# One-time export of the real-world geography the map generator cuts the
# world map from. Needs the Generic Mapping Tools with the Digital Chart of
# the World and the low-resolution GSHHG coastlines:
#     apt-get install gmt gmt-dcw gmt-gshhg-low
# The build does not need them: the output is committed under data/geography/.
#
# Output (plain text, one ring per "> NAME" header, then "lon lat" lines in
# degrees, three decimals):
#   dcw_countries.txt  country polygons (ISO 3166 two-letter codes)
#   dcw_states.txt     state polygons of the countries DCW subdivides (CC.SS)
#   gshhg_land.txt     outer coastlines (land, lakes counted as land)
#   gshhg_lakes.txt    lakes of 1000 km2 or more
# Rings are simplified (Douglas-Peucker) to about 2 km, well below the size of
# one map pixel (about 7 km).
set -eu
cd "$(dirname "$0")/.."
out=$(pwd)/data/geography
mkdir -p "$out"
tol=0.02
seam=-168.6          # western edge of the map; the grid wraps there
east=$(echo "$seam + 360" | bc)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"           # GMT leaves its session files in the working folder
dcw=/usr/share/gmt-dcw

# Reformats a GMT multi-segment file: every segment header becomes "> NAME",
# coordinates get three decimals, degenerate rings (fewer than 3 points) go.
reformat() {
  awk -v name="$1" '
    function flush() { if (n >= 3) { print "> " name; for (i = 0; i < n; i++) print pts[i] } n = 0 }
    /^>/ { flush(); next }
    NF >= 2 { pts[n++] = sprintf("%.3f %.3f", $1, $2) }
    END { flush() }'
}

export_codes() {       # $1 list file, $2 output
  : > "$2"
  while read -r code; do
    gmt coast -E"$code" -M 2>/dev/null > "$work/raw.txt" || continue
    [ -s "$work/raw.txt" ] || continue
    gmt simplify "$work/raw.txt" -T$tol > "$work/simple.txt"
    reformat "$code" < "$work/simple.txt" >> "$2"
  done < "$1"
}

grep -v '^#' $dcw/dcw-countries.txt | awk '$2 != "AQ" { print $2 }' > "$work/countries.lst"
grep -v '^#' $dcw/dcw-states.txt | awk '{ print $1 "." $2 }' > "$work/states.lst"
export_codes "$work/countries.lst" "$out/dcw_countries.txt"
export_codes "$work/states.lst" "$out/dcw_states.txt"

# GSHHG: rasterise the coastline at one arc minute and trace the 0.5 contour.
# The grid starts at the map's seam so that nothing but a few small islands
# is cut by its edges (the generator closes such rings along the edge).
region=-R$seam/$east/-60/85
gmt grdlandmask $region -I1m -Dl -A0/1/1 -N0/1/1/1/1 -G"$work/land.nc"
gmt grdcontour "$work/land.nc" -C+0.5 -D"$work/land_c.txt"
gmt simplify "$work/land_c.txt" -T$tol > "$work/land_s.txt"
reformat land < "$work/land_s.txt" > "$out/gshhg_land.txt"

gmt grdlandmask $region -I1m -Dl -A1000/2/2 -N0/0/1/0/0 -G"$work/lakes.nc"
gmt grdcontour "$work/lakes.nc" -C+0.5 -D"$work/lakes_c.txt"
gmt simplify "$work/lakes_c.txt" -T$tol > "$work/lakes_s.txt"
reformat lake < "$work/lakes_s.txt" > "$out/gshhg_lakes.txt"

ls -l "$out"
