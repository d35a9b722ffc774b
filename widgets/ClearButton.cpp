/*
 * Puts off a line edit's clear button until the field holds text.
 */
#include "widgets/ClearButton.h"

#include <QLineEdit>

void ClearButton::withFirstText(QLineEdit *field)
{
    if (!field->text().isEmpty()) {
        field->setClearButtonEnabled(true);
        return;
    }
    // The connection's context: deleting it drops the handler, and field owns it should no text
    // ever come.
    auto *const once = new QObject(field);
    QObject::connect(field, &QLineEdit::textChanged, once, [field, once](const QString &text) {
        if (text.isEmpty())
            return;
        field->setClearButtonEnabled(true);
        once->deleteLater();
    });
}
