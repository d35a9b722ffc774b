#pragma once

#include <QHeaderView>

// A table header that measures its sections in its own font. Qt's header
// measures them in bold, the weight of a highlighted section, and so loads a
// bold font (with its fallbacks for Japanese) before the first paint, though
// nothing is drawn in it then; the sections are as high in either weight.
// Clickable and highlighting, as a table view's own header is.
class PlainHeader : public QHeaderView
{
    Q_OBJECT

public:
    explicit PlainHeader(Qt::Orientation orientation, QWidget *parent = nullptr);

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override;
};
