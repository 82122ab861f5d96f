#include "toolbar.h"

#include "imagelist.h"

#include <QLayout>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolBar>
#include <QToolButton>

namespace {

// A picture with its caption under it, drawn close together so that the whole button stays
// short enough for the view below the toolbar; the style's own text-under-icon button leaves
// fixed gaps that make it too tall. It has no tool tip: the caption is on the button already.
class CaptionedButton : public QToolButton
{
public:
    static constexpr int padding = 2;

    CaptionedButton(const QIcon &picture, const QString &caption, QWidget *parent)
        : QToolButton(parent)
    {
        setIcon(picture);
        setText(caption);
        setIconSize(QSize(ImageList::pictureSize, ImageList::pictureSize));
        setAutoRaise(true);
        setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics = fontMetrics();
        return QSize(std::max(iconSize().width(), metrics.horizontalAdvance(text())) + 4 * padding,
                     padding + iconSize().height() + metrics.height() + padding);
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        option.icon = QIcon();
        option.text.clear();
        painter.drawComplexControl(QStyle::CC_ToolButton, option);

        const QIcon::Mode mode = !isEnabled() ? QIcon::Disabled
                : underMouse()                ? QIcon::Active
                                              : QIcon::Normal;
        const QRect pictureRect((width() - iconSize().width()) / 2, padding, iconSize().width(),
                                iconSize().height());
        icon().paint(&painter, pictureRect, Qt::AlignCenter, mode);
        const QRect captionRect(0, pictureRect.bottom() + 1, width(), fontMetrics().height());
        painter.drawItemText(captionRect, Qt::AlignHCenter | Qt::AlignTop, palette(), isEnabled(),
                             text(), QPalette::ButtonText);
    }
};

} // namespace

Toolbar::Toolbar(const ImageList &images, const QList<ToolbarEntry> &buttons, QWidget *parent)
    : QWidget(parent)
    , m_bar(new QToolBar(this))
    , m_entries(buttons)
{
    setObjectName(QStringLiteral("Toolbar1"));
    setAccessibleName(tr("Toolbar"));
    // The view may lie beneath the toolbar: nothing of it may show through.
    setAutoFillBackground(true);
    m_bar->setMovable(false);
    m_bar->setFloatable(false);
    m_bar->setIconSize(QSize(ImageList::pictureSize, ImageList::pictureSize));
    m_bar->layout()->setContentsMargins(0, 0, 0, 0);

    for (qsizetype i = 0; i < buttons.size(); ++i) {
        const ToolbarEntry &entry = buttons.at(i);
        if (entry.style == ToolbarEntry::Separator) {
            m_bar->addSeparator();
            m_buttons.append(nullptr);
            continue;
        }
        auto *button = new CaptionedButton(images.picture(entry.picture), entry.caption, m_bar);
        button->setAccessibleName(entry.caption);
        // Reachable with the keyboard alone, one Tab stop per button.
        button->setFocusPolicy(Qt::TabFocus);
        const auto index = qint16(i + 1);
        connect(button, &QToolButton::clicked, this, [this, index] { Q_EMIT ButtonClick(ToolbarButton(index)); });
        m_bar->addWidget(button);
        m_buttons.append(button);
    }
    m_bar->setAccessibleName(tr("Toolbar buttons"));
    // Shows the buttons that do not fit when the window is narrow.
    if (auto *more = m_bar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button")))
        more->setAccessibleName(tr("More buttons"));
    setFocusPolicy(Qt::TabFocus);
    if (QToolButton *first = button(1))
        setFocusProxy(first);
}

QToolButton *Toolbar::button(int index) const
{
    return m_buttons.value(index - 1);
}

void Toolbar::fitHeight(int pixels)
{
    // The captions' font shrinks until picture and caption stand within the given height.
    QFont caption = font();
    const int room = pixels - 2 * CaptionedButton::padding - ImageList::pictureSize;
    int size = QFontInfo(caption).pixelSize();
    caption.setPixelSize(size);
    while (size > minimumCaptionPixels && QFontMetrics(caption).height() > room)
        caption.setPixelSize(--size);
    for (QToolButton *button : std::as_const(m_buttons)) {
        if (button)
            button->setFont(caption);
    }
    updateGeometry();
}

QSize Toolbar::sizeHint() const
{
    return m_bar->sizeHint();
}

void Toolbar::resizeEvent(QResizeEvent *)
{
    m_bar->setGeometry(rect());
}
