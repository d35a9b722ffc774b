#!/bin/sh
# A notice command for Orvidian (NOTIFY_COMMAND): mails each event to the
# address given as the first argument (or ORVIDIAN_NOTIFY_MAIL), by sendmail
# when the machine has it. Without sendmail it says so on standard error and
# ends with status 0, so that the program does not report a failing command.
#
#   NOTIFY_COMMAND examples/notify-mail.sh beamline-staff@example.org
to=${1:-${ORVIDIAN_NOTIFY_MAIL:-}}
event=$(cat)
if [ -z "$to" ]; then
    echo "notify-mail.sh: name the address as the argument or in ORVIDIAN_NOTIFY_MAIL" >&2
    exit 2
fi
sendmail=$(command -v sendmail || true)
for candidate in /usr/sbin/sendmail /usr/lib/sendmail; do
    [ -n "$sendmail" ] && break
    [ -x "$candidate" ] && sendmail=$candidate
done
if [ -z "$sendmail" ]; then
    echo "notify-mail.sh: no sendmail here; not mailed: $ORVIDIAN_EVENT" >&2
    exit 0
fi
# The subject on one line, whatever the text holds.
subject=$(printf 'Orvidian %s%s: %s' "$ORVIDIAN_EVENT" \
    "${ORVIDIAN_LINE:+ (line $ORVIDIAN_LINE)}" "$ORVIDIAN_TEXT" | tr '\r\n' '  ' | cut -c1-200)
{
    printf 'To: %s\n' "$to"
    printf 'Subject: %s\n' "$subject"
    printf 'Content-Type: text/plain; charset=UTF-8\n\n'
    printf '%s\n\n%s\n' "$ORVIDIAN_TEXT" "$event"
} | "$sendmail" -i -- "$to"
