#pragma once

#include "exec/PromptType.h"
#include "ui_Prompt.h"

#include <QFrame>

// One request to the operator: a message and the OK that confirms it.
class Prompt : public QFrame, public Ui::Prompt
{
    Q_OBJECT

public:
    Prompt(const QString &msg, PromptType pType, QWidget *parent = nullptr);

    PromptType pType() const { return m_pType; }

signals:
    void ok();

private:
    PromptType m_pType;
};
