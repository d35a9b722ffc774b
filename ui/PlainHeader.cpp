/*
 * Sets up a clickable header and works out a section's size from the model's text, font and icon,
 * leaving the final measure to the style.
 */
#include "ui/PlainHeader.h"

#include <QIcon>
#include <QPixmap>
#include <QStyleOptionHeaderV2>

PlainHeader::PlainHeader(Qt::Orientation orientation, QWidget *parent)
    : QHeaderView(orientation, parent)
{
    // QHeaderView starts with both of these off; a table view turns them on only for the header it
    // makes itself.
    setSectionsClickable(true);
    setHighlightSections(true);
}

QSize PlainHeader::sectionSizeFromContents(int logicalIndex) const
{
    if (!model())
        return QSize();
    ensurePolished();
    const QVariant asked = model()->headerData(logicalIndex, orientation(), Qt::SizeHintRole);
    // A size given by the model wins over measuring.
    if (asked.isValid())
        return asked.toSize();
    QStyleOptionHeaderV2 option;
    initStyleOption(&option);
    option.section = logicalIndex;
    const QVariant font = model()->headerData(logicalIndex, orientation(), Qt::FontRole);
    if (font.canConvert<QFont>())
        option.fontMetrics = QFontMetrics(font.value<QFont>());
    option.text = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    const QVariant decoration
        = model()->headerData(logicalIndex, orientation(), Qt::DecorationRole);
    option.icon = decoration.value<QIcon>();
    if (option.icon.isNull())
        option.icon = decoration.value<QPixmap>();
    // Room for the arrow goes to each section measured, not just the sorted one.
    if (isSortIndicatorShown())
        option.sortIndicator = QStyleOptionHeader::SortDown;
    return style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this);
}
