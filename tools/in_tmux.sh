#!/bin/sh
# Usage: tools/in_tmux.sh [-t seconds] command [argument...]
# Runs the command inside a detached tmux session of 80 x 25 on a tmux server
# of its own: a pseudo-terminal, which the Win32 console under Wine needs. The
# command's standard input is the terminal; its standard output and error are
# collected and printed here afterwards. Exits with the command's exit code,
# 124 when it ran out of time (default 120 s), 125 when tmux failed.
set -eu
limit=120
if [ "${1:-}" = "-t" ]; then
  limit=$2
  shift 2
fi
[ $# -gt 0 ] || { echo "usage: $0 [-t seconds] command [argument...]" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/in_tmux.XXXXXX")
socket="in_tmux_$$_$(basename "$work")"
finish() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$socket"
  rm -rf "$work"
}
trap finish EXIT
trap 'exit 130' INT TERM HUP

# quote prints its argument quoted for the shell inside tmux.
quote() { printf "'%s'" "$(printf '%s' "$1" | sed "s/'/'\\\\''/g")"; }
command=""
for arg in "$@"; do command="$command $(quote "$arg")"; done

unset TMUX
tmux -L "$socket" -f /dev/null new-session -d -s run -x 80 -y 25 \
  "timeout --foreground $limit $command >$(quote "$work/out") 2>&1; echo \$? >$(quote "$work/rc.tmp"); mv $(quote "$work/rc.tmp") $(quote "$work/rc")" \
  || exit 125

# The session ends by itself; the bound is a guard against a stuck tmux.
waited=0
while [ ! -f "$work/rc" ] && [ "$waited" -lt $((limit * 10 + 300)) ]; do
  sleep 0.1
  waited=$((waited + 1))
done
cat "$work/out" 2>/dev/null || true
[ -f "$work/rc" ] || { echo "in_tmux.sh: no exit code from the session" >&2; exit 124; }
exit "$(cat "$work/rc")"
