#!/bin/sh
# Every quoted #include in the tree names a file on disk, before any build:
# next to the including file, in a library's public include folder, or in
# the private folders (src/, tests/) of the library or program the file
# belongs to. Every path in the tree that README.md names exists too, found
# as an include is: from the top of the tree, a public include folder, or a
# library's or program's folder or its src/ or tests/. Run by ctest as
# tree_includes_name_files.
#   sh cmake/check_includes.sh <source-dir>
set -eu
cd "${1:?usage: check_includes.sh <source-dir>}"
public=$(ls -d */include tools/*/include)
bad=0
# The tree's files; outside a git checkout, all but those of build folders.
tree_files() {
  git ls-files 2>/dev/null || find . -path './build*' -prune -o -type f -print | sed 's|^\./||'
}
for file in $(tree_files | grep -E '\.(cpp|h)$'); do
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

# The README's paths are found from the top, the public include folders,
# and the folders of the tree's libraries and programs (those with a
# CMakeLists.txt at the top or under tools/) and their src/ and tests/.
owners=$(tree_files | sed -n 's#^\([^/]*\|tools/[^/]*\)/CMakeLists.txt$#\1#p')
roots=". $public"
for owner in $owners; do roots="$roots $owner/src $owner/tests $owner"; done

# The README's paths: words with a slash that end in a file name with an
# extension or in a slash. Left out: words quoted in a program's message
# ('cfg/swt.xml'), system and home paths, what a build makes (build*/),
# placeholders in capitals (PREFIX/) and a message's path
# with an empty folder in it. <name> in a path stands for any one name.
paths=$(sed "s/'[^' ]*'//g" README.md |
  grep -o '[A-Za-z0-9_.<>$~+-]*/[A-Za-z0-9_./<>$~+-]*' |
  sed 's/[.,:;]*$//' |
  grep -E '(/|/[^/]*[A-Za-z0-9_]\.[A-Za-z]+)$' |
  grep -Ev '^[/$~.]|//|^build[^/]*/|^[A-Z_]+/' |
  sed 's/<[^>]*>/*/g' | sort -u)
for path in $paths; do
  found=no
  for root in $roots; do
    for match in $root/$path; do
      if [ -e "$match" ]; then found=yes; break 2; fi
    done
  done
  if [ $found = no ]; then
    echo "README.md: $path names no file or folder in the tree" >&2
    bad=1
  fi
done
exit $bad
