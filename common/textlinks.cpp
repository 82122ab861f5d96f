/*
 * Walks every block and fragment in text order and keeps only anchors with a non-empty href. A
 * fragment that starts where the last link ends and has the same href extends that link instead of
 * starting a new one.
 */
#include "textlinks.h"

#include <QTextBlock>
#include <QTextDocument>

QList<TextLink> textLinks(const QTextDocument &document)
{
    QList<TextLink> found;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment part = fragment.fragment();
            const QTextCharFormat format = part.charFormat();
            if (!format.isAnchor() || format.anchorHref().isEmpty())
                continue;
            // End is one past the last character: a fragment at 10 of length 4 covers [10, 14).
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
