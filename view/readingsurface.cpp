#include "readingsurface.h"

#include "accessiblelink.h"
#include "resscheme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTextBlock>

#include <optional>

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
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] {
        if (!m_chosen.href.isEmpty() && (textCursor().position() != m_chosen.start || textCursor().hasSelection()))
            forgetChosen();
    });
}

namespace {

// Qt's HTML reader adds text that follows a block (the book's centred title block) to that
// block, which would centre the whole book; a block of its own keeps the text where the page
// has it.
QString withTextAfterBlocksInBlocks(QString html)
{
    const QRegularExpression blockEnd(QStringLiteral("</div\\s*>"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression bodyEnd(QStringLiteral("</body\\s*>"), QRegularExpression::CaseInsensitiveOption);
    const int blocks = html.count(blockEnd);
    if (blocks == 0)
        return html;
    html.replace(blockEnd, QStringLiteral("</div><div>"));
    const QString closing = QStringLiteral("</div>").repeated(blocks);
    const QRegularExpressionMatch end = bodyEnd.match(html);
    if (end.hasMatch())
        html.insert(end.capturedStart(), closing);
    else
        html.append(closing);
    return html;
}

} // namespace

void ReadingSurface::showPage(const QUrl &url)
{
    const ResScheme::Page page = ResScheme::page(url);
    setHtml(withTextAfterBlocksInBlocks(page.contentType.contains("ISO-8859-1") ? QString::fromLatin1(page.bytes)
                                                                                : QString::fromUtf8(page.bytes)));
    m_page = url;
    forgetChosen();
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

bool ReadingSurface::focusNextPrevChild(bool next)
{
    const int caret = textCursor().position();
    const bool fromChosen = !m_chosen.href.isEmpty();
    const QList<Link> all = links();
    std::optional<Link> found;
    if (next) {
        for (const Link &link : all) {
            if (fromChosen ? link.start > caret : link.start >= caret) {
                found = link;
                break;
            }
        }
    } else {
        for (auto link = all.crbegin(); link != all.crend(); ++link) {
            if (link->start < caret) {
                found = *link;
                break;
            }
        }
    }
    // Past the last link the focus goes on to the window's next control.
    if (!found)
        return QTextEdit::focusNextPrevChild(next);
    choose(*found);
    return true;
}

void ReadingSurface::choose(const Link &link)
{
    QTextCursor caret(document());
    caret.setPosition(link.start);
    setTextCursor(caret);
    m_chosen = link;
    // Marked as a browser marks the link that has the focus.
    QTextEdit::ExtraSelection mark;
    mark.cursor = QTextCursor(document());
    mark.cursor.setPosition(link.start);
    mark.cursor.setPosition(link.end, QTextCursor::KeepAnchor);
    mark.format.setBackground(palette().brush(QPalette::Highlight));
    mark.format.setForeground(palette().brush(QPalette::HighlightedText));
    setExtraSelections({mark});

    // A fresh marker for each choice: a screen reader keeps what it has read of an object.
    delete m_linkMarker;
    m_linkMarker = new QWidget(this);
    m_linkMarker->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_linkMarker->setFocusPolicy(Qt::NoFocus);
    QTextCursor end(document());
    end.setPosition(link.end);
    const QRect area = cursorRect(caret).united(cursorRect(end)).translated(viewport()->pos());
    m_linkMarker->setGeometry(area);
    m_linkMarker->show();
    const QString href = link.href;
    auto *accessible = new AccessibleLink(m_linkMarker, this, link.start, link.end, [this, href] { follow(href); });
    QAccessible::registerAccessibleInterface(accessible);
    QAccessibleEvent focus(accessible, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}

void ReadingSurface::forgetChosen()
{
    if (m_chosen.href.isEmpty())
        return;
    m_chosen = Link();
    setExtraSelections({});
    delete m_linkMarker;
    m_linkMarker = nullptr;
}

void ReadingSurface::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !m_chosen.href.isEmpty()) {
        follow(m_chosen.href);
        return;
    }
    // Ctrl+Right ends at the end of the word, as in the desktop's browsers and its own text
    // fields: a screen reader then reads the word passed over. Qt's own stop at the start of
    // the next word leaves it nothing to read.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Right && (modifiers == Qt::ControlModifier
                                          || modifiers == (Qt::ControlModifier | Qt::ShiftModifier))) {
        QTextCursor cursor = textCursor();
        const auto mode = modifiers & Qt::ShiftModifier ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
        const int from = cursor.position();
        cursor.movePosition(QTextCursor::EndOfWord, mode);
        if (cursor.position() == from) {
            cursor.movePosition(QTextCursor::NextWord, mode);
            cursor.movePosition(QTextCursor::EndOfWord, mode);
        }
        setTextCursor(cursor);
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
