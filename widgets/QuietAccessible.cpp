#include "widgets/QuietAccessible.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QSet>
#include <QWidget>

namespace {

// Answers nothing: no tool asks while it is in place.
class Placeholder : public QAccessibleObject
{
public:
    explicit Placeholder(QObject *object)
        : QAccessibleObject(object)
    {
    }
    QAccessibleInterface *parent() const override { return nullptr; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text) const override { return QString(); }
    QAccessible::Role role() const override { return QAccessible::NoRole; }
    QAccessible::State state() const override { return {}; }
};

// Told by Qt when a tool becomes active; some platforms never say so
// through QAccessible::isActive().
bool toolActive = false;

QSet<const QObject *> &roots()
{
    static QSet<const QObject *> covered;
    return covered;
}

bool isCovered(const QObject *object)
{
    const QSet<const QObject *> &covered = roots();
    for (const QObject *o = object; o; o = o->parent()) {
        if (covered.contains(o))
            return true;
    }
    return false;
}

QAccessibleInterface *placeholderFor(const QString &, QObject *object)
{
    if (!object || !object->isWidgetType() || toolActive || QAccessible::isActive()
        || !isCovered(object))
        return nullptr;
    return new Placeholder(object);
}

// The placeholders given so far go when a tool becomes active: Qt asks
// for the widgets' interfaces again and finds the real ones.
class Activation : public QAccessible::ActivationObserver
{
public:
    void accessibilityActiveChanged(bool active) override
    {
        toolActive = active;
        if (!active)
            return;
        for (const QObject *root : std::as_const(roots())) {
            auto *w = const_cast<QWidget *>(static_cast<const QWidget *>(root));
            QList<QWidget *> widgets = w->findChildren<QWidget *>();
            widgets.append(w);
            for (QWidget *widget : std::as_const(widgets)) {
                QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
                if (dynamic_cast<Placeholder *>(iface))
                    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
            }
        }
    }
};

void installOnce()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(placeholderFor);
    // Kept for the whole process: Qt may still tell it of a change while it
    // takes down an application that outlives the statics of this file.
    static Activation *activation = new Activation;
    QAccessible::installActivationObserver(activation);
}

} // namespace

void QuietAccessible::cover(QWidget *w)
{
    installOnce();
    roots().insert(w);
    QObject::connect(w, &QObject::destroyed, [w] { roots().remove(w); });
}
