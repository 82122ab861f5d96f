#ifndef LOCALFILENAME_H
#define LOCALFILENAME_H

#include <QByteArray>
#include <QString>

// A file name as the system gives it is bytes, not always UTF-8. Valid UTF-8 becomes its text;
// each byte that is not part of a valid sequence becomes a lone surrogate (U+DC80 to U+DCFF)
// that stands for it, so that encoding gives back exactly the bytes decoded.
class LocalFileName
{
public:
    static QString decode(const QByteArray &bytes);
    static QByteArray encode(const QString &name);
};

#endif // LOCALFILENAME_H
