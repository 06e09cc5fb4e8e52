#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the demo need.
# Idempotent: quiet and quick when everything is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config git python3 tzdata
  clang libclang-rt-dev lld
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
  libhdf5-dev hdf5-tools libhe5-hdfeos-dev libgctp-dev
  libhdf4-alt-dev libnetcdf-dev netcdf-bin
  libfreeimage-dev libfreetype-dev libfontconfig-dev fonts-dejavu-core fonts-dejavu fonts-liberation
  imagemagick python3-pil poppler-utils
  unixodbc unixodbc-dev odbc-postgresql libsqliteodbc sqlite3
  postgresql
  libcurl4-openssl-dev vsftpd openssl
  libproj-dev proj-bin
  gdal-bin libgdal-dev shapelib
  libsodium-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  python3-numpy python3-scipy python3-ephem python3-pyproj python3-gdal python3-h5py
  python3-hdf4 hdf4-tools python3-netcdf4
  python3-contourpy
  xvfb xauth xdotool x11-utils imagemagick openbox
  strace
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
