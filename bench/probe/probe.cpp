// The reader's own start-up (runProgram, as main() runs it) with a watcher added once the
// splash is up:
//   probe faith [CHANGES [TIMEOUT_MS]]
//       prints "load T" when the main window is created, "armed T1 T2" for the span over which
//       its twenty quotation timers were made and armed, "shown T" when it is shown, and
//       "text T N <text>" each time the faith bar's text changes, N the number of the timer
//       whose quotation it is (0 for none); T in ms since the main window was created. Quits
//       after CHANGES changes (default 2), or when quotation 20 has come (the chain ends there),
//       or after TIMEOUT_MS (default 150000).
//   probe start [--trace]
//       the start-up alone; --trace prints "trace NAME T" lines, T in ms on the monotonic
//       clock, for the steps of the start-up.
//   probe web ADDRESS
//       the first web page after the start: 2.5 s after the main window shows, the view is sent
//       to ADDRESS ("click T"); quits 5 s later.
//   probe read
//       reading once the book is on screen: 2.5 s after the main window shows, Page Down to
//       the view ("pagedown T"), 2 s later Options > Font Size > Larger ("larger T"), then
//       quits after 2 s more ("quit T"); T in ms on the monotonic clock, taken just before the step, so
//       that a watcher of the screen can time the repaint. "scrolled Y" reports the page's
//       scroll position after Page Down.
// With --gl anywhere, the program runs on the engine's GL path instead of its own.

#include "commands/menubar.h"
#include "commands/menuitem.h"
#include "faithbar/quotationchain.h"
#include "faithbar/quotations.h"
#include "shell/desktopplatform.h"
#include "shell/form1.h"
#include "shell/splash.h"
#include "shell/startup.h"
#include "shell/statusbar.h"
#include "view/book/bookview.h"
#include "view/webbrowser.h"

#include <QAction>
#include <QApplication>
#include <QChildEvent>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QMetaEnum>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWindow>

#include <cstdio>
#include <ctime>

namespace {

double monotonicMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

bool tracing = false;

void trace(const char *name, const QString &detail = {})
{
    if (!tracing)
        return;
    std::printf("trace %s %.1f %s\n", name, monotonicMs(), qPrintable(detail));
    std::fflush(stdout);
}

// Notices the main window from the first event it receives, during its construction, just
// before its quotation timers are armed; then reads the faith bar's text every few ms.
class FaithWatcher : public QObject
{
public:
    FaithWatcher(int changes, QObject *parent)
        : QObject(parent)
        , m_changesLeft(changes)
    {
        m_poll.setTimerType(Qt::PreciseTimer);
        m_poll.setInterval(5);
        connect(&m_poll, &QTimer::timeout, this, &FaithWatcher::poll);
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_form) {
            if (auto *form = qobject_cast<Form1 *>(watched)) {
                m_form = form;
                m_sinceLoad.start();
                print("load", {});
                m_poll.start();
            }
        } else if (event->type() == QEvent::ChildAdded && m_armedEnd < 0) {
            // Each timer is made as a child of the chain and armed before the next one is made;
            // the chain is done when the window makes its next control.
            if (qobject_cast<QuotationChain *>(watched)) {
                if (m_armedBegin < 0)
                    m_armedBegin = m_sinceLoad.nsecsElapsed();
            } else if (watched == m_form && m_armedBegin >= 0) {
                m_armedEnd = m_sinceLoad.nsecsElapsed();
                std::printf("armed %.3f %.3f\n", m_armedBegin / 1e6, m_armedEnd / 1e6);
                std::fflush(stdout);
            }
        } else if (watched == m_form && event->type() == QEvent::Show && !m_shown) {
            m_shown = true;
            print("shown", {});
        }
        return false;
    }

private:
    void poll()
    {
        if (!m_form || !m_form->StatusBar1())
            return;
        const QString text = m_form->StatusBar1()->Panels(1).Text();
        if (text == m_text)
            return;
        m_text = text;
        int number = 0;
        for (int n = 1; n <= QuotationCount; ++n) {
            if (quotation(n) == text)
                number = n;
        }
        print("text", QString::number(number) + u' ' + text);
        if (m_seenFirst && (--m_changesLeft <= 0 || number == QuotationCount))
            QCoreApplication::quit();
        m_seenFirst = true;
    }

