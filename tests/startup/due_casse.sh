#!/usr/bin/env bash
# Usage: due_casse.sh BUILD_SRC_FOLDER
#
# docs/postgresql.md, "Using a PostgreSQL server", step by step, for a shop with two tills: on a
# server of this test's own that logs the tills' role in with a password (the shared test
# server is not touched), the role made with a password typed at the prompt, the line of
# pg_hba.conf, ~/.pgpass mode 0600 for the till user, the schema, two till folders made with
# "vendulini-dbtool demo" and the keys the README names, a register link per till, and one
# receipt sold on each through the stand-in menu with keys as a cashier types them. Then both
# receipts must be in the shared database, each register's file in its own link's journal.
# Everything started is ended and every folder removed, whatever the outcome.
set -euo pipefail
bin="$(cd "$1" && pwd)"
radice="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
pgbin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
[ -x "$pgbin/pg_ctl" ] || { echo "no PostgreSQL server installed"; exit 1; }

# The server's folder under /tmp itself (its user must reach the socket); the tills' under the
# run's own temporary folder.
srv="$(mktemp -d /tmp/vendulini-duecasse-srv.XXXXXX)"
casa="$(mktemp -d "${TMPDIR:-/tmp}/vendulini-duecasse.XXXXXX")"
pids=()
as_pg() { if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }
fine() {
  local p
  for p in "${pids[@]}"; do kill -KILL -- "-$p" 2>/dev/null || kill -KILL "$p" 2>/dev/null || true; done
  if [ -f "$srv/dati/postmaster.pid" ]; then as_pg "$pgbin/pg_ctl" -D "$srv/dati" -m immediate stop >/dev/null 2>&1 || true; fi
  if [ -n "${VENDULINI_TENERE:-}" ]; then echo "kept $casa" >&2; else rm -rf "$casa"; fi
  rm -rf "$srv"
}
trap fine EXIT INT TERM
fallito() { echo "FAILED: $*" >&2; exit 1; }

# --- The server: password login for the tills' role, as a Debian server's pg_hba.conf has it.
if [ "$(id -u)" -eq 0 ]; then chown postgres "$srv"; fi
chmod 755 "$srv"
as_pg "$pgbin/initdb" -D "$srv/dati" -U postgres --auth=trust -E UTF8 --locale=C.UTF-8 >/dev/null
cat >>"$srv/dati/postgresql.conf" <<EOF
listen_addresses = ''
unix_socket_directories = '$srv'
fsync = off
synchronous_commit = off
full_page_writes = off
password_encryption = scram-sha-256
EOF
# The administrator comes in by the local socket; the tills' line is the README's for a till on
# the server itself (no TCP here).
cat >"$srv/dati/pg_hba.conf" <<EOF
local   negozio,comune   cassa      scram-sha-256
local   all              postgres   trust
EOF
as_pg "$pgbin/pg_ctl" -D "$srv/dati" -l "$srv/log" -w -t 60 start >/dev/null
server="$srv"
admin=(-h "$server" -U postgres)

# --- Step 1: the role with a password typed at the prompt (twice), and the two databases.
password='Sc0ntrin1-di-prova'
printf '%s\n%s\n' "$password" "$password" | as_pg "$pgbin/createuser" "${admin[@]}" --pwprompt cassa
as_pg "$pgbin/createdb" "${admin[@]}" -O cassa negozio
as_pg "$pgbin/createdb" "${admin[@]}" -O cassa comune
# The schema's citext needs the extension available to its owner: trusted since PostgreSQL 13.

# --- Step 3: the till user's ~/.pgpass, mode 0600 (HOME of the test's own).
export HOME="$casa/home"
mkdir -p "$HOME"
printf '%s:5432:*:cassa:%s\n' "$server" "$password" >"$HOME/.pgpass"
chmod 600 "$HOME/.pgpass"
unset PGPASSWORD PGPASSFILE PGHOST PGUSER PGDATABASE
connetti="host=$server;port=5432;user=cassa"
# Without the file the server refuses the till: the password does come from it.
mv "$HOME/.pgpass" "$HOME/pgpass.via"
if "$bin/vendulini-dbtool" prepara --pg "$connetti;dbname=negozio" ditta >/dev/null 2>&1; then
  fallito "the server let the role in without its password"
fi
mv "$HOME/pgpass.via" "$HOME/.pgpass"

# --- Step 4: the schema and the demo shop.
"$bin/vendulini-dbtool" prepara --pg "$connetti;dbname=negozio" ditta --demo >/dev/null
"$bin/vendulini-dbtool" prepara --pg "$connetti;dbname=comune" comune --demo >/dev/null

