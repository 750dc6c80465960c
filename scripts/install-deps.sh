#!/usr/bin/env bash
# Installs every Debian package Lorvane needs to build, run and test.
# Safe to run more than once.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libzint-dev libsqlite3-dev
  mdbtools-dev unixodbc-dev
  libminizip-dev libmagick++-dev
  # the .xlsx reader unpacks the archive's parts with zlib itself
  zlib1g-dev
  libcurl4-openssl-dev
  # Kerberos: whose tickets the account holds, and connections made without
  # them
  libkrb5-dev
  # every file is compiled with clang too (syntax and types only)
  clang-14
  # the running program: the SVG icon, TIFF, WebP and other pictures, fonts
  # (Liberation Sans draws Arial, the text items' font), and xdg-open for
  # help and web pages
  libqt6svg6 qt6-image-formats-plugins fonts-liberation fontconfig xdg-utils
  # the fonts the tests' labels and windows are drawn in: DejaVu Sans with
  # its oblique and condensed faces (the printed reference sheet's italic
  # text is drawn in them), and Nimbus Sans, the window font a machine
  # without DejaVu gets
  fonts-dejavu-core fonts-dejavu-extra fonts-urw-base35
  # tests and benchmarks: ODBC drivers with their registry tool and a
  # PostgreSQL server the tests start, barcodes read back, printed PDF pages
  # rendered, the installed launcher checked
  odbcinst libsqliteodbc postgresql odbc-postgresql
  # a MariaDB server the tests start, with its ODBC driver and its client
  # (whose export the imported rows are compared with)
  mariadb-server mariadb-client odbc-mariadb
  # a TLS server of the tests' own, with certificates the openssl command
  # makes
  libssl-dev openssl
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libzxing-dev poppler-utils
  desktop-file-utils appstream shared-mime-info
  # the script that makes damaged copies of Access databases for the fuzz test
  python3
  # the other readers damaged .xlsx copies are judged against (openpyxl,
  # and xlrd 1.2, which still reads .xlsx). The workbooks the copies are
  # made from are committed; the programs that wrote them
  # (tests/datasource/workbook/damaged-xlsx/make-seeds.sh: python3-xlsxwriter,
  # libexcel-writer-xlsx-perl, LibreOffice) are needed only to write them
  # again, and LibreOffice only for the import benchmark's
  # ImportLibreOfficeWorkbook when no file is named.
  python3-openpyxl python3-xlrd
  # the import benchmark timed beside sqlite3's own .import of the same file;
  # the SQLite database the ODBC tests read, written and read back by
  # sqlite3's own shell
  sqlite3 hyperfine
  # the print benchmarks' instruction count (bench/print/count-instructions.sh)
  # and the comparison of two builds' pages and images
  # (bench/print/compare-output.sh)
  valgrind imagemagick
  # the desktop the window tests run on: an X server of their own with a
  # window manager, reached with a cookie
  xvfb openbox xauth
  # answering the boxes of a program the tests start as a separate process;
  # the order in which the window manager stacks the windows (xprop)
  xdotool x11-utils
  # the X display is tried before the toolkit starts
  libxcb1-dev
  # packaging: cpack -G DEB works out the package's dependencies with
  # dpkg-shlibdeps, which needs `file`; the package is checked with lintian
  dpkg-dev file lintian
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || {
      echo "install-deps: installing ${missing[*]} needs root: run this script as root (su -c)," \
           "or install sudo and give yourself the right to use it" >&2
      exit 1
    }
    SUDO="sudo"
  fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