    void print(const char *what, const QString &text)
    {
        std::printf("%s %.1f %s\n", what, m_sinceLoad.nsecsElapsed() / 1e6, qPrintable(text));
        std::fflush(stdout);
    }

    QPointer<Form1> m_form;
    QElapsedTimer m_sinceLoad;
    QTimer m_poll;
    QString m_text;
    qint64 m_armedBegin = -1;
    qint64 m_armedEnd = -1;
    int m_changesLeft = 0;
    bool m_seenFirst = false;
    bool m_shown = false;
};

// Prints the steps of the start-up as they happen.
class StartTracer : public QObject
{
public:
    explicit StartTracer(QObject *parent)
        : QObject(parent)
    {
        qApp->installEventFilter(this);
    }

    void watchView(QWebEngineView *view)
    {
        if (!view || m_views.contains(view))
            return;
        m_views.append(view);
        connect(view, &QWebEngineView::loadStarted, this, [] { trace("view_load_started"); });
        connect(view, &QWebEngineView::loadFinished, this, [](bool ok) {
            trace("view_load_finished", ok ? QStringLiteral("ok") : QStringLiteral("failed"));
        });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::ChildAdded && m_form && !m_formShown
            && (watched == m_form || watched == m_form->centralWidget())) {
            // The controls in their creation order; each line ends the step before it.
            const QObject *child = static_cast<QChildEvent *>(event)->child();
            trace("form_child_added", QStringLiteral("%1 <- %2")
                                          .arg(watched == m_form ? QStringLiteral("Form1") : QStringLiteral("client"),
                                               QString::fromLatin1(child->metaObject()->className())));
        }
        if (m_form && !m_formExposed && (watched == m_form || (watched->isWindowType() && watched == m_form->windowHandle()))
            && type != QEvent::ChildAdded && type != QEvent::ChildPolished && type != QEvent::ChildRemoved) {
            const char *name = QMetaEnum::fromType<QEvent::Type>().valueToKey(type);
            trace("form_event", QStringLiteral("%1 %2")
                                        .arg(QLatin1String(watched == m_form ? "widget" : "window"),
                                             name ? QLatin1String(name) : QString::number(int(type))));
        }
        if (type == QEvent::Close && qobject_cast<Splash *>(watched)) {
            trace("splash_close");
        } else if (!m_form) {
            if (auto *form = qobject_cast<Form1 *>(watched)) {
                m_form = form;
                trace("form_created");
            }
        } else if (watched == m_form && type == QEvent::Show && !m_formShown) {
            m_formShown = true;
            trace("form_show");
            watchView(m_form->findChild<QWebEngineView *>());
        } else if (m_formShown && !m_formExposed && type == QEvent::Expose
                   && watched == m_form->windowHandle()) {
            m_formExposed = true;
            trace("form_expose");
        } else if (m_formShown && !m_formPainted && type == QEvent::Paint && watched->isWidgetType()
                   && static_cast<QWidget *>(watched)->window() == m_form) {
            m_formPainted = true;
            trace("form_first_widget_paint");
        }
        return false;
    }

private:
    QPointer<Form1> m_form;
    QList<QPointer<QWebEngineView>> m_views;
    bool m_formShown = false;
    bool m_formExposed = false;
    bool m_formPainted = false;
};

// Scrolls a page down and makes the text larger, once the main window has shown the book.
class ReadingDriver : public QObject
{
public:
    explicit ReadingDriver(QObject *parent)
        : QObject(parent)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *form = qobject_cast<Form1 *>(watched);
        if (form && event->type() == QEvent::Show && !m_form) {
            m_form = form;
            QTimer::singleShot(2300, this, &ReadingDriver::focusView);
        }
        return false;
    }

