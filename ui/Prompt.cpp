/*
 * Shows one message and turns a click on its button into ok().
 */
#include "ui/Prompt.h"

Prompt::Prompt(const QString &msg, PromptType pType, QWidget *parent)
    : QFrame(parent)
    , m_pType(pType)
{
    setupUi(this);
    PromptMsg->setText(msg);
    connect(PromptOk, &QPushButton::clicked, this, &Prompt::ok);
}
