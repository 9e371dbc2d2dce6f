#!/usr/bin/env bash
# Installs what is missing, builds, and starts the calculator window. The
# catalogue DVI.Tex and the export diz0.PAS live in the directory you run it from.
source "$(dirname "$0")/scripts/common.sh"
ensure_packages "${BASE_PACKAGES[@]}"
configure_and_build "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
exec "$ROOT/build/diz"
