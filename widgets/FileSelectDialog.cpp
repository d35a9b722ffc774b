#include "widgets/FileSelectDialog.h"

#include <QDir>

FileSelectDialog::FileSelectDialog(QWidget *parent, const QString &caption,
                                   const QString &directory, const QString &filter)
    : QFileDialog(parent, caption, directory, filter)
{
    setNameFilters({QStringLiteral("any (* *.*)")});
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFile);
    setStartDir(this, QString());
}

void setStartDir(QFileDialog *dialog, const QString &dir)
{
    const QString home = QDir::homePath();
    QString start = dir;
    // Expanded before the fallback, so that a home path containing "~" is
    // taken as it is.
    start.replace(QLatin1Char('~'), home);
    if (start.isEmpty())
        start = home;
    dialog->setDirectory(start);
}
