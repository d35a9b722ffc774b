#pragma once

#include <QFrame>
#include <QList>
#include <QString>

class QGridLayout;

// A field's frame that paints its fixed texts (a title above the editor, a
// remark below it) instead of holding a label for each. A text takes a cell
// of the frame's grid and the room a label with the same text and alignment
// would take, so the field is laid out as it would be with labels; it is
// drawn in the frame's font and palette, disabled with the frame, and
// measured again when the frame's font or style changes.
class FieldFrame : public QFrame
{
    Q_OBJECT

public:
    // A remark sits right-aligned below its editor.
    static constexpr Qt::Alignment remarkAlignment
        = Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter;

    explicit FieldFrame(QWidget *parent = nullptr);

    // Puts text into a cell of the frame's grid layout, which the frame must
    // have. An empty text keeps the room of an empty label and is not one of
    // texts().
    void addText(const QString &text, int row, int column, int rowSpan = 1, int columnSpan = 1,
                 Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    // A cell that takes no room but holds its place, as an empty frame did:
    // its column and row keep the grid's spacing.
    void addBlank(int row, int column, int rowSpan = 1, int columnSpan = 1);
    // The texts in the order they were added.
    QStringList texts() const;
    // The text whose cell starts at row and column, empty when there is none.
    QString textAt(int row, int column) const;
    Qt::Alignment alignmentAt(int row, int column) const;
    // Where the text number i is drawn, in the frame's coordinates.
    QRect textRect(int i) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    class TextItem;
    QGridLayout *grid() const;
    const TextItem *itemAt(int row, int column) const;

    QList<TextItem *> m_texts; // owned by the layout
};
