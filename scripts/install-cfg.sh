#!/usr/bin/env bash
# Prints the install.cfg that points the programs at a local reference service: its scripts, its update
# files and the key that checks the updater's signature.
#   scripts/install-cfg.sh <http port> <ftp port> <service data folder>
set -euo pipefail
cat <<CFG
[Install]
serviceBaseUrl=http://127.0.0.1:$1/
serviceWebPageUrl=http://127.0.0.1:$1/index.php?loc=5
updateVersionUrl=http://127.0.0.1:$1/update/version.dat
updateFtpAddress=127.0.0.1:$2
updatePublicKey=$(cat "$3/update-signing.pub")
CFG
