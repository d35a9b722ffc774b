/*
 * Gives the main window its keyboard shortcuts, all set up once in the constructor. Window-wide
 * keys become QShortcut objects on the body and mostly click the matching button, so a disabled
 * button ignores its key too. Alt keys are set on the buttons themselves, and the tool tips are
 * then extended from the same sequences, so keys and tips agree.
 */
#include "ui/Shortcuts.h"

#include "ui/Body.h"
#include "ui/LogArea.h"

#include <QDockWidget>
#include <QShortcut>

Shortcuts::Shortcuts(Body *body)
    : QObject(body)
    , m_body(body)
{
    const QKeySequence load(Qt::CTRL | Qt::Key_O);
    const QKeySequence save(Qt::CTRL | Qt::Key_S);
    const QKeySequence saveAs(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
    const QKeySequence start(Qt::Key_F5);
    const QKeySequence stop(Qt::SHIFT | Qt::Key_F5);
    const QKeySequence resume(Qt::Key_F6);
    const QKeySequence log(Qt::CTRL | Qt::Key_L);
    add(QStringLiteral("LoadKey"), load, [body] { body->LoadSchedule->click(); });
    add(QStringLiteral("SaveKey"), save, [body] { body->saveScheduleAgain(); });
    add(QStringLiteral("SaveAsKey"), saveAs, [body] { body->SaveSchedule->click(); });
    add(QStringLiteral("StartKey"), start, [body] { body->Go->click(); });
    add(QStringLiteral("StopKey"), stop, [body] { body->Stop->click(); });
    add(QStringLiteral("ResumeKey"), resume, [body] { body->Resume->click(); });
    add(QStringLiteral("ShowLogKey"), log, [this] { showLog(); });

    // Keys of the buttons themselves: their texts are the system's own and
    // stay as they are, so the key is not marked in them.
    const QList<QPair<QAbstractButton *, QKeySequence>> own {
        {body->Go, QKeySequence(Qt::ALT | Qt::Key_S)},
        {body->Stop, QKeySequence(Qt::ALT | Qt::Key_T)},
        {body->Resume, QKeySequence(Qt::ALT | Qt::Key_R)},
        {body->LoadSchedule, QKeySequence(Qt::ALT | Qt::Key_L)},
        {body->SaveSchedule, QKeySequence(Qt::ALT | Qt::Key_V)},
        {body->Check, QKeySequence(Qt::ALT | Qt::Key_K)},
    };
    // QAbstractButton::setText() replaces the shortcut, so a button whose text changes later needs
    // its key set again.
    for (const auto &button : own)
        button.first->setShortcut(button.second);
    // The numbers are positions in own: reordering that list without these calls puts the wrong
    // key in a tip.
    addToToolTip(body->Go, {start, own.at(0).second});
    addToToolTip(body->Stop, {stop, own.at(1).second});
    addToToolTip(body->Resume, {resume, own.at(2).second});
    addToToolTip(body->LoadSchedule, {load, own.at(3).second});
    addToToolTip(body->SaveSchedule, {save, saveAs, own.at(4).second});
    addToToolTip(body->Check, {own.at(5).second});
    addToToolTip(body->ShowLog, {log});
}

void Shortcuts::add(const QString &name, const QKeySequence &sequence,
                    const std::function<void()> &action)
{
    auto *key = new QShortcut(sequence, m_body);
    key->setObjectName(name);
    // With this as context, the connection ends when this object is destroyed, though the key
    // belongs to the body.
    connect(key, &QShortcut::activated, this, action);
    m_keys.append({name, sequence});
}

void Shortcuts::addToToolTip(QAbstractButton *button, const QList<QKeySequence> &sequences)
{
    QStringList keys;
    for (const QKeySequence &sequence : sequences)
        keys << sequence.toString(QKeySequence::NativeText);
    // The tip is extended, not rebuilt, so call this once per button: a second call would add a
    // second bracket. Without a tip, a button reading Stop gets "Stop (Shift+F5, Alt+T)".
    const QString said = button->toolTip().isEmpty() ? button->text() : button->toolTip();
    button->setToolTip(tr("%1 (%2)").arg(said, keys.join(QStringLiteral(", "))));
}

// Shown, and in view: docked it is, floating it comes to the front.
void Shortcuts::showLog()
{
    // Checked rather than clicked, so that pressing the key again never unchecks it.
    m_body->ShowLog->setChecked(true);
    QWidget *log = m_body->logWindow();
    QWidget *shown = qobject_cast<QDockWidget *>(log->parentWidget());
    if (!shown)
        shown = log;
    shown->show();
    shown->raise();
    shown->activateWindow();
}
