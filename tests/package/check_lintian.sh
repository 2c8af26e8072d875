#!/usr/bin/env bash
# Debian's package checker on the package: no errors, and no warning that is not explained in
# the package's own lintian overrides (packaging/debian/lintian-overrides says why each is kept).
set -euo pipefail
deb="$1"
lintian --fail-on error,warning --display-info --show-overrides "$deb"
echo "lintian: no errors, no unexplained warnings"
