#pragma once

#include <QFileDialog>

// The system's file dialog: any file, opening an existing one, starting in the
// user's home directory. Users change mode and filters as they need.
class FileSelectDialog : public QFileDialog
{
    Q_OBJECT

public:
    explicit FileSelectDialog(QWidget *parent = nullptr, const QString &caption = QString(),
                              const QString &directory = QString(),
                              const QString &filter = QString());
};

// Points the dialog at dir, the home directory when dir is empty; every "~" in
// it stands for the home directory.
void setStartDir(QFileDialog *dialog, const QString &dir);
