#!/usr/bin/env bash
# Installs the build into a throw-away DESTDIR and checks the installed
# program as a desktop sees it: the desktop entry, the software catalogue
# entry, the note file type, the icons, and the program itself started from
# another folder on a note file named on its command line.
#
#   check_install.sh prefix BUILD_DIR    the installed tree
#   check_install.sh deb BUILD_DIR       the Debian package cpack builds
set -euo pipefail

what="$1"
build="$(cd "$2" && pwd)"
id=org.branchquill.BranchQuill
work="$(mktemp -d "${TMPDIR:-/tmp}/bq-install.XXXXXX")"
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
check() { local what="$1"; shift; if "$@"; then echo "ok: $what"; else fail "$what"; fi; }
quietly() { "$@" >/dev/null 2>&1; }

# Starts the installed program offscreen with a home of its own; it says
# what its window shows once it waits for input, and ends without saving.
run_bquill() {
    local home="$1"; shift
    timeout 120 env -i PATH="$PATH" HOME="$home" QT_QPA_PLATFORM=offscreen BQ_REPORT_IDLE=document LANG=C.UTF-8 \
        "$@" 2>"$work/stderr.txt"
}

case "$what" in
prefix)
    dest="$work/dest"
    DESTDIR="$dest" cmake --install "$build" --prefix /usr >/dev/null
    usr="$dest/usr"
    share="$usr/share"

    check "desktop entry is valid" desktop-file-validate "$share/applications/$id.desktop"
    check "catalogue entry is valid" appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml"
    # One document per window: the desktop starts one program for each file
    # (%f), where %F would hand one program a list it opens only the first of.
    check "desktop entry opens each file" grep -qx 'Exec=bquill %f' "$share/applications/$id.desktop"
    for size in 16 32 48 64 128 256; do
        check "icon ${size}x$size" test -s "$share/icons/hicolor/${size}x$size/apps/$id.png"
    done
    check "scalable icon" test -s "$share/icons/hicolor/scalable/apps/$id.svg"
    for f in outline.dat icon.ini key.ini icon.dat; do
        check "shipped default $f" test -s "$share/branchquill/opt/default/$f"
    done

    # The note file type: a file is one by its name or by its first line,
    # and the desktop hands it to the program.
    # (Both say the folder is not where the desktop looks: it is not meant to be.)
    check "file type database builds" quietly update-mime-database "$share/mime"
    check "desktop database builds" quietly update-desktop-database "$share/applications"
    mkdir -p "$work/elsewhere/ノート" "$work/xdg-config" "$work/xdg-data"
    (cd "$work/elsewhere" && "$usr/bin/bqtool" --help >/dev/null) || fail "bqtool starts from another folder"
    printf '.First\r\nfirst text\r\n..Child\r\n.二つ目\r\nsecond text\r\n' | iconv -f UTF-8 -t CP932 >"$work/layered.txt"
    (cd "$work/elsewhere" && "$usr/bin/bqtool" import-layered "$work/layered.txt" "ノート/お試し.bqn" >/dev/null) ||
        fail "bqtool writes a note file"
    cp "$work/elsewhere/ノート/お試し.bqn" "$work/elsewhere/no-extension"
    if command -v gio >/dev/null; then
        gio_env=(env -i PATH="$usr/bin:$PATH" HOME="$work/gio-home" XDG_CONFIG_HOME="$work/xdg-config"
                 XDG_DATA_HOME="$work/xdg-data" XDG_DATA_DIRS="$share:/usr/share")
        for f in "ノート/お試し.bqn" no-extension; do
            type="$("${gio_env[@]}" gio info -a standard::content-type "$work/elsewhere/$f" |
                    sed -n 's/^ *standard::content-type: //p')"
            check "$f is a note file ($type)" test "$type" = application/x-branchquill
        done
        handler="$("${gio_env[@]}" gio mime application/x-branchquill 2>&1 || true)"
        check "note files open in the program" grep -q "^Default application.*: $id.desktop$" <<<"$handler"
    else
        fail "gio (libglib2.0-bin) is needed to check the file type"
    fi

    # Started from another folder on a relative path: the file opens,
    # settings go to the XDG config folder, temporary files to the runtime
    # folder, private; nothing is written beside the program.
    user="$(id -un)"
    mkdir -m 0700 "$work/run"
    said="$(cd "$work/elsewhere" && run_bquill "$work/home" XDG_CONFIG_HOME="$work/config" \
            XDG_RUNTIME_DIR="$work/run" "$usr/bin/bquill" "ノート/お試し.bqn")" || fail "bquill ended badly: $(cat "$work/stderr.txt")"
    echo "$said" | sed 's/^/  bquill: /'
    check "the note file opened" grep -qx 'caption: 　BranchQuill - お試し.bqn / .*' <<<"$said"
    check "with its memos" grep -qx 'memos: 3' <<<"$said"
    check "settings in XDG_CONFIG_HOME" test -s "$work/config/branchquill/opt/$user/outline.dat"
    check "key bindings seeded" cmp -s "$share/branchquill/opt/default/key.ini" "$work/config/branchquill/opt/$user/key.ini"
    check "private temporary folder" test "$(stat -c %a "$work/run/branchquill")" = 700
    check "nothing beside the program" test "$(ls "$usr/bin")" = "$(printf 'bqtool\nbquill')"

    # No XDG variables: ~/.config and ~/.cache. A file that is no note file
    # opens nothing and is not fatal.
    said="$(cd "$work/elsewhere" && run_bquill "$work/home2" "$usr/bin/bquill" "$work/layered.txt")" ||
        fail "bquill ended badly on a text file: $(cat "$work/stderr.txt")"
    echo "$said" | sed 's/^/  bquill: /'
    check "a text file opens nothing" grep -qx 'memos: 0' <<<"$said"
    check "and the user is told why" grep -qx 'message: BranchQuill形式ではありません' <<<"$said"
    check "settings in ~/.config" test -s "$work/home2/.config/branchquill/opt/$user/outline.dat"
    check "temporary folder in ~/.cache" test "$(stat -c %a "$work/home2/.cache/branchquill")" = 700
    ;;
