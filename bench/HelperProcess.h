#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// A program a benchmark needs running beside it (the message server, the
// simulated beamline, a relay of its own), started and always stopped.
class HelperProcess
{
public:
    HelperProcess() = default;
    HelperProcess(const HelperProcess &) = delete;
    HelperProcess &operator=(const HelperProcess &) = delete;
    ~HelperProcess();

    // Starts the program and waits until a line of its output contains ready.
    bool start(const QString &program, const QStringList &args, const QString &ready,
               int timeoutMs = 10000);
    // The port of a "listening on HOST:PORT" line; 0 when there was none.
    quint16 listeningPort() const;
    void stop();

private:
    QProcess m_process;
    QByteArray m_output;
};
