#!/bin/sh
# Installs what is missing, builds and starts Orvidian with the sample
# configuration. Extra arguments go to the program (for example -e).
set -e
cd "$(dirname "$0")/.."
./scripts/setup.sh
exec ./build/orvidian -c config/orvidian.cfg "$@"
