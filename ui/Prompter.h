#pragma once

#include "exec/PromptType.h"
#include "ui_Prompter.h"

#include <QFrame>
#include <QList>

class Prompt;
class QKeyEvent;

// The window of pending operator prompts. It is shown while any prompt waits
// and reports each confirmation by the kind of the prompt confirmed.
class Prompter : public QFrame, public Ui::Prompter
{
    Q_OBJECT

public:
    explicit Prompter(QWidget *parent = nullptr);

    const QList<Prompt *> &prompts() const { return m_prompts; }
    // A tool window of window: it stays above it, and a click on the main
    // window cannot hide a pending prompt behind it.
    void stayAbove(QWidget *window);

protected:
    void keyPressEvent(QKeyEvent *event) override;

signals:
    void changedMsgs();
    void stat(int count);
    void ok(PromptType pType);

public slots:
    // A prompt that is not pending (or none) removes nothing.
    void noticedOk(Prompt *prompt);
    void checkMsgs();
    void addPrompt(const QString &msg, PromptType pType);
    void askStat();
    // The run that asked has ended: every pending prompt goes without an ok.
    void withdrawAll();

private:
    QList<Prompt *> m_prompts; // oldest first
};
