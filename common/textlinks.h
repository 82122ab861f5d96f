#ifndef TEXTLINKS_H
#define TEXTLINKS_H

#include <QList>
#include <QString>

class QTextDocument;

// A link in a text document: where its text lies, and where it leads.
struct TextLink
{
    int start = 0;
    int end = 0;
    QString href;
};

// The document's links in the order of its text, each one whole however many formats its text
// is in.
QList<TextLink> textLinks(const QTextDocument &document);

// A text that tells assistive technology of the links in it, where the toolkit's bridge to the
// desktop has no way to: a screen reader says "link" after a link's text as it reads a line.
class AccessibleHypertext
{
public:
    virtual ~AccessibleHypertext() = default;
    // Offsets as the text's accessible interface counts them.
    virtual QList<TextLink> hyperlinks() const = 0;
};

#endif // TEXTLINKS_H
