#!/bin/sh
# Runs a command beside a stand-in promotion server of its own, on free ports
# of the loopback address, so that a run never talks to another server that
# happens to listen on the usual ones. The game finds the server through the
# configuration file this writes into its data folder.
#
#   with_promo_server.sh HEARTLINE WORK COMMAND...
#
# WORK/promo holds the server's data and log (server.log), WORK/tls the
# certificate made for its HTTPS login; COMMAND's exit status is returned.
# HEARTLINE_PROMO_SERVER_OPTIONS, when set, are further options of the server
# (e.g. "--fault /app/apps2.php=500"), split at blanks.
set -eu
heartline=$1
work=$2
shift 2
mkdir -p "$work/promo" "$work/tls" "$work/data"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 \
  -addext subjectAltName=IP:127.0.0.1 \
  -keyout "$work/tls/promo.key" -out "$work/tls/promo.pem" 2>/dev/null
log="$work/promo/server.log"
"$heartline" promo-server --port 0 --tls-port 0 --data-dir "$work/promo" \
  --cert "$work/tls/promo.pem" --key "$work/tls/promo.key" ${HEARTLINE_PROMO_SERVER_OPTIONS:-} >"$log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true' EXIT
# The server names its ports on its first line once it listens.
line=
tries=0
while [ -z "$line" ]; do
  line=$(grep -m 1 '^promo-server: http://' "$log" || true)
  [ -n "$line" ] && break
  if ! kill -0 "$server" 2>/dev/null || [ "$tries" -ge 100 ]; then
    echo "with_promo_server: the promotion server did not start:" >&2
    cat "$log" >&2
    exit 1
  fi
  tries=$((tries + 1))
  sleep 0.1
done
port=${line#promo-server: http://127.0.0.1:}
port=${port%%,*}
tls_port=${line##*https://127.0.0.1:}
cat >"$work/data/heartline.conf" <<CONF
promotion.host = 127.0.0.1:$port
promotion.login_host = 127.0.0.1:$tls_port
promotion.ca_file = $work/tls/promo.pem
CONF
status=0
"$@" || status=$?
exit "$status"
