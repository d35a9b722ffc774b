/*
 * Splits and joins the text items of configuration, message and schedule lines, and holds small
 * helpers for names, numbers and secrets. White-space splitting rests on getItemAt, which works by
 * position; getItem and getItems wrap it. The comment functions likewise rest on splitComment.
 * getCsvItem and csvQuote are a pair: the first undoes the quoting of the second. Nothing is
 * shared between calls.
 */
#include "app/TextUtils.h"

#include "app/AppLog.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Only the ASCII white space separates items; other Unicode spaces are data.
bool isAsciiSpace(QChar c)
{
    const ushort u = c.unicode();
    return u == ' ' || u == '\t' || u == '\n' || u == '\v' || u == '\f' || u == '\r';
}

} // namespace

QString getItem(const QString &text, QString &item)
{
    return text.mid(getItemAt(text, 0, item));
}

// Before the end of the text the result is always greater than from, which is what lets the loop
// in getItems terminate.
int getItemAt(const QString &text, int from, QString &item)
{
    const int end = int(text.size());
    int f = from;
    while (f < end && isAsciiSpace(text.at(f)))
        f++;
    // Only white space was left, or nothing: the item is empty and the text used up.
    if (f >= end) {
        item.clear();
        return end;
    }

    if (text.at(f) == QLatin1Char('"')) {
        const int p = int(text.indexOf(QLatin1Char('"'), f + 1));
        if (p < 0) {
            qCDebug(lcApp).noquote()
                << QString("In a line [%1] item is started from quote but not ended by quote")
                       .arg(text.mid(from));
            item = text.mid(f + 1);
            return end;
        }
        // For "a b" c with its quotes, f is 0 and p is 4: the item is a b and the rest starts at
        // 5. No space is needed after the closing quote, so text touching it begins the next item.
        item = text.mid(f + 1, p - f - 1);
        return p + 1;
    }

    // The character at f is known to belong to the item, so r - 1 below is a valid position.
    int r = f + 1;
    while (r < end && !isAsciiSpace(text.at(r)))
        r++;
    item = text.mid(f, r - f);
    // Only logged: the item keeps its closing quote.
    if (text.at(r - 1) == QLatin1Char('"')) {
        qCDebug(lcApp).noquote()
            << QString("In a line [%1] item is started from not quote but ended by quote")
                   .arg(text.mid(from));
    }
    return r;
}

QStringList getItems(const QString &text)
{
    // Walked by position: copying the rest for every item would make a long
    // text of many items cost the square of its length.
    QStringList items;
    items.reserve(text.count(QLatin1Char(' ')) + 1);
    int pos = 0;
    // For "a b " the positions run 0, 1, 3, 4: the call at 3 finds only the space and yields the
    // last, empty item.
    while (pos < text.size()) {
        QString item;
        pos = getItemAt(text, pos, item);
        items.append(std::move(item));
    }
    return items;
}

QString splitComment(const QString &text, QString &comment)
{
    bool inQuote = false;
    for (int i = 0; i < text.size(); i++) {
        const QChar c = text.at(i);
        // Both kinds of quote flip the same flag; the quotes themselves stay in the text.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            inQuote = !inQuote;
        } else if (c == QLatin1Char('#') && !inQuote) {
            comment = text.mid(i + 1);
            return text.left(i);
        }
    }
    return text;
}

QString stripComment(const QString &text)
{
    QString comment;
    return splitComment(text, comment);
}

bool isBlank(const QString &text)
{
    // A line holding only a comment counts as blank too.
    return stripComment(text).simplified().isEmpty();
}

QString getCsvItem(const QString &line, QString &item)
{
    if (line.startsWith(QLatin1Char(','))) {
        item.clear();
        return line.mid(1);
    }
    if (!line.startsWith(QLatin1Char('"'))) {
        const int g = line.indexOf(QLatin1Char(','));
        if (g < 0) {
            item = line;
            return QString();
        }
        item = line.left(g);
        return line.mid(g + 1);
    }

    item.clear();
    int i = 1;
    while (i < line.size()) {
        const QChar c = line.at(i);
        if (c == QLatin1Char('"')) {
            // A doubled quote inside a quoted item stands for one quote, so both characters are
            // passed over. Thus "a,""b""",c gives the item a,"b" and the rest c.
            if (i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
                item += QLatin1Char('"');
                i += 2;
                continue;
            }
            break; // closing quote
        }
        item += c;
        i++;
    }
    // Closing quote at the very end, or no closing quote: nothing follows.
    if (i + 1 >= line.size())
        return QString();
    // Whatever stands between the closing quote and the next comma is dropped.
    const int g = line.indexOf(QLatin1Char(','), i + 1);
    return g < 0 ? QString() : line.mid(g + 1);
}

QString csvQuote(const QString &text)
{
    if (text.isEmpty())
        return text;
    if (text.contains(QLatin1Char('"'))) {
        // Inner quotes are doubled so that getCsvItem does not take them for the closing one: a"b
        // becomes "a""b".
        QString doubled = text;
        doubled.replace(QLatin1String("\""), QLatin1String("\"\""));
        return QLatin1Char('"') + doubled + QLatin1Char('"');
    }
    // A first item beginning with "#" would make its line a comment.
    if (text.contains(QLatin1Char(',')) || text.startsWith(QLatin1Char('#')))
        return QLatin1Char('"') + text + QLatin1Char('"');
    return text;
}

QString withSuffix(const QString &path, const QString &suffix, bool keepOwn, bool absolute)
{
    const QFileInfo info(path);
    const QString own = info.suffix();
    // Only the part after the last dot is the suffix: a.b.dat with prm gives a.b.prm, or stays
    // a.b.dat with keepOwn. A name without a suffix takes the given one either way.
    const QString chosen = (keepOwn && !own.isEmpty()) ? own : suffix;
    const QString name = info.completeBaseName() + QLatin1Char('.') + chosen;
    // The directory of path is dropped here; only the name is returned.
    if (!absolute)
        return name;
    return QDir(info.absolutePath()).filePath(name);
}

QString padLeft(const QString &text, int width, QChar fill)
{
    // Text already as wide as width is returned whole, never cut: 7 at width 3 with 0 gives 007.
    const int n = width - text.size();
    return n > 0 ? QString(n, fill) + text : text;
}

QString numberText(double x)
{
    // For example 8984.36 stays as it is, and 1234567 becomes 1.23457e+06.
    return QString::asprintf("%g", x);
}

bool sameSecret(const QByteArray &given, const QByteArray &secret)
{
    // Every byte of the given text is compared, whatever differs first.
    unsigned diff = unsigned(given.size() ^ secret.size());
    // The secret is repeated to the length of the given text, so the number of rounds does not
    // depend on it. Given abab against ab, every byte matches and only the sizes mixed into diff
    // tell them apart.
    const qsizetype n = secret.size();
    for (qsizetype i = 0; i < given.size(); i++) {
        const char s = n > 0 ? secret.at(i % n) : '\0';
        diff |= unsigned(static_cast<unsigned char>(given.at(i) ^ s));
    }
    // An empty secret matches nothing, not even an empty text.
    return diff == 0 && n > 0;
}
