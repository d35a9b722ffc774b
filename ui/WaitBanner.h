#pragma once

#include <QDateTime>
#include <QFrame>

class QLabel;
class QPushButton;

// Above the schedule while the run waits for the operator: what it waits
// for and since when, in a colour that stands out, with a button that brings
// the prompt to the front. Hidden while nothing waits.
class WaitBanner : public QFrame
{
    Q_OBJECT

public:
    explicit WaitBanner(QWidget *parent = nullptr);

    // what: "gas change for line 4 (Zn K), sample D004"; since is kept from
    // the first call of a wait, so that a second prompt does not move it.
    void showWait(const QString &what, const QDateTime &now);
    void clearWait();
    QString text() const;
    QDateTime since() const { return m_since; }

signals:
    void showPromptAsked();

private:
    QLabel *m_text = nullptr;
    QPushButton *m_show = nullptr;
    QDateTime m_since;
};
