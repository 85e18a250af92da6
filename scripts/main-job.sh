#!/bin/sh
# The main job: arrives with the DOS program (a demo season played through
# with the stand-in simulator).
set -eu
echo "The main job (a demo season in velmar) arrives with the DOS program."
