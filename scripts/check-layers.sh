#!/bin/sh
# The include rule of the layers, checked over the sources (part of the test
# run as the ctest test "layers"):
#
#   platform <- engine <- front ends (dos, win) and tools
#
# - platform/ includes only platform/;
# - engine/ includes engine/ and platform/; the module graph of engine/
#   (a module is NAME.h with NAME.cpp) has no cycle: no module includes
#   one that depends on it;
# - the graphics layer dos/graphics/ includes only itself and SDL;
# - dos/ and win/ include the engine and their own folders, never
#   platform/: season files are reached through the engine (engine/race.h);
#   the front ends need nothing else of the platform layer (their main()s
#   set nothing process-wide in it);
# - tools/ include platform/, engine/ and tools/;
# - SDL is included in dos/graphics/ alone.
#
# Includes of the system, the libraries (other than SDL) and the build's
# version.h are not a layer's and pass. Prints each breach and fails.
# Usage: check-layers.sh [SOURCE_ROOT]
set -eu
root=${1:-"$(dirname "$0")/.."}
cd "$root"

files=$(find platform engine dos win tools -type f \( -name '*.h' -o -name '*.cpp' \) | LC_ALL=C sort)

awk '
function layer_of_file(path) {
  if (path ~ /^dos\/graphics\//) return "dos/graphics"
  split(path, part, "/")
  return part[1]
}
# The layer an include reaches, or "" for one of the system or a library.
function layer_of_include(target,   part) {
  if (target ~ /^SDL/) return "sdl"
  if (target ~ /^dos\/graphics\//) return "dos/graphics"
  if (target !~ /\//) return ""
  split(target, part, "/")
  if (part[1] ~ /^(platform|engine|dos|win|tools)$/) return part[1]
  return ""
}
function module_of(path,   name) {
  name = path
  sub(/^.*\//, "", name)
  sub(/\.(h|cpp)$/, "", name)
  return name
}
# Depth-first search from module m; prints each cycle once it closes.
function visit(m,   i, n, next_m, k, cycle) {
  state[m] = 1
  stack[++depth] = m
  n = out_count[m]
  for (i = 1; i <= n; ++i) {
    next_m = out[m, i]
    if (state[next_m] == 1) {
      cycle = ""
      for (k = 1; k <= depth; ++k) {
        if (stack[k] == next_m) cycle = next_m
        else if (cycle != "") cycle = cycle " -> " stack[k]
      }
      print "engine modules in a cycle: " cycle " -> " next_m
      ++failures
    } else if (state[next_m] == 0) {
      visit(next_m)
    }
  }
  --depth
  state[m] = 2
}
BEGIN {
  may["platform"] = " platform "
  may["engine"] = " engine platform "
  may["dos/graphics"] = " dos/graphics sdl "
  may["dos"] = " dos dos/graphics engine "
  may["win"] = " win engine "
  may["tools"] = " tools engine platform "
  failures = 0
}
/^[ \t]*#[ \t]*include[ \t]*[<"]/ {
  target = $0
  sub(/^[ \t]*#[ \t]*include[ \t]*[<"]/, "", target)
  sub(/[>"].*$/, "", target)
  from = layer_of_file(FILENAME)
  to = layer_of_include(target)
  if (to != "" && index(may[from], " " to " ") == 0) {
    why = ""
    if ((from == "dos" || from == "win") && to == "platform")
      why = " (a front end reaches season files through the engine)"
    print FILENAME ":" FNR ": " from "/ includes " target why
    ++failures
  }
  if (from == "engine" && to == "engine") {
    a = module_of(FILENAME)
    b = module_of(target)
    if (a != b && !((a, b) in edge)) {
      edge[a, b] = 1
      out[a, ++out_count[a]] = b
      modules[a] = 1
      modules[b] = 1
    }
  }
}
END {
  for (m in modules) {
    if (state[m] == 0) visit(m)
  }
  if (failures > 0) {
    print "check-layers.sh: " failures " breach(es) of the include rule above" > "/dev/stderr"
    exit 1
  }
  print "check-layers.sh: every layer includes only what is below it"
}
' $files
