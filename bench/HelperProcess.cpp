/*
 * Starts a helper program, waits until its output shows it is ready, and ends it again. Output is
 * gathered in m_output while start waits, and listeningPort later searches that same text, so it
 * is of use only after start. The destructor stops a process still running.
 */
#include "HelperProcess.h"

#include <QElapsedTimer>
#include <QRegularExpression>

#include <cstdio>

HelperProcess::~HelperProcess()
{
    stop();
}

bool HelperProcess::start(const QString &program, const QStringList &args, const QString &ready,
                          int timeoutMs)
{
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(program, args);
    QElapsedTimer clock;
    clock.start();
    // The whole output so far is searched, so a ready text that arrives in two pieces is still
    // found.
    while (!m_output.contains(ready.toUtf8())) {
        const int left = timeoutMs - int(clock.elapsed());
        if (left <= 0 || m_process.state() == QProcess::NotRunning
            || !m_process.waitForReadyRead(left)) {
            m_output += m_process.readAll();
            // A program may print the ready text and exit at once; what it left in the pipe still
            // counts.
            if (m_output.contains(ready.toUtf8()))
                return true;
            std::fprintf(stderr, "%s did not start:\n%s\n", qPrintable(program),
                         m_output.constData());
            return false;
        }
        m_output += m_process.readAll();
    }
    return true;
}

quint16 HelperProcess::listeningPort() const
{
    static const QRegularExpression listening(QStringLiteral("listening on [^ ]*:(\\d+)"));
    const QRegularExpressionMatch m = listening.match(QString::fromUtf8(m_output));
    return m.hasMatch() ? quint16(m.captured(1).toUInt()) : 0;
}

void HelperProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    // Asked politely first, then killed, with up to three seconds for each.
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}
