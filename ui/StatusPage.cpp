/*
 * Builds the status page as a single HTML string from a style sheet, a script and translated
 * texts. html() puts the texts into the script as the constant T, and the markup holds empty
 * elements for the script to fill. In the browser, poll() fetches the status and the schedule
 * together and hands them to showStatus() and showSchedule(), which write values as textContent,
 * so text from the schedule or the log isn't read as markup. Element ids, class names and the keys
 * of T tie the parts together and must change together.
 */
#include "ui/StatusPage.h"

#include "exec/RunHistory.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The script picks classes from the data: the banner takes the state's key, or "fault" or
// "offline"; a link takes its connection word; a row takes its outcome with spaces turned into
// hyphens, so "start error" would match tr.start-error. Columns of class "wide" vanish at 600 px
// and below.
const char pageStyle[] = R"(
* { box-sizing: border-box; }
body { margin: 0; font-family: sans-serif; font-size: 15px; color: #222; background: #fafafa; }
#banner { padding: 14px 12px; font-size: 22px; font-weight: bold; color: #fff; background: #777; }
#banner.running { background: #2e7d4f; }
#banner.waiting, #banner.fault, #banner.offline { background: #c62828; }
#banner.stopped { background: #8d6e00; }
#banner.finished { background: #1f5f99; }
section { padding: 8px 12px; }
.bar { height: 14px; background: #ddd; border-radius: 7px; overflow: hidden; margin: 6px 0; }
#fill { height: 100%; width: 0; background: #2e7d4f; }
#wait { color: #c62828; font-weight: bold; }
#links span { display: inline-block; margin: 2px 8px 2px 0; }
.connected::before { content: "\25CF "; color: #2e7d4f; }
.connecting::before { content: "\25CF "; color: #e69500; }
.disconnected::before { content: "\25CF "; color: #c62828; }
h2 { font-size: 17px; margin: 12px 12px 4px; }
.scroll { overflow-x: auto; margin: 0 12px; }
table { border-collapse: collapse; width: 100%; font-size: 13px; }
th, td { border-bottom: 1px solid #ccc; padding: 4px 6px; text-align: left; white-space: nowrap; }
tr.running { background: rgb(211, 255, 241); }
tr.measured { background: rgb(176, 192, 192); }
tr.start-error, tr.program-gone { background: rgb(255, 192, 192); }
tr.holder-error { background: rgb(255, 216, 160); }
tr.stopped { background: rgb(216, 216, 255); }
#log { list-style: none; margin: 0 12px 16px; padding: 0; font-family: monospace; font-size: 12px; }
#log li { padding: 2px 0; border-bottom: 1px solid #eee; word-break: break-word; }
#log .ERROR { color: #c62828; }
#log .WARN { color: #e65100; }
@media (max-width: 600px) { .wide { display: none; } }
)";

const char pageScript[] = R"(
const token = new URLSearchParams(location.search).get('token');
const options = token ? { headers: { 'Authorization': 'Bearer ' + token }, cache: 'no-store' }
                      : { cache: 'no-store' };
function get(path) {
  return fetch(path, options).then(r => { if (!r.ok) throw new Error(r.status); return r.json(); });
}
function put(id, text) { document.getElementById(id).textContent = text || ''; }
function fill(template, ...args) {
  return args.reduce((t, a, i) => t.split('%' + (i + 1)).join(a), template);
}
function clock(iso) {
  if (!iso) return '';
  return new Date(iso).toLocaleTimeString(T.locale, { hour: '2-digit', minute: '2-digit', hour12: false });
}
function duration(s) {
  const h = Math.floor(s / 3600), m = Math.floor(s % 3600 / 60);
  return h > 0 ? h + ' h ' + m + ' min' : m + ' min';
}
function showStatus(s) {
  const banner = document.getElementById('banner');
  const fault = s.state === 'stopped' && s.stoppedByFault;
  banner.className = fault ? 'fault' : s.state;
  banner.dataset.state = s.state;
  banner.textContent = fault ? T.fault : T[s.state];
  const line = s.line;
  put('line', line ? fill(T.line, s.lineNo, s.lineCount) + ' \u2014 ' + fill(T.sample, line.no,
      line.sample, line.element, line.edge) : fill(T.lines, s.lineCount));
  put('stage', line ? line.stage : '');
  document.getElementById('fill').style.width =
      (line && line.fraction !== null ? Math.round(line.fraction * 100) : 0) + '%';
  put('finish', s.finish ? fill(T.finish, clock(s.finish), duration(s.remainingSeconds)) : '');
  put('wait', s.waiting ? fill(T.waitingFor, s.waiting.step, clock(s.waiting.since)) : '');
  put('next', s.nextStep);
  const links = document.getElementById('links');
  links.replaceChildren(...['server', 'measurement', 'optics', 'gas'].map(k => {
    const e = document.createElement('span');
    e.className = s.connections[k];
    e.textContent = T[k] + ': ' + T[s.connections[k]];
    return e;
  }));
  const log = document.getElementById('log');
  log.replaceChildren(...s.log.slice().reverse().map(l => {
    const e = document.createElement('li');
    e.className = l.level;
    e.textContent = clock(l.time) + ' ' + l.text;
    return e;
  }));
}
function showSchedule(sc) {
  const rows = sc.lines.map(l => {
    const tr = document.createElement('tr');
    if (l.outcome) tr.className = l.outcome.replace(/ /g, '-');
    const cells = [l.no, l.exec ? '\u2713' : '', l.holder, l.sample, l.element, l.edge,
                   l.dataFile, l.expected, l.outcome ? T.outcomes[l.outcome] || l.outcome : ''];
    cells.forEach((c, i) => {
      const td = document.createElement('td');
      td.textContent = c;
      if (i === 1 || i === 2 || i === 6) td.className = 'wide';
      tr.appendChild(td);
    });
    return tr;
  });
  document.querySelector('#schedule tbody').replaceChildren(...rows);
}
function poll() {
  Promise.all([get('api/status'), get('api/schedule')])
    .then(([s, sc]) => { showStatus(s); showSchedule(sc); })
    .catch(() => {
      const banner = document.getElementById('banner');
      banner.className = 'offline';
      banner.textContent = T.offline;
    });
}
poll();
setInterval(poll, 2000);
)";

// For translated text set into markup or an attribute. The style, the script and the finished
// heading cells go in without it, as it would turn their quotes and angle brackets into entities.
QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

} // namespace

// Holds texts and constants but no value of a run, so one result can serve many requests. The
// language is the one in force at the time of the call.
QByteArray StatusPage::html()
{
    // Keyed like the schedule's "outcome". "running" is added by hand because it isn't among the
    // engine's outcomes listed below; for a key with no text the script shows the key itself.
    QJsonObject outcomes {{QStringLiteral("running"), tr("running")}};
    for (Exec::LineOutcome o :
         {Exec::Measured, Exec::StartFailed, Exec::HolderFailed, Exec::Stopped, Exec::Failed})
        outcomes.insert(RunHistory::outcomeKey(o), RunHistory::outcomeText(o));
    // The script looks some of these up by a key from the data, as in T[s.state], so those keys
    // must equal the words the API sends. The numbered markers are left for fill() in the browser.
    const QJsonObject texts {
        {QStringLiteral("locale"), tr("en", "the page's language code")},
        {QStringLiteral("idle"), tr("Idle")},
        {QStringLiteral("running"), tr("Running")},
        {QStringLiteral("waiting"), tr("Waiting for the operator")},
        {QStringLiteral("stopped"), tr("Stopped")},
        {QStringLiteral("fault"), tr("Stopped by a fault")},
        {QStringLiteral("finished"), tr("Finished")},
        {QStringLiteral("offline"), tr("No answer from Orvidian")},
        {QStringLiteral("line"), tr("Line %1 of %2")},
        {QStringLiteral("lines"), tr("%1 lines")},
        {QStringLiteral("sample"), tr("No. %1 %2 (%3 %4)")},
        {QStringLiteral("finish"), tr("Expected finish at %1 (%2 left)")},
        {QStringLiteral("waitingFor"), tr("Waiting for: %1 (since %2)")},
        {QStringLiteral("server"), tr("Message server")},
        {QStringLiteral("measurement"), tr("Measurement program")},
        {QStringLiteral("optics"), tr("Optics changer")},
        {QStringLiteral("gas"), tr("Gas changer")},
        {QStringLiteral("connected"), tr("connected")},
        {QStringLiteral("connecting"), tr("connecting")},
        {QStringLiteral("disconnected"), tr("disconnected")},
        {QStringLiteral("outcomes"), outcomes},
    };
    // Nothing in the texts may end the script early.
    const QString textJson = QString::fromUtf8(QJsonDocument(texts).toJson(QJsonDocument::Compact))
                                 .replace(QLatin1String("</"), QLatin1String("<\\/"));
    // Same order as the cells in showSchedule(), which are matched to these headings by position
    // alone.
    const QStringList headings {tr("No."),       tr("Exec"),     tr("Holder"),
                                tr("Sample"),    tr("Element"),  tr("Edge"),
                                tr("Data file"), tr("Expected"), tr("Outcome")};
    QString head;
    // Exec, Holder and Data file, at 1, 2 and 6, are marked as in the script; a different set
    // there would hide headings and cells unevenly on a narrow screen.
    for (int i = 0; i < headings.size(); i++)
        head += (i == 1 || i == 2 || i == 6 ? QStringLiteral("<th class=\"wide\">")
                                            : QStringLiteral("<th>"))
            + escaped(headings.at(i)) + QStringLiteral("</th>");
    // One arg() call with all nine values fills the markers in a single pass. Chained calls would
    // search the text already put in, and the script would land in the "%1" of "Line %1 of %2"
    // inside the JSON. The banner says "Idle" until the first poll ends.
    const QString page
        = QStringLiteral("<!DOCTYPE html>\n<html lang=\"%1\"><head><meta charset=\"utf-8\">"
                         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                         "<title>%2</title><style>%3</style></head><body>"
                         "<div id=\"banner\" class=\"idle\">%4</div>"
                         "<section><div id=\"line\"></div><div id=\"stage\"></div>"
                         "<div class=\"bar\"><div id=\"fill\"></div></div>"
                         "<div id=\"finish\"></div><div id=\"wait\"></div><div id=\"next\"></div>"
                         "<div id=\"links\"></div></section>"
                         "<h2>%5</h2><div class=\"scroll\"><table id=\"schedule\"><thead><tr>%6"
                         "</tr></thead><tbody></tbody></table></div>"
                         "<h2>%7</h2><ol id=\"log\"></ol>"
                         "<script>const T = %8;%9</script></body></html>\n")
              .arg(escaped(texts.value(QStringLiteral("locale")).toString()),
                   escaped(tr("Orvidian status")), QString::fromUtf8(pageStyle),
                   escaped(tr("Idle")), escaped(tr("Schedule")), head, escaped(tr("Log")), textJson,
                   QString::fromUtf8(pageScript));
    return page.toUtf8();
}
