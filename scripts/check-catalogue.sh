#!/bin/sh
# Checks that the Japanese catalogue is in step with the sources: lupdate is
# run over the program's sources into a temporary copy of the catalogue, and
# the check fails, naming the messages, when
#   - the sources hold a message that the catalogue lacks,
#   - a message of the catalogue has no finished Japanese text, unless it is
#     one of the texts that stay English in both languages (list below),
#   - a text that stays English carries a translation.
# Messages that the catalogue holds but the sources no longer use are only
# listed. The catalogue itself is not changed.
#
# Usage: scripts/check-catalogue.sh [lupdate]
set -e
cd "$(dirname "$0")/.."
# sort and comm must agree on one byte order.
LC_ALL=C
export LC_ALL

LUPDATE=${1:-${LUPDATE:-}}
if [ -z "$LUPDATE" ]; then
    LUPDATE=$(command -v lupdate || true)
    [ -n "$LUPDATE" ] || LUPDATE=/usr/lib/qt6/bin/lupdate
fi
CATALOGUE=resources/Orvidian_ja_JP.ts
# The directories of the program's library and its forms (CMakeLists.txt).
SOURCES="app net xray schedule widgets client lines exec ui main forms"

# Texts that stay English in both languages, one "Context: source" a line;
# "\n" stands for a line break. The command line's texts are printed before
# any translation is installed, and scripts read the run's summary line.
ENGLISH=$(
    cat <<'EOF'
Body: Orvidian
ScheduleList: Orvidian / Cut Buffer
Body: -
ConnectStat: Disconnected
ConnectStat: Connect
ConnectStat: Connecting
ConnectStat: Connected
ConnectStat: Disconnect
Exec: Gas Mode Should be for %1.\nSupport Mode Changer if any action is needed.\nThen Click Ok.
Exec: Gas Mode Should Change\nfrom Mode %1\nto Mode %2.\nSupport Mode Changer if any action is needed.\nThen Click Ok.
Exec: Gas Mode Should be for %1.\nDo any action for that.\nThen Click Ok.
Exec: Gas Mode Should Change\nfrom Mode %1\nto Mode %2.\nDo any action for that.\nThen Click Ok.
LayoutFrame: Frame
OneBlock: One Block
Prompt: Prompt Msg.
Prompt: OK
Prompter: Prompter
ScheduleEdit: Copy
ScheduleEdit: Cut
ScheduleEdit: E.
ScheduleEdit: W.
ScheduleEdit: S001
ScheduleEdit: Cu
ScheduleEdit: Cu-0001.dat
ScheduleEdit: Cu Reference
ScheduleEdit: MyBlock.prm
ScheduleEdit: 1,1,1,1
ScheduleEdit: Schedule %1: Target (%2) Edge Name is Unknown (%3). Guess %4.
ScheduleEdit: Schedule %1 Erro: %2
ScheduleEdit: Schedule %1 Warn: %2
Varlo: Varlo Settings
Varlo: Port
Varlo: Varlo:
Varlo: Dunvalore
Varlo: Dunvalore.key
Varlo: localhost
Varlo: 6057
Varlo: Connect
Varlo: Disconnected
AutoRun: -autostart-timeout takes whole seconds from 0 to %1, not "%2".
AutoRun: -autostart-timeout takes whole seconds from 0 to %1; none was given.
AutoRun: -log takes the path of the log file; none was given.
AutoRun: Usage: orvidian [options]\n  -c FILE, -config FILE   configuration file (default: the first that stands of\n                          config.cfg in the working directory,\n                          $XDG_CONFIG_HOME/orvidian/orvidian.cfg, ~/.config when\n                          unset, and /etc/orvidian/orvidian.cfg)\n  -e                      English interface\n  -root DIR               root directory of the schedule files\n  -schedule FILE          load this schedule at start-up (as Load with Clear on Load)\n  -autostart              press Start once the message server, the measurement\n                          program and the mode changers that manage all are ready\n  -autostart-timeout S    wait at most S seconds for that, 0 to 86400 (default 60;\n                          0 gives up unless they are ready at the first check)\n  -restore                restore the schedule saved automatically by a last\n                          session that did not end (killed, a crash) without asking\n                          (with -autostart it is restored only when this is given;\n                          the run then resumes This(here))\n  -log FILE               append every log line to FILE with its time and level,\n                          a new file each day (run.log is written as\n                          run-2026-12-31.log)\n  -exit-when-done         end the program when the run finishes, with one summary\n                          line on standard output and the exit status:\n                            0  every checked line measured\n                            1  ended early by a fault (a program or the server went\n                               away, an error stopped the run)\n                            2  not started (autostart timed out, start checks failed,\n                               schedule unreadable, bad command line)\n                            3  reached its end, but some lines were not measured\n                               (start or holder errors skipped; nothing to measure)\n                            4  stopped by the operator\n  -v, -version            print the version\n  -h, -help, --help       show this text\n
RunSummary:  (%1)
RunSummary: %1: %2 of %3 lines measured
RunSummary: ; %1 lines not begun
RunSummary: ; 1 line not begun
RunSummary: ; line %1 %2
RunSummary: ; nothing to measure
RunSummary: run ended
RunSummary: run ended by a fault
RunSummary: run not started
RunSummary: run stopped by the operator
EOF
)

