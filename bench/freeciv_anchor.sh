#!/bin/sh
# The anchor of the whole-war benchmark: Debian's freeciv-server playing its
# all-computer autogame (six hard computer players, no person connected) for
# a number of turns, as an unprivileged user on the loopback interface,
# bounded in time and ended by its pid. Prints the milliseconds a turn took
# on average as "freeciv_ms_per_turn N": the time of a game of `turns`
# turns less that of a game of one turn (the start-up and the map), over
# the turns between.
#
#   bench/freeciv_anchor.sh [turns] [seconds]   (defaults 60 turns, 300 s)
set -eu
turns=${1:-60}
limit=${2:-300}
server=/usr/games/freeciv-server
[ -x "$server" ] || { echo "freeciv_anchor: no $server" >&2; exit 2; }
work=$(mktemp -d /tmp/freeciv_anchor.XXXXXX)
trap 'rm -rf "$work"' EXIT
# Plays a game of $1 turns; sets elapsed (ms) and played (turns seen).
play() {
cat > "$work/auto.serv" <<SERV
set aifill 6
set minplayers 0
hard
set timeout -1
set endturn $1
set autosaves ""
start
SERV
chmod 755 "$work"
chmod 644 "$work/auto.serv"
# A free port on the loopback interface, chosen at random.
port=$(( 20000 + $(od -An -N2 -tu2 /dev/urandom | tr -d ' ') % 20000 ))
run_as_nobody() {
  if [ "$(id -u)" = 0 ]; then
    setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$@"
  else
    "$@"
  fi
}
# The server reads its console from a pipe kept open until it ends: at the
# end of its input it would quit.
rm -f "$work/console"
mkfifo "$work/console"
chmod 666 "$work/console"
exec 3<>"$work/console"
begin=$(date +%s%N)
run_as_nobody env HOME="$work" "$server" -b 127.0.0.1 -p "$port" -d 3 -e -r "$work/auto.serv" -s "$work" \
  <"$work/console" >"$work/out.log" 2>&1 &
pid=$!
waited=0
while kill -0 "$pid" 2>/dev/null; do
  if [ "$waited" -ge $((limit * 10)) ]; then
    kill "$pid" 2>/dev/null || true
    sleep 1
    kill -9 "$pid" 2>/dev/null || true
    echo "freeciv_anchor: still running after ${limit}s, ended" >&2
    break
  fi
  sleep 0.1
  waited=$((waited + 1))
done
wait "$pid" 2>/dev/null || true
exec 3>&-
finish=$(date +%s%N)
elapsed=$(( (finish - begin) / 1000000 ))
played=$(grep -c "End/start-turn server/ai activities" "$work/out.log" || true)
}

play 1
one=$elapsed
play "$turns"
[ "$played" -gt 1 ] || { echo "freeciv_anchor: no turn played" >&2; tail -20 "$work/out.log" >&2; exit 1; }
echo "freeciv_turns $played"
echo "freeciv_ms_per_turn $(( (elapsed - one) / (played - 1) ))"
