#include "statusbar.h"

#include "common/guard.h"

#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

#include <algorithm>

QString StatusPanel::Text() const
{
    return m_bar.m_text;
}

void StatusPanel::setText(const QString &text)
{
    m_bar.setPanelText(text);
}

StatusBar::StatusBar(QWidget *parent)
    : QStatusBar(parent)
    , m_label(new QLabel(this))
    , m_panel(*this)
{
    setObjectName(QStringLiteral("StatusBar1"));
    setAccessibleName(tr("Faith Bar"));
    // The view may run into the bar: the quotation stays readable over it.
    setAutoFillBackground(true);
    setSizeGripEnabled(false);
    m_label->setTextFormat(Qt::PlainText);
    // The label takes the width the bar gives it, whatever its text; the text is shortened to fit.
    m_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_label->setMinimumWidth(0);
    m_label->installEventFilter(this);
    // A Tab stop of its own, so the quotation can be reached and read without a mouse.
    setFocusPolicy(Qt::TabFocus);
    addWidget(m_label, 1);
}

void StatusBar::paintEvent(QPaintEvent *event)
{
    QStatusBar::paintEvent(event);
    if (!hasFocus())
        return;
    // The Tab stop shows where the keyboard is, as every other stop does.
    QStylePainter painter(this);
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.backgroundColor = palette().color(QPalette::Window);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
}

StatusPanel &StatusBar::Panels(qint16 index)
{
    if (index != 1)
        throw StepFailure("Index out of bounds");
    return m_panel;
}

void StatusBar::fitTexts(const QStringList &texts, const QSize &size)
{
    const QSize shown = this->size();
    resize(size);
    layout()->activate();
    QFont font = this->font();
    int pixels = QFontInfo(font).pixelSize();
    const auto allFit = [&] {
        m_label->setFont(font);
        return m_label->fontMetrics().height() <= m_label->contentsRect().height()
                && std::all_of(texts.begin(), texts.end(), [this](const QString &text) { return fits(text); });
    };
    while (pixels > minimumPixels && !allFit())
        font.setPixelSize(--pixels);
    resize(shown);
    showPanelText();
}

QString StatusBar::shownText() const
{
    return m_label->text();
}

bool StatusBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_label && event->type() == QEvent::Resize)
        showPanelText();
    return QStatusBar::eventFilter(watched, event);
}

void StatusBar::setPanelText(const QString &text)
{
    m_text = text;
    // Assistive technology reads the faith bar through the panel's name, always whole.
    m_label->setAccessibleName(text);
    m_label->setAccessibleDescription(text);
    showPanelText();
}

void StatusBar::showPanelText()
{
    const QFontMetrics metrics = m_label->fontMetrics();
    const int width = m_label->contentsRect().width();
    const bool whole = fits(m_text);
    m_label->setText(whole ? m_text : metrics.elidedText(m_text, Qt::ElideRight, width));
    setToolTip(whole ? QString() : m_text);
}

bool StatusBar::fits(const QString &text) const
{
    return m_label->fontMetrics().horizontalAdvance(text) <= m_label->contentsRect().width();
}
