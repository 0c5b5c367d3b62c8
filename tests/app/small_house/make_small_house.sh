#!/bin/sh
# Makes the small-house job's files (master workbook, settings file, room
# list and both templates) from the sources beside this script, with the
# sample-data generator.
#   make_small_house.sh GENERATOR OUTPUT-FOLDER
set -e
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$2"
"$1" "$here" "$2"
