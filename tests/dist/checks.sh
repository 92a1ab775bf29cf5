# SPDX-License-Identifier: MIT
# Checks shared by the install and package tests: the files under <root><prefix>. No pipe ends
# in a reader that stops early (grep -q): under pipefail the writer's SIGPIPE would count.
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# check_installed <root> <prefix> [<library folder under the prefix>]
check_installed() {
  local base=$1$2
  local bin=$base/bin/noctra
  local module=$base/${3:-lib}/noctra/wayland-host.so
  local man=$base/share/man/man1/noctra.1.gz
  local desktop=$base/share/applications/noctra.desktop
  local icon=$base/share/icons/hicolor/32x32/apps/noctra.png

  [ -x "$bin" ] || fail "no program at $bin"
  grep -q '\.symtab' <<<"$(readelf -S "$bin")" && fail "$bin is not stripped"
  # Without a display the program says so in one line and ends with 1.
  local out status=0
  out=$(env -u DISPLAY "$bin" 2>&1) || status=$?
  [ "$status" -eq 1 ] || fail "$bin without a display ended with $status"
  [ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "$bin without a display said: $out"
  # The Wayland host's module, in the program's own folder of the library folder: a module
  # (mode 0644, stripped) that shows the program its entry alone, and that the installed
  # program finds where WAYLAND_DISPLAY is set (no compositor answers in an empty runtime
  # folder, so it goes on to X11, and says there is no display).
  [ -f "$module" ] || fail "no Wayland host at $module"
  [ "$(stat -c %a "$module")" = 644 ] || fail "$module has mode $(stat -c %a "$module")"
  grep -q '\.symtab' <<<"$(readelf -S "$module")" && fail "$module is not stripped"
  local shown
  shown=$(readelf --dyn-syms -W "$module" | awk '$5 != "LOCAL" && $7 != "UND" && $7 != "Ndx" && NF >= 8 {print $8}')
  [ "$shown" = noctra_wayland_host ] || fail "$module shows: $shown"
  local runtime
  runtime=$(mktemp -d "${TMPDIR:-/tmp}/noctra-runtime-XXXXXX")
  status=0
  out=$(env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wayland-nobody "$bin" 2>&1) ||
    status=$?
  rmdir "$runtime"
  [ "$status" -eq 1 ] && [ "$out" = "noctra: DISPLAY is not set" ] ||
    fail "$bin with WAYLAND_DISPLAY set and no compositor ended with $status: $out"

  gzip -t "$man" || fail "$man is not gzip"
  local page
  page=$(zcat "$man")
  for want in '^\.TH NOCTRA 1' 'Minimize On Load' 'Activation Corner' 'Time To Wait' \
      '^\.B 221' '^\.B 222' '^\.B 223' '^\.B 224' 'Noctra\.INI' SIGTERM SIGINT SIGHUP \
      '^\.SH FILES' '^\.SH EXIT STATUS' '^\.SH SIGNALS'; do
    grep -q -- "$want" <<<"$page" || fail "the manual page lacks $want"
  done
  for want in '^\.TH NOCTRA 1 [0-9]{4}-[0-9]{2}-[0-9]{2} ' '^\.SH NAME' '^\.SH SYNOPSIS' \
      '^\.SH DESCRIPTION' '^\.SH KEYS' '^\.SH ENVIRONMENT' '^\.SH BUGS' '^\.SH AUTHORS' \
      '^\.SH COPYRIGHT' '^\.SH SEE ALSO' '^\.BR xset \(1\)' '^\.BR xautolock \(1\)' \
      'org\.freedesktop\.ScreenSaver' '^\.B xset s activate' '^\.B xset s reset' \
      'nearest' 'monitor'; do
    grep -Eq -- "$want" <<<"$page" || fail "the manual page lacks $want"
  done
  local warnings
  warnings=$(MANWIDTH=80 man --warnings -l "$man" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "the manual page does not format cleanly: $warnings"
  # mandoc's lint reads the page as Debian's checks do: no message at all, style included.
  command -v mandoc >/dev/null || fail "no mandoc (scripts/packages.txt, tests)"
  warnings=$(mandoc -Tlint "$man" 2>&1) || [ -n "$warnings" ] || fail "mandoc -Tlint failed on $man"
  [ -z "$warnings" ] || fail "mandoc -Tlint: $warnings"

  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" || fail "$desktop is not valid"
  fi
  grep -qx 'Exec=noctra' "$desktop" || fail "$desktop does not start noctra"
  grep -qx 'TryExec=noctra' "$desktop" || fail "$desktop is shown even without the program"
  grep -qx 'Icon=noctra' "$desktop" || fail "$desktop does not name the icon"

  # The icon: a 32 x 32 PNG with alpha (colour type 6), transparent around the monitor.
  [ "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
    fail "$icon is not a PNG"
  [ "$(od -An -tx1 -j16 -N10 "$icon" | tr -d ' \n')" = 00000020000000200806 ] ||
    fail "$icon is not 32 x 32 RGBA"
  if command -v convert >/dev/null; then
    local alpha
    alpha=$(convert "$icon" -format '%[fx:p{0,0}.a] %[fx:p{16,12}.a]' info:)
    [ "$alpha" = "0 1" ] || fail "$icon: corner and middle alpha are $alpha, not 0 1"
  fi
}
