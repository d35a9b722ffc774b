#!/bin/sh
# A notice command for Orvidian (NOTIFY_COMMAND): appends each event, the
# JSON object the program writes on standard input, as one line to a file
# named by the first argument or by ORVIDIAN_NOTIFY_FILE.
#
#   NOTIFY_COMMAND examples/notify-file.sh /var/log/orvidian-events.jsonl
file=${1:-${ORVIDIAN_NOTIFY_FILE:-}}
if [ -z "$file" ]; then
    echo "notify-file.sh: name the file as the argument or in ORVIDIAN_NOTIFY_FILE" >&2
    exit 2
fi
# The program writes one line; a missing line end is added.
event=$(cat)
printf '%s\n' "$event" >> "$file"
