#!/bin/sh
# Checks the layering of the source folders: a folder includes headers only
# of itself and of the folders below it, and only platform/ includes the
# outside system and media libraries.
#   platform <- engine <- game <- rules <- ui / ai / net
cd "${1:-.}" || exit 2

allowed() {
  case $1 in
    platform) echo "platform" ;;
    engine) echo "platform engine" ;;
    game) echo "platform engine game" ;;
    rules) echo "platform engine game rules" ;;
    ui) echo "platform engine game rules ui" ;;
    net) echo "platform engine game rules net" ;;
    ai/shared) echo "platform engine game rules ai/shared" ;;
    ai/westernallies) echo "platform engine game rules ai/shared ai/westernallies" ;;
    ai/sides) echo "platform engine game rules ai/shared ai/sides" ;;
  esac
}

violations() {
  for layer in platform engine game rules ui net ai/shared ai/westernallies ai/sides; do
    [ -d "$layer" ] || continue
    ok=$(allowed "$layer")
    find "$layer" \( -name '*.h' -o -name '*.cpp' \) | while IFS= read -r f; do
      grep '^[[:space:]]*#[[:space:]]*include' "$f" |
        sed -n 's/.*#[[:space:]]*include[[:space:]]*[<"]\([^>"]*\)[>"].*/\1/p' |
        while IFS= read -r inc; do
          case $inc in
            ai/*) top=$(printf '%s' "$inc" | cut -d/ -f1-2) ;;
            *) top=${inc%%/*} ;;
          esac
          case $top in
            platform|engine|game|rules|ui|net|ai/shared|ai/westernallies|ai/sides)
              found=0
              for a in $ok; do [ "$a" = "$top" ] && found=1; done
              [ $found -eq 1 ] || echo "$f includes $inc" ;;
          esac
          if [ "$layer" != platform ]; then
            case $inc in
              SDL*|ft2build.h|freetype/*|fontconfig/*|libav*/*|libsw*/*|asio.hpp|asio/*|libdeflate.h|unistd.h|fcntl.h|dirent.h|pthread.h|sys/*|strings.h|dlfcn.h|poll.h|netinet/*|arpa/*)
                echo "$f includes the outside header $inc (only platform/ may)" ;;
            esac
          fi
        done
    done
  done
}

out=$(violations)
if [ -n "$out" ]; then
  printf 'layering violations:\n%s\n' "$out"
  exit 1
fi
echo "layering ok"
