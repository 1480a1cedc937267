#!/bin/sh
# Every quoted #include in the tree names a file on disk, before any build:
# next to the including file, in a library's public include folder, or in
# the private folders (src/, tests/) of the library or program the file
# belongs to. Run by ctest as tree_includes_name_files.
#   sh cmake/check_includes.sh <source-dir>
set -eu
cd "${1:?usage: check_includes.sh <source-dir>}"
public=$(ls -d */include tools/*/include)
bad=0
for file in $(git ls-files '*.cpp' '*.h' 2>/dev/null || find . -name '*.cpp' -o -name '*.h'); do
  # The library or program the file belongs to: its first two folders under
  # tools/, else its first.
  case $file in
    tools/*/*) owner=$(echo "$file" | cut -d/ -f1-2) ;;
    */*) owner=$(echo "$file" | cut -d/ -f1) ;;
    *) owner=. ;;
  esac
  # Test and benchmark code may use the test builders of the trace library
  # and of quendle.
  roots="$(dirname "$file") $public $owner/src $owner/tests $owner"
  case $file in
    */tests/* | bench/* | fuzz/*) roots="$roots etrace/tests etrace/src tools/quendle/tests" ;;
  esac
  for inc in $(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file"); do
    found=no
    for root in $roots; do
      if [ -f "$root/$inc" ]; then found=yes; break; fi
    done
    if [ $found = no ]; then
      echo "$file: #include \"$inc\" names no file on disk" >&2
      bad=1
    fi
  done
done
exit $bad
