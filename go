#!/bin/sh
# The two commands that do everything on a fresh Debian 12 machine, even one
# with nothing but the base system (no make, no sudo):
#   sh go run    build and start the program
#   sh go test   build and run every test
# Each installs the Debian packages its step needs, make among them
# (tools/install-deps.sh: as root, else through sudo), then runs "make run" or
# "make test". Further arguments go to make, for example: sh go test JOBS=2
set -e
cd "$(dirname "$0")"
case "${1:-}" in
  run | test) step=$1; shift ;;
  *) echo "usage: sh go run|test [make settings...]" >&2; exit 2 ;;
esac
bash tools/install-deps.sh "$step"
exec make "$step" "$@"
