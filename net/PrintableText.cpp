#include "net/PrintableText.h"

namespace {

constexpr qsizetype printedLength = 200;
// Kept of a long text's end too, where a diagnostic says what is wrong.
constexpr qsizetype tailLength = 60;
const QLatin1String cutMark("...");

QtMessageHandler previousHandler = nullptr;

bool needsEscape(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

// The printed form of the character at i; length: the code units it takes
// (two for a surrogate pair).
QString printedChar(QStringView text, qsizetype i, qsizetype &length)
{
    char32_t c = text.at(i).unicode();
    length = 1;
    if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
        c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
        length = 2;
    }
    if (c == U'\\')
        return QStringLiteral("\\\\");
    if (!needsEscape(c))
        return QString::fromUcs4(&c, 1);
    if (c < 0x100)
        return QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'));
    return QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
}

// The printed form of the start of text that fits in max characters;
// complete: whether all of it did.
QString printedHead(QStringView text, qsizetype max, bool &complete)
{
    QString out;
    qsizetype length = 0;
    for (qsizetype i = 0; i < text.size(); i += length) {
        const QString c = printedChar(text, i, length);
        if (out.size() + c.size() > max) {
            complete = false;
            return out;
        }
        out += c;
    }
    complete = true;
    return out;
}

QString printedTail(QStringView text, qsizetype max)
{
    QString out;
    for (qsizetype i = text.size() - 1; i >= 0; i--) {
        if (i > 0 && text.at(i).isLowSurrogate() && text.at(i - 1).isHighSurrogate())
            i--;
        qsizetype length = 0;
        const QString c = printedChar(text, i, length);
        if (out.size() + c.size() > max)
            break;
        out.prepend(c);
    }
    return out;
}

void printableHandler(QtMsgType type, const QMessageLogContext &context, const QString &msg)
{
    previousHandler(type, context, printable(msg));
}

} // namespace

QString printable(const QString &text)
{
    bool complete = false;
    const QString whole = printedHead(text, printedLength, complete);
    if (complete)
        return whole;
    const QString tail = printedTail(text, tailLength);
    return printedHead(text, printedLength - cutMark.size() - tail.size(), complete) + cutMark
        + tail;
}

void installPrintableMessages()
{
    previousHandler = qInstallMessageHandler(printableHandler);
}
