#!/bin/sh
# Installs the Debian packages the build and the tests need: with apt-get when
# run as root, otherwise prints the command to run.
set -e
PACKAGES="cmake make g++ pkg-config libncurses-dev libgtest-dev libgmock-dev libbenchmark-dev
libvterm-dev libasound2-dev libcups2-dev cups cups-daemon cups-client cups-bsd dialog
clang libclang-rt-14-dev groff-base man-db
libcairo2-dev libpango1.0-dev libicu-dev fonts-dejavu-core fonts-noto-core fonts-noto-cjk glabels-data
cups-filters cups-ipp-utils printer-driver-dymo ghostscript poppler-utils
printer-driver-ptouch printer-driver-hpcups printer-driver-gutenprint qpdf
python3 python3-vobject
libcurl4-openssl-dev libxml2-dev radicale xandikos openssl abook"
# Extra packages a target asks for (make lint, make format).
PACKAGES="$PACKAGES $*"

missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" = 0 ]; then
  echo "Installing:$missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  # shellcheck disable=SC2086
  apt-get install -y -qq --no-install-recommends $missing
else
  echo "Missing Debian packages. Run:"
  echo "  sudo apt-get install -y$missing"
  exit 1
fi
