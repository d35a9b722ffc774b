/*
 * Tells the operator what the run waits for and since when. showWait() fills and shows the strip,
 * clearWait() empties and hides it, and a click on the button is only passed on as
 * showPromptAsked().
 */
#include "ui/WaitBanner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

WaitBanner::WaitBanner(QWidget *parent)
    : QFrame(parent)
    , m_text(new QLabel(this))
    , m_show(new QPushButton(tr("Show the prompt"), this))
{
    setObjectName(QStringLiteral("WaitBanner"));
    // A palette, not a style sheet: the banner is one widget among many.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(255, 140, 0));
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);
    QFont bold = m_text->font();
    bold.setBold(true);
    m_text->setFont(bold);
    m_show->setObjectName(QStringLiteral("ShowPrompt"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_show);
    connect(m_show, &QPushButton::clicked, this, &WaitBanner::showPromptAsked);
    hide();
}

void WaitBanner::showWait(const QString &what, const QDateTime &now)
{
    // An invalid m_since means no wait is on: calls at 10:02 and 10:05 with no clearWait() between
    // them both show 10:02.
    if (!m_since.isValid())
        m_since = now;
    m_text->setText(
        tr("Waiting for you: %1 — since %2").arg(what, m_since.toString(QStringLiteral("hh:mm"))));
    show();
}

void WaitBanner::clearWait()
{
    // Without this reset the next wait would show the start of this one.
    m_since = QDateTime();
    m_text->clear();
    hide();
}

QString WaitBanner::text() const
{
    return m_text->text();
}