# --- Step 5: each till's folder, and the keys the README names.
chiave() { # file key value: the key's line (one in the file) gets the value
  grep -q "^$2=" "$1" || fallito "$1 has no key $2"
  sed -i "s|^$2=.*|$2=$3|" "$1"
}
for n in 1 2; do
  d="$casa/cassa$n"
  "$bin/vendulini-dbtool" demo "$d" >/dev/null
  rm "$d/ditta.db"
  chiave "$d/menu.ini" NomeDBQore negozio
  chiave "$d/menu.ini" ConnectDBQore "$connetti"
  chiave "$d/menu.ini" RegCassa.NumCasse 2
  chiave "$d/menu.ini" Utente "cassa$n"
  chiave "$d/menu.ini" Terminale "CASSA$n"
  chiave "$d/qorwin.ini" NomeDB comune
  chiave "$d/qorwin.ini" Connect "$connetti"
  chiave "$d/qorwin.ini" NumCassaLoc "$n"
  mkdir -p "$d/registratore/reg$n"
  ! grep -qi "$password" "$d/menu.ini" "$d/qorwin.ini" || fallito "a password in the ini files"
done

# --- Step 6: each till with its register link, then the menu; one receipt by keys each.
cat >"$casa/copione.txt" <<'EOF'
attendi frmVendulTest
campo txt 10
tasto F10
attendi frmVendulDett
campo txt 20
testo ACC0007
tasto Tab
campo txt 30
testo 2
tasto Tab
tasto F10
campo txt 20
tasto F10
attendi frmVendulPiede
campo txt 20
tasto Tab 2
campo OptFormaPag 0
tasto Spazio
tasto Tab 3
campo txt 50
testo 50
tasto Tab
leggi frmVendulPiede lab 10
tasto F10
attendi frmVendulTest
campo txt 10
tasto Backtab 2
campo comChiudi
tasto Invio
EOF
for n in 1 2; do
  d="$casa/cassa$n"
  cp "$casa/copione.txt" "$d/copione.txt"
  setsid "$bin/vendulini-registratore" --tab "$d/registratore" --giornale "$d/registratore/giornale" --quanti 1 \
    >"$d/registratore.out" 2>&1 &
  pids+=("$!")
  # The README's start; a machine without a printer lends the till the demo's.
  setsid env VENDULINI_TASTI="$d/copione.txt" QT_QPA_PLATFORM=offscreen bash "$radice/scripts/stampante-demo" "$d" \
    "$bin/vendulini-menu" --dati "$d" --socket "$d/menu.sock" --programma "$bin/vendulini" \
    >"$d/menu.out" 2>&1 &
  pids+=("$!")
done
# Both tills sell at once; each menu ends with its program (bounded: the script's own waits
# end a stuck program within minutes, and this wait is bounded too).
for i in 1 3; do
  pid="${pids[$i]}"
  for _ in $(seq 1 1800); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
  if kill -0 "$pid" 2>/dev/null; then fallito "till $(( (i + 1) / 2 )) did not end"; fi
  wait "$pid" || fallito "till $(( (i + 1) / 2 )): menu status $? ($(cat "$casa/cassa$(( (i + 1) / 2 ))/menu.out"))"
done
for n in 1 2; do
  d="$casa/cassa$n"
  esito="$(cat "$d/copione.txt.esito" 2>/dev/null || true)"
  [ "$esito" = $'lab(10)=17,80\nfatto' ] || fallito "till $n: $esito"
  # The link took the receipt's file from this till's register folder.
  for _ in $(seq 1 300); do [ -n "$(ls "$d/registratore/giornale" 2>/dev/null)" ] && break; sleep 0.1; done
  [ "$(ls "$d/registratore/giornale" | wc -l)" -eq 1 ] || fallito "till $n: no receipt in its register's journal"
  [ ! -e "$d/ditta.db" ] || fallito "till $n: a company database file made in its folder"
done

# --- Both receipts in the shared database, each under its own register.
conta() { as_pg psql -X -q -t -A "${admin[@]}" -d negozio -c "$1"; }
[ "$(conta 'SELECT COUNT(*) FROM MovMagTes')" = 2 ] || fallito "stock movements: $(conta 'SELECT COUNT(*) FROM MovMagTes')"
[ "$(conta 'SELECT COUNT(*) FROM VenduliniDett')" = 0 ] || fallito "work rows left"
[ "$(conta "SELECT SUM(Qta) FROM VenduliniRep")" = 4 ] || fallito "day's totals: $(conta 'SELECT SUM(Qta) FROM VenduliniRep')"
echo "two tills: one receipt each, on one server"
