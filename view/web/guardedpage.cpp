#include "guardedpage.h"

#include "view/web/requestguard.h"

#include "common/fixedbox.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QTimer>
#include <QTranslator>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineQuotaRequest>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

constexpr char leavePageContext[] = "QWebEnginePage";
constexpr char leavePageText[] = "Are you sure you want to leave this page? Changes that you made may not be saved.";

// The engine asks whether to leave a page whose beforeunload handler objects through the same
// call as a page's own confirm(), with a fixed text that any page can pass as well. While this
// translator is installed, the engine's text carries a mark that no page can know.
class LeavePageMark : public QTranslator
{
public:
    explicit LeavePageMark(QObject *parent)
        : QTranslator(parent)
    {
        const quint64 mark[] = {QRandomGenerator::system()->generate64(), QRandomGenerator::system()->generate64()};
        m_text = QLatin1String(leavePageText) + u' '
                + QString::fromLatin1(QByteArray::fromRawData(reinterpret_cast<const char *>(mark), sizeof mark).toHex());
        QCoreApplication::installTranslator(this);
    }

    bool isEmpty() const override { return false; }

    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        return qstrcmp(context, leavePageContext) == 0 && qstrcmp(sourceText, leavePageText) == 0 ? m_text : QString();
    }

private:
    QString m_text;
};

// As the engine asks it.
QString leavePageQuestion()
{
    return QCoreApplication::translate(leavePageContext, leavePageText);
}

bool isWebAddress(const QUrl &url)
{
    return url.scheme() == u"http" || url.scheme() == u"https";
}

// Over the window that shows the page, not inside its view: what reaches the view's widgets
// counts as the reader's doing in the page.
QWidget *dialogParent(QWebEnginePage *page)
{
    QWebEngineView *view = QWebEngineView::forPage(page);
    return view ? view->window() : nullptr;
}

QString dialogTitle(const QUrl &securityOrigin)
{
    const QString site = securityOrigin.host().isEmpty() ? securityOrigin.toDisplayString() : securityOrigin.host();
    return QCoreApplication::translate("GuardedPage", "%1 says").arg(site);
}

} // namespace

