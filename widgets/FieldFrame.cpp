#include "widgets/FieldFrame.h"

#include <QGridLayout>
#include <QLayoutItem>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

// A text's cell: the room is measured as a label measures its plain text
// (no margin, indent or frame), and a label's size policy (preferred both
// ways) follows from a minimum at the hint and no maximum. A blank takes no
// room but still counts as an item of its row and column.
class FieldFrame::TextItem : public QLayoutItem
{
public:
    TextItem(const FieldFrame *frame, const QString &text, Qt::Alignment alignment, int row,
             int column, bool blank = false)
        : m_frame(frame)
        , m_text(text)
        , m_textAlignment(alignment)
        , m_row(row)
        , m_column(column)
        , m_blank(blank)
    {
    }

    QSize sizeHint() const override
    {
        if (!m_size.isValid())
            m_size = m_blank ? QSize(0, 0) : measured();
        return m_size;
    }
    QSize minimumSize() const override { return sizeHint(); }
    QSize maximumSize() const override { return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX); }
    Qt::Orientations expandingDirections() const override { return {}; }
    QSizePolicy::ControlTypes controlTypes() const override { return QSizePolicy::Label; }
    bool isEmpty() const override { return false; }
    void setGeometry(const QRect &rect) override { m_rect = rect; }
    QRect geometry() const override { return m_rect; }
    // The layout asks for this when it activates again, as it does on a
    // new font or style.
    void invalidate() override { m_size = QSize(); }

    const QString &text() const { return m_text; }
    Qt::Alignment textAlignment() const { return m_textAlignment; }
    bool startsAt(int row, int column) const { return row == m_row && column == m_column; }

private:
    QSize measured() const
    {
        const QFontMetrics metrics = m_frame->fontMetrics();
        // An empty label keeps the room of a character.
        if (m_text.isEmpty())
            return QSize(metrics.averageCharWidth(), metrics.lineSpacing());
        // Centring is left out, as a label does, so that no rounding enters
        // the size.
        const int flags = int(m_textAlignment & ~(Qt::AlignVCenter | Qt::AlignHCenter));
        return metrics.boundingRect(0, 0, 2000, 2000, flags, m_text).size();
    }

    const FieldFrame *m_frame;
    QString m_text;
    Qt::Alignment m_textAlignment;
    int m_row;
    int m_column;
    bool m_blank;
    QRect m_rect;
    mutable QSize m_size;
};

FieldFrame::FieldFrame(QWidget *parent)
    : QFrame(parent)
{
}

QGridLayout *FieldFrame::grid() const
{
    return qobject_cast<QGridLayout *>(layout());
}

void FieldFrame::addText(const QString &text, int row, int column, int rowSpan, int columnSpan,
                         Qt::Alignment alignment)
{
    QGridLayout *cells = grid();
    Q_ASSERT(cells);
    auto *item = new TextItem(this, text, alignment, row, column);
    cells->addItem(item, row, column, rowSpan, columnSpan);
    if (!text.isEmpty())
        m_texts.append(item);
}

void FieldFrame::addBlank(int row, int column, int rowSpan, int columnSpan)
{
    QGridLayout *cells = grid();
    Q_ASSERT(cells);
    cells->addItem(new TextItem(this, QString(), {}, row, column, true), row, column, rowSpan,
                   columnSpan);
}

QStringList FieldFrame::texts() const
{
    QStringList all;
    all.reserve(m_texts.size());
    for (const TextItem *item : m_texts)
        all.append(item->text());
    return all;
}

const FieldFrame::TextItem *FieldFrame::itemAt(int row, int column) const
{
    for (const TextItem *item : m_texts) {
        if (item->startsAt(row, column))
            return item;
    }
    return nullptr;
}

QString FieldFrame::textAt(int row, int column) const
{
    const TextItem *item = itemAt(row, column);
    return item ? item->text() : QString();
}

Qt::Alignment FieldFrame::alignmentAt(int row, int column) const
{
    const TextItem *item = itemAt(row, column);
    return item ? item->textAlignment() : Qt::Alignment();
}

QRect FieldFrame::textRect(int i) const
{
    return m_texts.value(i) ? m_texts.at(i)->geometry() : QRect();
}

// As a label draws its plain text: the style's item text in the window text
// role, with the colour group of the frame's state, and nothing outside its
// cell (a glyph that reaches past the text's advance, such as the bar of a
// "T", was cut by the label's edge).
void FieldFrame::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    if (m_texts.isEmpty())
        return;
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    QStyle *const look = style();
    for (const TextItem *item : std::as_const(m_texts)) {
        const QRect cell = item->geometry();
        if (!event->rect().intersects(cell))
            continue;
        const int flags = int(QStyle::visualAlignment(Qt::LeftToRight, item->textAlignment()))
            | Qt::TextForceLeftToRight;
        painter.setClipRect(cell);
        look->drawItemText(&painter, cell, flags, option.palette, isEnabled(), item->text(),
                           foregroundRole());
    }
}
