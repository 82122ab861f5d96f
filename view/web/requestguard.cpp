#include "requestguard.h"

#include <QWebEngineUrlRequestInfo>

void RequestGuard::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    const QString scheme = info.requestUrl().scheme();
    if (scheme == u"qrc" || scheme == u"file") {
        info.block(true);
        return;
    }
    // The book is one document with no pictures, styles or frames; anything such a page asks
    // for comes from a file that only pretends to be the book.
    const bool fromResPage = info.firstPartyUrl().scheme() == u"res" || info.initiator().scheme() == u"res";
    if (fromResPage && info.resourceType() != QWebEngineUrlRequestInfo::ResourceTypeMainFrame)
        info.block(true);
}