deb)
    (cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.txt" 2>&1) ||
        { cat "$work/cpack.txt"; fail "cpack -G DEB"; }
    deb="$(ls "$work"/pkg/branchquill_*.deb 2>/dev/null | head -n 1)"
    check "a package was built" test -n "$deb"
    if [ -n "$deb" ]; then
        depends="$(dpkg-deb -f "$deb" Depends)"
        echo "  Depends: $depends"
        for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6; do
            check "depends on $lib" grep -q "\b$lib\b" <<<"$depends"
        done
        check "section" test "$(dpkg-deb -f "$deb" Section)" = editors
        check "maintainer" test -n "$(dpkg-deb -f "$deb" Maintainer)"
        files="$(dpkg-deb -c "$deb" | awk '{print $6}')"
        for f in ./usr/bin/bquill ./usr/bin/bqtool ./usr/share/branchquill/opt/default/icon.dat \
                 ./usr/share/applications/$id.desktop ./usr/share/metainfo/$id.metainfo.xml \
                 ./usr/share/mime/packages/$id.xml ./usr/share/icons/hicolor/48x48/apps/$id.png; do
            check "package holds $f" grep -qx "$f" <<<"$files"
        done
        check "everything under /usr" test -z "$(grep -v '^\./usr/\|^\./$' <<<"$files" || true)"
        check "no maintainer scripts" test -z "$(dpkg-deb -I "$deb" | grep -E ' (pre|post)(inst|rm)' || true)"
    fi
    ;;
*)
    echo "usage: $0 prefix|deb BUILD_DIR" >&2
    exit 2
    ;;
esac

if ((failures)); then
    echo "$failures checks failed" >&2
    exit 1
fi
echo "all checks passed"
