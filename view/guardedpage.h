#ifndef GUARDEDPAGE_H
#define GUARDEDPAGE_H

#include <QHash>
#include <QWebEnginePage>

class RequestGuard;

// The view's page, which keeps whatever it shows in its place: the book read through res:
// runs no script, and a web site reached from it opens no window by itself, cannot hold the
// reader in its dialogs, is granted no permission, downloads nothing and never keeps the
// program from going elsewhere.
class GuardedPage : public QWebEnginePage
{
    Q_OBJECT

public:
    // Dialogs a site may show before the rest of its dialogs are dropped unseen.
    static constexpr int dialogsPerSite = 3;

    explicit GuardedPage(QWebEngineProfile *profile, QObject *parent = nullptr);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    void javaScriptAlert(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &msg, const QString &defaultValue,
                          QString *result) override;

private:
    bool mayShowDialog(const QUrl &securityOrigin);

    RequestGuard *m_guard = nullptr;
    QHash<QString, int> m_dialogsShown;
    // The last load the reader or the program started goes to a web address.
    bool m_leavingForWeb = false;
};

#endif // GUARDEDPAGE_H
