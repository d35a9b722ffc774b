#include "ui/Prompter.h"

#include "ui/Prompt.h"

#include <QKeyEvent>

Prompter::Prompter(QWidget *parent)
    : QFrame(parent)
{
    setupUi(this);
    connect(this, &Prompter::changedMsgs, this, &Prompter::checkMsgs);
}

// Return in the window confirms the oldest prompt, the one the run waits on
// first (only here: Return in the main window must confirm nothing).
void Prompter::keyPressEvent(QKeyEvent *event)
{
    const bool confirm = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!confirm || m_prompts.isEmpty()) {
        QFrame::keyPressEvent(event);
        return;
    }
    m_prompts.constFirst()->PromptOk->click();
}

void Prompter::stayAbove(QWidget *window)
{
    setParent(window, Qt::Tool);
}

void Prompter::addPrompt(const QString &msg, PromptType pType)
{
    auto *prompt = new Prompt(msg, pType);
    m_prompts.append(prompt);
    PrompterLayout->addWidget(prompt, PrompterLayout->rowCount(), 0);
    connect(prompt, &Prompt::ok, this, [this, prompt] { noticedOk(prompt); });
    show();
    // Raised, not activated: activated here, the window let the run go on
    // past its prompt under a window manager.
    raise();
    emit changedMsgs();
}

void Prompter::noticedOk(Prompt *prompt)
{
    if (m_prompts.removeOne(prompt)) {
        emit ok(prompt->pType());
        // The prompt is inside its own clicked signal; it may only go once
        // control is back in the event loop. Hidden now, so that the window
        // can shrink without it.
        prompt->hide();
        prompt->deleteLater();
    }
    emit changedMsgs();
}

void Prompter::checkMsgs()
{
    if (m_prompts.isEmpty())
        hide();
    for (int i = 0; i < m_prompts.size(); i++)
        m_prompts.at(i)->PromptOk->setDefault(i == 0);
    emit stat(m_prompts.count());
    // The window's minimum follows its layout only once the layout has been
    // redone; without that a confirmed row would keep its space.
    layout()->activate();
    resize(0, 0);
}

void Prompter::askStat()
{
    emit stat(m_prompts.count());
}

void Prompter::withdrawAll()
{
    if (m_prompts.isEmpty())
        return;
    for (Prompt *prompt : std::as_const(m_prompts)) {
        prompt->hide();
        prompt->deleteLater();
    }
    m_prompts.clear();
    emit changedMsgs();
}
