#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// The development message server (on a free port) and the simulated
// beamline as child processes of a test; both are killed when the test ends,
// even when it crashes.
class BeamlineProcesses
{
public:
    ~BeamlineProcesses() { stop(); }

    bool startServer();
    // The simulator on the running server; extra: its fault options.
    bool startSim(const QString &transcriptPath, const QStringList &extra = {});
    // The same on a server of the test's own.
    bool startSimOn(quint16 port, const QString &transcriptPath, const QStringList &extra = {});
    void stop();
    // All the simulator has printed so far.
    QString simOutput();

    quint16 port() const { return m_port; }
    QProcess &server() { return m_server; }
    QProcess &sim() { return m_sim; }

    static QString keyDir();
    // The commands the simulator received, one "node sender command" each.
    static QStringList transcript(const QString &path);

private:
    QProcess m_server;
    QProcess m_sim;
    QString m_simOutput;
    quint16 m_port = 0;
};

// A helper program must not outlive a test run that crashed or was killed.
void endWithTest(QProcess &process);
