#ifndef GUARDEDPAGE_H
#define GUARDEDPAGE_H

#include <QPointer>
#include <QWebEnginePage>

class QDialog;

class RequestGuard;

// The view's page, which keeps whatever it shows in its place: the book read through res:
// runs no script, and a web site reached from it opens no window by itself, cannot hold the
// reader in its dialogs, is granted no permission, downloads nothing and never keeps the
// program from going elsewhere.
class GuardedPage : public QWebEnginePage
{
    Q_OBJECT

public:
    // Script dialogs shown in a row, from whatever site or frame, before the rest are dropped
    // unseen (a dropped one answers as Cancel would) until the reader acts again.
    static constexpr int dialogsInARow = 3;

    explicit GuardedPage(QWebEngineProfile *profile, QObject *parent = nullptr);

    // The reader clicked or typed in the page, or gave the view a command. A command also
    // closes the page's dialog, answered as Cancel: the reader is going elsewhere.
    void readerActed();
    void readerCommanded();
    // The page's dialog, while one is up; the page takes no input meanwhile.
    QDialog *dialog() const { return m_dialog; }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    void javaScriptAlert(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &msg, const QString &defaultValue,
                          QString *result) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int lineNumber,
                                  const QString &sourceID) override;

private:
    bool mayShowDialog();
    // Shows `dialog` for the page alone: the rest of the window stays the reader's.
    bool ask(QDialog *dialog);

    RequestGuard *m_guard = nullptr;
    int m_dialogsShown = 0;
    QPointer<QDialog> m_dialog;
    // The last load the reader or the program started goes to a web address.
    bool m_leavingForWeb = false;
};

#endif // GUARDEDPAGE_H
