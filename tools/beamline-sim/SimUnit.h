#pragma once

#include "net/AMsg.h"
#include "net/LineReader.h"

#include <QObject>
#include <QString>

class QFile;
class QTcpSocket;

// One simulated node on its own connection to the message server: logs in
// with its key file, answers commands through handleCommand, writes the
// transcript and can be told to drop its connection after some command.
class SimUnit : public QObject
{
    Q_OBJECT

public:
    SimUnit(const QString &name, double timeScale, QObject *parent = nullptr);

    const QString &name() const { return m_name; }
    void setTranscript(QFile *transcript) { m_transcript = transcript; }
    void setDropAfter(int n) { m_dropAfter = n; }
    void logIn(const QString &host, quint16 port, const QString &keyDir);

signals:
    void loggedIn(const QString &name);
    void gone(const QString &name, const QString &reason);

protected:
    virtual void handleCommand(const AMsg &cmd) = 0;

    void answer(const AMsg &cmd, const QString &text);
    void answerOk(const AMsg &cmd);
    // Events go to "System" under the node's own name, in the words the
    // client knows them by.
    void sendEvent(MsgId event, const QString &params = QString());
    // A time of the real beamline in seconds, as milliseconds of the run.
    int scaled(double seconds) const;
    int commandCount() const { return m_commands; }

private slots:
    void socketConnected();
    void readLines();
    void socketGone();
    void socketError();

private:
    enum State { WaitingForChallenge, WaitingForAcceptance, LoggedIn, Closing };

    void takeLine(const QString &line);
    void answerChallenge(const QString &line);
    void receive(const QString &line);
    void writeLine(const QString &line);
    void close(const QString &reason);
    // Drops the connection at once, unsent lines and all.
    void abort(const QString &reason);
    void record(const AMsg &cmd);

    QTcpSocket *m_socket;
    LineReader m_reader;
    QString m_name;
    QString m_keyDir;
    double m_timeScale;
    State m_state = WaitingForChallenge;
    QString m_closeReason;
    QFile *m_transcript = nullptr;
    int m_dropAfter = 0;
    int m_commands = 0;
    bool m_wasConnected = false;
};
