/*
 * Runs the message server and the simulator as child processes and waits for the line each prints
 * when it is ready. startServer has to succeed before startSim, which connects to the port read
 * from the server's output. Each start is preceded by endWithTest, and stop kills both processes.
 */
#include "BeamlineProcesses.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

QString BeamlineProcesses::keyDir()
{
    return QStringLiteral(ORVIDIAN_SOURCE_DIR "/config/keys");
}

bool BeamlineProcesses::startServer()
{
    endWithTest(m_server);
    // Port 0 lets the system pick a free port; the server's first line then tells which.
    m_server.start(VARLO_SERVER_PATH, {"--port", "0", "--keys", keyDir()});
    if (!QTest::qWaitFor([this] { return m_server.canReadLine(); }, 10000))
        return false;
    const QRegularExpressionMatch m = QRegularExpression("^listening on 127\\.0\\.0\\.1:(\\d+)\n")
                                          .match(QString::fromUtf8(m_server.readLine()));
    m_port = quint16(m.captured(1).toUInt());
    return m.hasMatch();
}

bool BeamlineProcesses::startSim(const QString &transcriptPath, const QStringList &extra)
{
    return startSimOn(m_port, transcriptPath, extra);
}

bool BeamlineProcesses::startSimOn(quint16 port, const QString &transcriptPath,
                                   const QStringList &extra)
{
    endWithTest(m_sim);
    m_sim.setProcessChannelMode(QProcess::MergedChannels);
    m_simOutput.clear();
    m_sim.start(BEAMLINE_SIM_PATH,
                QStringList({"--port", QString::number(port), "--keys", keyDir(), "--transcript",
                             transcriptPath})
                    + extra);
    return QTest::qWaitFor([this] { return simOutput().contains("beamline ready\n"); }, 10000);
}

QString BeamlineProcesses::simOutput()
{
    // readAll empties the process buffer, so the text is gathered here and repeated calls still
    // see "beamline ready".
    m_simOutput += QString::fromUtf8(m_sim.readAll());
    return m_simOutput;
}

void BeamlineProcesses::stop()
{
    for (QProcess *p : {&m_sim, &m_server}) {
        p->kill();
        // Waiting after the kill keeps a QProcess from being destroyed while its program runs.
        p->waitForFinished();
    }
}

QStringList BeamlineProcesses::transcript(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}
