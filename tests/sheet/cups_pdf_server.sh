#!/usr/bin/env bash
# A private CUPS server with one PDF printer, for the test that prints as a user's print goes.
#   cups_pdf_server.sh start DIR   starts cupsd on a free loopback port with its files in DIR, adds
#                                  the queue SheetPDF (cups-pdf) and prints three lines:
#                                  CUPS_SERVER=127.0.0.1:PORT, PRINTER=SheetPDF, OUT=<folder of the PDFs>
#   cups_pdf_server.sh stop DIR    ends that cupsd
# DIR's parent must let the lp user pass: the filters run as lp and read the spool in DIR.
# Exits 77 (and says why on stderr) where it cannot run: no cupsd, no cups-pdf, not root.
set -euo pipefail
cmd="${1:-}"
dir="${2:-}"
[ -n "$cmd" ] && [ -n "$dir" ] || { echo "usage: $0 start|stop DIR" >&2; exit 2; }
skip() { echo "$*" >&2; exit 77; }

if [ "$cmd" = stop ]; then
  [ -f "$dir/cupsd.pid" ] && kill "$(cat "$dir/cupsd.pid")" 2>/dev/null || true
  exit 0
fi

command -v cupsd >/dev/null || skip "cupsd is not installed (Debian package cups)"
[ -x /usr/lib/cups/backend/cups-pdf ] || skip "the cups-pdf backend is not installed (printer-driver-cups-pdf)"
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
[ -f "$ppd" ] || skip "the cups-pdf PPD is missing"
# cupsd runs its backends as root only when started by root, and cups-pdf needs that.
[ "$(id -u)" = 0 ] || skip "a private cupsd with cups-pdf needs root"

mkdir -p "$dir"/{spool/tmp,cache,state,log,conf/ppd}
chmod 0755 "$dir" "$dir"/{cache,state,log,conf}
chown root:lp "$dir/spool" "$dir/spool/tmp" && chmod 0710 "$dir/spool" && chmod 01770 "$dir/spool/tmp"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')

cat >"$dir/conf/cupsd.conf" <<CONF
Listen 127.0.0.1:$port
LogLevel warn
WebInterface No
Browsing No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow from 127.0.0.1
</Location>
<Location /admin>
  Order allow,deny
  Allow from 127.0.0.1
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
cat >"$dir/conf/cups-files.conf" <<CONF
ServerRoot $dir/conf
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
SystemGroup root lpadmin
CONF

# In the foreground of its own session, so that its id is known and `stop` ends exactly this one.
setsid cupsd -f -c "$dir/conf/cupsd.conf" -s "$dir/conf/cups-files.conf" </dev/null >"$dir/log/cupsd.out" 2>&1 &
echo $! >"$dir/cupsd.pid"
export CUPS_SERVER="127.0.0.1:$port"
for _ in $(seq 50); do
  lpstat -r >/dev/null 2>&1 && break
  sleep 0.1
done
lpstat -r >/dev/null 2>&1 || { cat "$dir/log/error_log" >&2 2>/dev/null; skip "the private cupsd did not start"; }
lpadmin -p SheetPDF -E -v cups-pdf:/ -P "$ppd" || skip "lpadmin could not add the cups-pdf queue"
cupsenable SheetPDF 2>/dev/null || true
cupsaccept SheetPDF 2>/dev/null || true

# cups-pdf writes to the folder its own configuration names, per user; ${HOME} is the job's user's.
out=$(sed -n 's/^Out[[:space:]]\+//p' /etc/cups/cups-pdf.conf 2>/dev/null | tail -n 1)
[ -n "$out" ] || out='${HOME}/PDF'
home=$(getent passwd "$(id -un)" | cut -d: -f6)
out=$(printf '%s' "$out" | sed "s|\${HOME}|$home|")
echo "CUPS_SERVER=$CUPS_SERVER"
echo "PRINTER=SheetPDF"
echo "OUT=$out"
