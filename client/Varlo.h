#pragma once

#include "net/AMsg.h"
#include "net/LineReader.h"
#include "ui_Varlo.h"

#include <QColor>
#include <QFrame>
#include <QList>
#include <QSet>
#include <QStringList>

class ConnectStat;
class QLabel;
class QTcpSocket;
class QTimer;

// Client of the Varlo message server: logs in with a key file, dispatches the
// received lines and sends commands, answers and events. It is also the
// one-line panel with the connection settings.
class Varlo : public QFrame, public Ui::Varlo
{
    Q_OBJECT

public:
    explicit Varlo(QWidget *parent = nullptr);
    ~Varlo() override;

    // The column headings of the panel, L01 to L06; a host hides them to show
    // the row of fields only.
    const QList<QLabel *> &headingLabels() const { return m_headings; }
    ConnectStat *connectStat() const { return m_connStat; }

    bool checkParamCount(const AMsg &aMsg, int n);
    int checkMaxParams(const AMsg &aMsg, int n);
    int checkMinParams(const AMsg &aMsg, int n);

signals:
    void varloIsReady();
    void varloIsNotReady();
    void anyAns(const AMsg &amsg);
    void anyEvent(const AMsg &amsg);
    void anyAsk(const AMsg &amsg);
    void anyMsg(const AMsg &amsg);
    void notice(const QString &msg, int timeout = 2000, bool warn = false);
    void log(const QString &msg, const QColor &c = Qt::black);
    void vlog(const QString &msg, const QColor &c = Qt::black);
    void sendingAnsToVarlo(const QString &ans);
    void sendingEventToVarlo(const QString &msg);
    void sendingAskToVarlo(const QString &msg);

public slots:
    void connectToVarlo();
    bool isConnected() const;
    void sendCmd(const QString &fromCh, const QString &to, const QString &cmd);
    void sendCmdV(const QString &fromCh, const QString &to, const QString &cmd, const QString &val);
    void sendAns(const AMsg &aMsg, const QString &ans);
    void sendOk(const AMsg &aMsg);
    void sendEvent(const QString &fromCh, const QString &event);
    void setBusy(bool f);
    // Hands every line written so far to the network before returning.
    void flush();
    bool busy() const { return m_busy; }
    void setLogSendingMsg(bool f) { m_logSendingMsg = f; }
    // After a connection or login failed, the first one too, or a connection
    // dropped that nobody asked to close: tries again after 1, 2, 4 ... up to
    // 30 s until it is in or the operator stops it. Each failure is logged
    // once in a series of tries.
    bool retrying() const { return m_retrying; }
    int retryDelay() const { return m_retryDelay; }

private slots:
    void connectedToVarlo();
    void disconnectedFromVarlo();
    void receive();
    void closeConnection();
    void newHost();
    void newPort();
    void socketError();
    void loginTimedOut();
    void retryNow();

private:
    QString nodeName() const;
    void setState(int s);
    void takeLine(const QString &line);
    void answerChallenge(const QString &line);
    void readKeyFile();
    bool isOkLine(const QString &line) const;
    void dispatch(const QString &line);
    void answerHelp(const AMsg &aMsg);
    QString sendLine(const QString &name, const QString &fromCh, const QString &to,
                     const QString &text);
    void answerParamCount(const AMsg &aMsg, int n);

    void attemptConnection();
    void dropSocket();
    void sayOnce(const QString &msg, const QColor &c = Qt::black);
    void startRetrying();
    void retryLater(const QString &why, const QColor &c = Qt::black);
    void stopRetrying();

    void readHistory(QString &lastHost, QString &lastPort) const;
    void appendHistory(const QString &record) const;

    QTcpSocket *m_socket = nullptr;
    LineReader m_reader;
    ConnectStat *m_connStat = nullptr;
    QList<QLabel *> m_headings;
    QStringList m_keys;
    bool m_attempting = false; // a connection attempt has not succeeded or failed yet
    bool m_closing = false; // the connection is closed on purpose: its end is no failure
    QTimer *m_loginTimer = nullptr;
    QTimer *m_retryTimer = nullptr;
    bool m_retrying = false;
    QSet<QString> m_told; // what this series of tries has logged
    int m_retryDelay = 0; // ms before the next try
    bool m_busy = false;
    bool m_logSendingMsg = false;
    QColor m_sendColor = QColor(0, 200, 120);
};
