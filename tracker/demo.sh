#!/usr/bin/env bash
# The demo: tracker stand-in + HUD on a demo table. Filled in as the programs land.
set -euo pipefail
echo "The demo needs the HUD program and the tracker stand-in; they are not built yet." >&2
exit 1
