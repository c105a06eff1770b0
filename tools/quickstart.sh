#!/usr/bin/env bash
# Installs what is missing from Debian's archive, builds, then either starts
# the program ("run") or runs every test ("test"). The tests run twice:
# the whole suite on the normal build, then the core's tests and a short run
# of every fuzz target on a build with ASan and UBSan (clang). Between them
# the core is also built on the portable platform layer.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BQ_BUILD_DIR:-$here/build}"
sanitized="${BQ_SAN_BUILD_DIR:-$here/build-san}"
portable="${BQ_PORTABLE_BUILD_DIR:-$here/build-portable}"
what="${1:-run}"

packages=(build-essential cmake ninja-build pkg-config qt6-base-dev libgl-dev
          libgtest-dev libgmock-dev libbenchmark-dev libxcb1-dev libxcb-xtest0-dev libxcb-keysyms1-dev
          fonts-ipafont qt6-translations-l10n xvfb xauth clang libclang-rt-dev
          desktop-file-utils appstream shared-mime-info libglib2.0-bin dpkg-dev xclip
          libpugixml-dev libcmark-dev pandoc)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

cmake -S "$here" -B "$build" -G Ninja
cmake --build "$build" -j"$(nproc)"

case "$what" in
    run)
        exec "$build/bquill" "${@:2}"
        ;;
    test)
        # X11 tests need a display; everything else runs offscreen.
        (cd "$build" && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j"$(nproc)")
        # The core and its tests on the platform layer other systems get, so
        # it cannot rot unseen. What that layer cannot do (file marks,
        # owners) its tests skip, asking platform::capabilities().
        cmake -S "$here" -B "$portable" -G Ninja -DBQ_BUILD_UI=OFF -DBQ_BUILD_BENCH=OFF -DBQ_PLATFORM=portable
        cmake --build "$portable" -j"$(nproc)"
        (cd "$portable" && ctest --output-on-failure -j"$(nproc)")
        # The core under the sanitizers: any report fails its test.
        CXX=clang++ cmake -S "$here" -B "$sanitized" -G Ninja -DBQ_BUILD_UI=OFF -DBQ_BUILD_BENCH=OFF -DBQ_BUILD_FUZZ=ON
        cmake --build "$sanitized" -j"$(nproc)"
        cd "$sanitized"
        export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
        exec ctest --output-on-failure -j"$(nproc)"
        ;;
    *)
        echo "usage: $0 [run|test]" >&2
        exit 2
        ;;
esac
