#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>

class Body;
class QAbstractButton;

// The main window's keys: load, save, save as, start, stop, resume, show the
// log, and a key of its own for each main button; each button's tool tip
// names its keys.
class Shortcuts : public QObject
{
    Q_OBJECT

public:
    explicit Shortcuts(Body *body);

    struct Key
    {
        QString name; // the key's object name, for the tests and the README
        QKeySequence sequence;
    };
    const QList<Key> &keys() const { return m_keys; }

private:
    void add(const QString &name, const QKeySequence &sequence,
             const std::function<void()> &action);
    void addToToolTip(QAbstractButton *button, const QList<QKeySequence> &sequences);
    void showLog();

    Body *m_body = nullptr;
    QList<Key> m_keys;
};
