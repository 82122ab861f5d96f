#ifndef REQUESTGUARD_H
#define REQUESTGUARD_H

#include <QWebEngineUrlRequestInterceptor>

// Every request a page makes passes here. The program's own resources (qrc:) and local files
// are out of every page's reach; a page read through res: gets nothing but itself.
class RequestGuard : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT

public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;
};

#endif // REQUESTGUARD_H