GuardedPage::GuardedPage(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent)
    , m_guard(new RequestGuard(this))
{
    new LeavePageMark(this);
    setUrlRequestInterceptor(m_guard);

    QWebEngineSettings *s = settings();
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
    s->setAttribute(QWebEngineSettings::AllowWindowActivationFromJavaScript, false);
    s->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
    s->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    // A link to mailto: or another program's scheme would start that program.
    s->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);

    // The program has one view: a window asked for by a click opens there, any other is dropped.
    connect(this, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest &request) {
        if (request.isUserInitiated())
            load(request.requestedUrl());
    });
    connect(this, &QWebEnginePage::featurePermissionRequested, this,
            [this](const QUrl &origin, QWebEnginePage::Feature feature) {
                setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
            });
    connect(this, &QWebEnginePage::fullScreenRequested, this,
            [](QWebEngineFullScreenRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::quotaRequested, this, [](QWebEngineQuotaRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::registerProtocolHandlerRequested, this,
            [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
            [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
    // The program writes no files.
    connect(profile, &QWebEngineProfile::downloadRequested, this,
            [](QWebEngineDownloadRequest *download) { download->cancel(); });
}

bool GuardedPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    if (url.scheme() == u"file" || url.scheme() == u"qrc")
        return false;
    if (!isMainFrame)
        return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    const bool onBook = this->url().scheme() == u"res";
    // The engine keeps whatever a link in the book leads to within the book's own reach: the web
    // page could not be reached again by Back or Forward, another res: page not at all. Followed
    // by the reader, the link is the program's own load, as a window asked for by a click is.
    if (onBook && type == NavigationTypeLinkClicked && (isWebAddress(url) || url.scheme() == u"res")) {
        QTimer::singleShot(0, this, [this, url] { load(url); });
        return false;
    }
    // The book leaves only when the reader follows its link or the program goes elsewhere, and
    // the web site it leaves for may send it on to another web address; a page from a file that
    // sends itself on (a refresh, a form) goes nowhere.
    const bool readerStep = type == NavigationTypeLinkClicked || type == NavigationTypeTyped
            || type == NavigationTypeBackForward || type == NavigationTypeReload;
    const bool sentOn = type == NavigationTypeRedirect && m_leavingForWeb && isWebAddress(url);
    if (onBook && !readerStep && !sentOn)
        return false;
    if (type != NavigationTypeRedirect)
        m_leavingForWeb = readerStep && isWebAddress(url);
    // Scripts belong to web sites; the book and whatever else comes from a file runs none.
    settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, isWebAddress(url));
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

void GuardedPage::readerActed()
{
    m_dialogsShown = 0;
}

// Answering the page's dialog is not leave to ask again: the page's next dialogs wait for the
// reader's next step, and are dropped until then.
void GuardedPage::readerCommanded()
{
    if (!m_dialog) {
        readerActed();
        return;
    }
    m_dialogsShown = dialogsInARow;
    m_dialog->reject();
}

// Counted for the whole view: whichever origin or frame asks, and wherever the site has moved
// on to, it is the one page in front of the reader.
bool GuardedPage::mayShowDialog()
{
    if (m_dialog || m_dialogsShown >= dialogsInARow)
        return false;
    ++m_dialogsShown;
    return true;
}

// The engine waits for the answer: the event loop runs meanwhile, so that the toolbar, the
// menus and the window's own buttons stay the reader's, as a browser's page dialog keeps the
// browser's own controls free. Whatever closes the dialog, the page or its window, ends the
// wait.
bool GuardedPage::ask(QDialog *dialog)
{
    const QPointer<GuardedPage> page(this);
    const QPointer<QDialog> shown(dialog);
    dialog->setObjectName(QStringLiteral("pageDialog"));
    dialog->setWindowModality(Qt::NonModal);
    // A box that answers a page is no window to keep: nothing to minimise or maximise, and
    // its title, the site that asks, keeps the room that those buttons would take.
    FixedBox::keepFixed(dialog);
    // Wide enough for the window manager's bold title beside its icon and close button: the
    // box would fit its text alone, and a short message cut the site's name short.
    QFont title = dialog->font();
    title.setBold(true);
    dialog->setStyleSheet(QStringLiteral("QLabel { min-width: %1px; }")
                                  .arg(QFontMetrics(title).horizontalAdvance(dialog->windowTitle()) + 48));
    QEventLoop loop;
    bool accepted = false;
    connect(dialog, &QDialog::accepted, &loop, [&accepted] { accepted = true; });
    // A message box finishes with the button's own code, not as accepted.
    if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
        connect(box, &QMessageBox::buttonClicked, &loop, [&accepted, box](QAbstractButton *button) {
            accepted = box->buttonRole(button) == QMessageBox::AcceptRole;
        });
    }
    connect(dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    connect(dialog, &QObject::destroyed, &loop, &QEventLoop::quit);
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    m_dialog = dialog;
    dialog->show();
    // The keys are for the question: a window manager gives a new window of a running
    // program no focus of its own accord.
    dialog->activateWindow();
    loop.exec();
    delete shown.data();
    if (page)
        m_dialog = nullptr;
    return accepted;
}

void GuardedPage::javaScriptAlert(const QUrl &securityOrigin, const QString &msg)
{
    if (!mayShowDialog())
        return;
    auto *box = new QMessageBox(QMessageBox::NoIcon, dialogTitle(securityOrigin), msg, QMessageBox::Ok,
                                dialogParent(this));
    box->setTextFormat(Qt::PlainText);
    ask(box);
}

bool GuardedPage::javaScriptConfirm(const QUrl &securityOrigin, const QString &msg)
{
    // Leaving is the reader's or the program's decision, never the page's. A page that asks
    // the engine's question itself is only a page asking.
    if (msg == leavePageQuestion())
        return true;
    if (!mayShowDialog())
        return false;
    auto *box = new QMessageBox(QMessageBox::NoIcon, dialogTitle(securityOrigin), msg,
                                QMessageBox::Ok | QMessageBox::Cancel, dialogParent(this));
    box->setTextFormat(Qt::PlainText);
    return ask(box);
}

bool GuardedPage::javaScriptPrompt(const QUrl &securityOrigin, const QString &msg, const QString &defaultValue,
                                   QString *result)
{
    if (!mayShowDialog())
        return false;
    auto *input = new QInputDialog(dialogParent(this));
    input->setWindowTitle(dialogTitle(securityOrigin));
    input->setLabelText(msg);
    // The page's words are shown as they are: a label would take markup for its own.
    for (QLabel *label : input->findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
    input->setTextValue(defaultValue);
    QString typed;
    connect(input, &QInputDialog::textValueSelected, this, [&typed](const QString &text) { typed = text; });
    if (!ask(input))
        return false;
    *result = typed;
    return true;
}

// What a page writes to its console is the site's business: it stays off the reader's stderr.
void GuardedPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &, int, const QString &)
{
}