private:
    // As a reader would have it before pressing a key: the window active, the view focused.
    void focusView()
    {
        if (auto *browser = m_form ? qobject_cast<WebBrowser *>(m_form->WebBrowser1()) : nullptr) {
            m_form->activateWindow();
            browser->SetFocus();
        }
        QTimer::singleShot(200, this, &ReadingDriver::pageDown);
    }

    void pageDown()
    {
        auto *browser = m_form ? qobject_cast<WebBrowser *>(m_form->WebBrowser1()) : nullptr;
        QWidget *target = browser ? browser->bookView() : nullptr;
        if (!target) {
            std::printf("no view\n");
            QCoreApplication::exit(1);
            return;
        }
        std::printf("pagedown %.3f\n", monotonicMs());
        std::fflush(stdout);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_PageDown, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
        QCoreApplication::sendEvent(target, &release);
        QTimer::singleShot(1500, this, [browser] {
            std::printf("scrolled %d\n", browser->bookView()->verticalScrollBar()->value());
            std::fflush(stdout);
        });
        QTimer::singleShot(2000, this, &ReadingDriver::larger);
    }

    void larger()
    {
        std::printf("larger %.3f\n", monotonicMs());
        std::fflush(stdout);
        m_form->menus()->fontSizeItem(3)->action()->trigger();
        QTimer::singleShot(2000, qApp, [] {
            std::printf("quit %.3f\n", monotonicMs());
            std::fflush(stdout);
            QCoreApplication::quit();
        });
    }

    QPointer<Form1> m_form;
};

// The first web page after the start: 2.5 s after the main window shows, the view is sent to
// `address`, as More Free E-Books sends it to the maker's site ("click T", T in ms on the
// monotonic clock, taken just before); quits 5 s later.
class WebDriver : public QObject
{
public:
    WebDriver(const QString &address, QObject *parent)
        : QObject(parent)
        , m_address(address)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *form = qobject_cast<Form1 *>(watched);
        if (form && event->type() == QEvent::Show && !m_form) {
            m_form = form;
            QTimer::singleShot(2500, this, &WebDriver::click);
        }
        return false;
    }

private:
    void click()
    {
        auto *browser = m_form ? qobject_cast<WebBrowser *>(m_form->WebBrowser1()) : nullptr;
        if (!browser) {
            std::printf("no view\n");
            QCoreApplication::exit(1);
            return;
        }
        std::printf("click %.3f\n", monotonicMs());
        std::fflush(stdout);
        browser->Navigate2(m_address);
        QTimer::singleShot(5000, qApp, [] { QCoreApplication::quit(); });
    }

    QString m_address;
    QPointer<Form1> m_form;
};

} // namespace

int main(int argc, char *argv[])
{
    const double started = monotonicMs();
    QStringList options;
    for (int i = 1; i < argc; ++i)
        options.append(QString::fromLocal8Bit(argv[i]));
    const QString mode = options.value(0, QStringLiteral("start"));
    if (mode != QLatin1String("start") && mode != QLatin1String("faith") && mode != QLatin1String("read")
        && mode != QLatin1String("web"))
        return 2;
    const Rendering rendering = options.contains(QStringLiteral("--gl")) ? Rendering::OpenGL : Rendering::Software;
    tracing = options.contains(QStringLiteral("--trace"));
    if (tracing)
        std::printf("trace main %.1f \n", started);

    int programArgc = 1;
    return runProgram(programArgc, argv, [&](DesktopPlatform &) {
        trace("splash_shown");
        if (tracing) {
            auto *tracer = new StartTracer(qApp);
            // The warm view is the one top-level web view while the splash is up.
            QTimer::singleShot(0, tracer, [tracer] {
                const auto windows = QApplication::topLevelWidgets();
                for (QWidget *window : windows) {
                    if (qobject_cast<WebBrowser *>(window))
                        tracer->watchView(window->findChild<QWebEngineView *>());
                }
            });
        }
        if (mode == QLatin1String("read"))
            new ReadingDriver(qApp);
        if (mode == QLatin1String("web"))
            new WebDriver(options.value(1), qApp);
        if (mode == QLatin1String("faith")) {
            const int changes = options.value(1, QStringLiteral("2")).toInt();
            const int timeout = options.value(2, QStringLiteral("150000")).toInt();
            new FaithWatcher(changes, qApp);
            QTimer::singleShot(timeout, qApp, [] {
                std::printf("timeout\n");
                QCoreApplication::exit(1);
            });
        }
    }, rendering);
}
