#include "readingsurface.h"

#include "resscheme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextBlock>

ReadingSurface::ReadingSurface(QWidget *parent)
    : QTextEdit(parent)
{
    setObjectName(QStringLiteral("readingSurface"));
    setFrameShape(QFrame::NoFrame);
    setReadOnly(true);
    setUndoRedoEnabled(false);
    // A caret that the arrow keys move is what a screen reader reads by.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The page's own colours are meant for a white page, whatever the desktop's colours.
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::Text, Qt::black);
    setPalette(colours);
    viewport()->setMouseTracking(true);
}

void ReadingSurface::showPage(const QUrl &url)
{
    const ResScheme::Page page = ResScheme::page(url);
    setHtml(page.contentType.contains("ISO-8859-1") ? QString::fromLatin1(page.bytes)
                                                    : QString::fromUtf8(page.bytes));
    m_page = url;
    moveCursor(QTextCursor::Start);
}

void ReadingSurface::setTextFont(const QString &family, int pixelSize)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    document()->setDefaultFont(font);
}

QList<ReadingSurface::Link> ReadingSurface::links() const
{
    QList<Link> found;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment part = fragment.fragment();
            const QTextCharFormat format = part.charFormat();
            if (!format.isAnchor() || format.anchorHref().isEmpty())
                continue;
            const int end = part.position() + part.length();
            // A link in several formats comes in several fragments.
            if (!found.isEmpty() && found.last().end == part.position() && found.last().href == format.anchorHref())
                found.last().end = end;
            else
                found.append({part.position(), end, format.anchorHref()});
        }
    }
    return found;
}

QString ReadingSurface::chosenLink() const
{
    const QTextCursor cursor = textCursor();
    for (const Link &link : links()) {
        if (cursor.selectionStart() == link.start && cursor.selectionEnd() == link.end)
            return link.href;
    }
    return {};
}

bool ReadingSurface::focusNextPrevChild(bool next)
{
    const QTextCursor cursor = textCursor();
    const QList<Link> all = links();
    const Link *chosen = nullptr;
    if (next) {
        for (const Link &link : all) {
            if (link.start >= cursor.selectionEnd() && (link.start > cursor.selectionStart() || !cursor.hasSelection())) {
                chosen = &link;
                break;
            }
        }
    } else {
        for (auto link = all.crbegin(); link != all.crend(); ++link) {
            if (link->end <= cursor.selectionStart() && link->end < cursor.selectionEnd()) {
                chosen = &*link;
                break;
            }
        }
    }
    // Past the last link the focus goes on to the window's next control.
    if (!chosen)
        return QTextEdit::focusNextPrevChild(next);
    QTextCursor selection(document());
    selection.setPosition(chosen->start);
    selection.setPosition(chosen->end, QTextCursor::KeepAnchor);
    setTextCursor(selection);
    return true;
}

void ReadingSurface::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !chosenLink().isEmpty()) {
        follow(chosenLink());
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void ReadingSurface::mousePressEvent(QMouseEvent *event)
{
    m_pressedLink = event->button() == Qt::LeftButton ? anchorAt(event->position().toPoint()) : QString();
    QTextEdit::mousePressEvent(event);
}

void ReadingSurface::mouseReleaseEvent(QMouseEvent *event)
{
    QTextEdit::mouseReleaseEvent(event);
    // A click, not the end of a selection made by dragging.
    const QString link = anchorAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && !link.isEmpty() && link == m_pressedLink && !textCursor().hasSelection())
        follow(link);
    m_pressedLink.clear();
}

void ReadingSurface::mouseMoveEvent(QMouseEvent *event)
{
    QTextEdit::mouseMoveEvent(event);
    viewport()->setCursor(anchorAt(event->position().toPoint()).isEmpty() ? Qt::IBeamCursor : Qt::PointingHandCursor);
}

void ReadingSurface::follow(const QString &href)
{
    emit linkFollowed(m_page.resolved(QUrl(href)));
}

// The page is shown from the executable alone: nothing it names is read from a file.
QVariant ReadingSurface::loadResource(int, const QUrl &)
{
    return {};
}