if ! [ -x "$LUPDATE" ] && ! command -v "$LUPDATE" >/dev/null 2>&1; then
    echo "check-catalogue: lupdate not found ($LUPDATE)" >&2
    exit 1
fi

TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
cp "$CATALOGUE" "$TMP/catalogue.ts"
# No guessing of translations from similar texts: a new message must arrive
# empty so that it is seen.
if ! "$LUPDATE" -silent -locations none -extensions h,cpp,ui \
    -disable-heuristic sametext -disable-heuristic similartext -disable-heuristic number \
    $SOURCES -ts "$TMP/catalogue.ts" >"$TMP/lupdate.log" 2>&1; then
    cat "$TMP/lupdate.log" >&2
    echo "check-catalogue: lupdate failed" >&2
    exit 1
fi
# lupdate reports what it cannot parse but still succeeds.
[ -s "$TMP/lupdate.log" ] && cat "$TMP/lupdate.log" >&2

# One line per message: state, a tab, "Context: source" (" [comment]" when the
# message has a disambiguation). The state is "finished", "unfinished",
# "unfinished-text" (a translation not marked finished), "vanished" or
# "obsolete".
messages() {
    awk '
        function unescape(s) {
            gsub(/&lt;/, "<", s); gsub(/&gt;/, ">", s); gsub(/&quot;/, "\"", s)
            gsub(/&apos;/, "\047", s); gsub(/&amp;/, "\\&", s)
            return s
        }
        # Text of element tag starting on the current line, continuation
        # lines joined with "\n".
        function element(tag,    opening, closing, text, rest) {
            opening = "<" tag ">"; closing = "</" tag ">"
            rest = substr($0, index($0, opening) + length(opening))
            while (index(rest, closing) == 0) {
                text = text rest "\\n"
                if ((getline rest) <= 0)
                    break
            }
            return unescape(text substr(rest, 1, index(rest, closing) - 1))
        }
        /<context>/ { context = ""; inMessage = 0 }
        /<name>/ && !inMessage { context = element("name") }
        /<message[ >]/ { inMessage = 1; source = ""; comment = ""; state = "finished" }
        inMessage && /<source>/ { source = element("source") }
        inMessage && /<comment>/ { comment = element("comment") }
        inMessage && /<translation/ {
            if ($0 ~ /type="vanished"/) state = "vanished"
            else if ($0 ~ /type="obsolete"/) state = "obsolete"
            else if ($0 ~ /type="unfinished"/)
                state = ($0 ~ /type="unfinished"><\/translation>/) ? "unfinished" : "unfinished-text"
        }
        /<\/message>/ {
            key = context ": " source
            if (comment != "") key = key " [" comment "]"
            print state "\t" key
            inMessage = 0
        }
    ' "$1"
}

messages "$CATALOGUE" | cut -f2 | sort -u >"$TMP/before"
messages "$TMP/catalogue.ts" >"$TMP/after"
printf '%s\n' "$ENGLISH" | sort -u >"$TMP/english"

# Live messages of the sources that the catalogue lacks.
grep -v -e '^vanished' -e '^obsolete' "$TMP/after" | cut -f2 | sort -u >"$TMP/live"
comm -13 "$TMP/before" "$TMP/live" >"$TMP/missing"
# Messages already in the catalogue, but without a finished Japanese text.
grep -e '^unfinished' "$TMP/after" | cut -f2 | sort -u | comm -23 - "$TMP/missing" \
    | comm -23 - "$TMP/english" >"$TMP/untranslated"
# Texts that stay English but carry a translation.
grep -e '^finished' -e '^unfinished-text' "$TMP/after" | cut -f2 | sort -u \
    | comm -12 - "$TMP/english" >"$TMP/translated"
grep -e '^vanished' -e '^obsolete' "$TMP/after" | cut -f2 | sort -u >"$TMP/unused"

failed=0
report() {
    if [ -s "$2" ]; then
        echo "$1"
        sed 's/^/    /' "$2"
        [ "$3" = fail ] && failed=1
    fi
    return 0
}
report "Messages of the sources that $CATALOGUE lacks (add them with their Japanese text):" \
    "$TMP/missing" fail
report "Messages of $CATALOGUE without a finished Japanese text:" "$TMP/untranslated" fail
report "Messages that stay English but carry a translation in $CATALOGUE:" "$TMP/translated" fail
report "Note: messages of $CATALOGUE that no source uses (kept):" "$TMP/unused" note

if [ "$failed" -ne 0 ]; then
    echo "check-catalogue: FAILED"
    exit 1
fi
echo "check-catalogue: the catalogue holds all $(wc -l <"$TMP/live") messages of the sources;" \
    "$(comm -12 "$TMP/live" "$TMP/english" | wc -l) of them stay English, the others are translated."
