#pragma once

#include <QObject>

class QAbstractButton;
class QLabel;

// Login state of the message-server client, shown on its status label and
// connect button.
class ConnectStat : public QObject
{
    Q_OBJECT

public:
    enum ConnState { Disconnected = 0, Connecting = 1, Connected = 2 };

    explicit ConnectStat(QObject *parent = nullptr);

    void setWidgets(QLabel *label, QAbstractButton *button);
    void setState(int s);
    int state() const { return m_state; }

signals:
    void askConnect();
    void askDisconnect();

private slots:
    void connectBClicked();

private:
    QLabel *m_label = nullptr;
    QAbstractButton *m_button = nullptr;
    int m_state = Disconnected;
};
