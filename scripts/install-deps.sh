#!/usr/bin/env bash
# Installs every Debian package Lorvane needs to build, run and test.
# Safe to run more than once.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libqt6svg6
  libzint-dev libsqlite3-dev sqlite3
  mdbtools-dev unixodbc-dev odbcinst libsqliteodbc
  postgresql odbc-postgresql
  libfreexl-dev libminizip-dev libmagick++-dev
  libcurl4-openssl-dev
  fonts-liberation fontconfig
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libzxing-dev poppler-utils
  xvfb xauth
  desktop-file-utils appstream shared-mime-info
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
