#!/usr/bin/env bash
# Installs what is missing, builds, and starts the editor.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/build-aux/install-deps.sh"
bash "$top/build-aux/build.sh"
exec "${BUILD_DIR:-$top/build}/bin/pdf-editor" "$@"
