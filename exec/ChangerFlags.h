#pragma once

#include <QObject>
#include <QString>

// What the engine knows of one mode changer (optics or gas): whether it is
// there, the mode it reports as selected, and the two waits of a change:
// the operator's (modeChanging, "by human") and the changer's own report
// (modeChangerBusy). Every write is announced, so that a panel can show it.
class ChangerFlags : public QObject
{
    Q_OBJECT

public:
    explicit ChangerFlags(QObject *parent = nullptr);

    bool isReady() const { return m_ready; }
    bool modeSelected() const { return m_modeSelected; }
    int modeNumber() const { return m_modeNumber; }
    QString modeId() const { return m_modeId; }
    QString modeName() const { return m_modeName; }
    bool modeChanging() const { return m_modeChanging; }
    bool modeChangerBusy() const { return m_modeChangerBusy; }

public slots:
    // A changer that is gone can neither hold a mode nor finish a change that
    // the operator was assisting: both go with it.
    void setReady(bool f);
    // An empty number: no mode selected.
    void setModeSelected(const QString &modeNo, const QString &modeId = QString(),
                         const QString &modeName = QString());
    void setModeChanging(bool f);
    void setModeChangerBusy(bool f);

signals:
    void readyWritten(bool f);
    void modeSelectedWritten();
    void modeChangingWritten(bool f);
    void modeChangerBusyWritten(bool f);

private:
    bool m_ready = false;
    bool m_modeSelected = false;
    int m_modeNumber = -1;
    QString m_modeId;
    QString m_modeName;
    bool m_modeChanging = false;
    bool m_modeChangerBusy = false;
};
