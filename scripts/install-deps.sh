#!/usr/bin/env bash
# Installs the Debian packages the build and every test need (as root, with apt-get), and the
# test tools from npm. Safe to run again: packages already there are left as they are.
#   g++ cmake libgtest-dev libbenchmark-dev     the native build, the suite, the benchmarks
#   g++-mingw-w64-x86-64 g++-mingw-w64-i686     the Windows builds, 64-bit and 32-bit
#   wine wine64 wine32:i386                     running them (32-bit in its own prefix)
#   mingw-w64-tools libwine-dev                 widl and the IDL imports of the type library
#   xvfb xauth                                  a virtual display for the hosted control
#   jq                                          comparing the traces of the hosted control
#   chromium                                    the browser tests of the pictures and reports
#   clang libfuzzer-14-dev libclang-rt-14-dev   the fuzz targets
#   help2man                                    the man page
#   strace                                      the test that kills starts at many points
#   python3-jsonschema                          checking check's JSON report against its schema
#   dpkg-dev unzip                              the Debian package's dependencies, the Windows package's contents
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(g++ cmake make libgtest-dev libbenchmark-dev
          g++-mingw-w64-x86-64 g++-mingw-w64-i686 wine wine64 wine32:i386
          mingw-w64-tools libwine-dev xvfb xauth jq chromium
          clang libfuzzer-14-dev libclang-rt-14-dev help2man strace python3-jsonschema dpkg-dev unzip nodejs npm)

if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
  fi
  missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  # node and npm may come with the machine rather than from Debian.
  if command -v node >/dev/null && command -v npm >/dev/null; then
    missing=("${missing[@]/nodejs}"); missing=("${missing[@]/npm}")
  fi
  read -r -a missing <<<"${missing[*]}"
  if ((${#missing[@]})); then
    echo "installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
  fi
fi

# The browser driver of the browser tests (it uses the installed Chromium, downloads none).
if [ -f tests/browser/package.json ] && command -v npm >/dev/null; then
  (cd tests/browser && npm ci --no-audit --no-fund --silent)
fi
