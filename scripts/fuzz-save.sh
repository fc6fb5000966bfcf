#!/usr/bin/env bash
# Fuzzes the save-file reader for a bounded time (one case of scripts/fuzz.sh).
#   scripts/fuzz-save.sh [SECONDS]
exec "$(dirname "$0")/fuzz.sh" "${1:-60}" save
