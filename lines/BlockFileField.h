#pragma once

#include <QString>

class FieldFrame;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QWidget;

// The block-definition file field of a line as its form had it: the frame
// with the title "Def. File", the file name, the Sel. and Save buttons and
// the remark "Opt./Req.". A line shows it only while its blocks come from a
// file, so it is built when first needed; until then the line keeps the
// name alone.
class BlockFileField
{
public:
    struct Parts
    {
        FieldFrame *frame = nullptr;
        QLineEdit *name = nullptr;
        QPushButton *select = nullptr;
        QPushButton *save = nullptr;
    };

    // Built hidden into the cell of grid, a layout of parent, that the form
    // gave it, showing name, and next after previous when the operator moves
    // on with the tab key.
    static Parts build(QWidget *parent, QGridLayout *grid, QWidget *previous, const QString &name);
    // The name a new line shows.
    static QString defaultName();
};
