/*
 * Keeps the login state as a number and shows it on a label and a button. A click becomes a
 * request signal chosen by that state; the click itself changes nothing, so the owner must act on
 * the request and report the new state through setState.
 */
#include "client/ConnectStat.h"

#include <QAbstractButton>
#include <QLabel>

ConnectStat::ConnectStat(QObject *parent)
    : QObject(parent)
{
}

void ConnectStat::setWidgets(QLabel *label, QAbstractButton *button)
{
    m_label = label;
    m_button = button;
    if (m_button)
        connect(m_button, &QAbstractButton::clicked, this, &ConnectStat::connectBClicked);
}

void ConnectStat::setState(int s)
{
    struct Look
    {
        const char *label;
        const char *labelStyle;
        const char *button;
        const char *buttonStyle;
    };
    // Indexed by ConnState.
    static const Look looks[]
        = {{QT_TR_NOOP("Disconnected"), "background-color: rgb(176, 192, 192);",
            QT_TR_NOOP("Connect"), "background-color: rgb(96, 255, 181);"},
           {QT_TR_NOOP("Connecting"), "background-color: rgb(255, 243, 162);",
            QT_TR_NOOP("Connecting"), "background-color: rgb(240, 240, 240);"},
           {QT_TR_NOOP("Connected"), "background-color: rgb(211, 255, 241);",
            QT_TR_NOOP("Disconnect"), "background-color: rgb(255, 255, 128);"}};

    m_state = s;
    // A value outside 0 to 2 is stored but leaves the widgets as they were; used as an index, 3
    // would read past the table.
    if (s < Disconnected || s > Connected)
        return;
    const Look &look = looks[s];
    if (m_label) {
        m_label->setText(tr(look.label));
        m_label->setStyleSheet(QString::fromLatin1(look.labelStyle));
    }
    if (m_button) {
        m_button->setText(tr(look.button));
        m_button->setStyleSheet(QString::fromLatin1(look.buttonStyle));
    }
}

void ConnectStat::connectBClicked()
{
    // Connecting counts as something to give up, so a click then asks to disconnect.
    if (m_state != Disconnected)
        emit askDisconnect();
    else
        emit askConnect();
}
