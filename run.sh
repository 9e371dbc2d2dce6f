#!/usr/bin/env bash
# Installs what is missing, builds, and starts the calculator window in this
# directory's working folder (where DVI.Tex and diz0.PAS are kept).
source "$(dirname "$0")/scripts/common.sh"
ensure_packages "${BASE_PACKAGES[@]}"
configure_and_build "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
exec "$ROOT/build/diz"
