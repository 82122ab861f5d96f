// The program itself, started as main() starts it, taking pictures of its main window as a
// reader sees it: the first screen, the book scrolled by three lines, the toolbar hidden and
// shown again, the faith bar with the opening quotation and each of the twenty, the find
// dialog over a match, a page whose renderer was ended, and the whole screen with the About
// box open. Run it under a window manager, for example with the shared look tool; the
// pictures go to the folder named by SCREENS_DIR (default: the current one).

#include "commands/menubar.h"
#include "commands/menuitem.h"
#include "faithbar/quotations.h"
#include "shell/desktopplatform.h"
#include "shell/form1.h"
#include "shell/startup.h"
#include "shell/statusbar.h"
#include "shell/toolbar.h"
#include "about/aboutbox.h"
#include "about/dialog.h"
#include "view/finddialog.h"
#include "view/webbrowser.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QWebEngineView>
#include <QWheelEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QWebEnginePage>

#include <csignal>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Runs a fixed list of steps off a 100 ms ticker. Each step waits for its ready condition, acts
// once, then holds back the next step for its settle time so the window can redraw before a
// picture. The platform is its parent, so it goes when the platform does.
class Shots : public QObject
{
public:
    explicit Shots(DesktopPlatform &platform)
        : QObject(&platform)
        , m_platform(platform)
        , m_folder(qEnvironmentVariable("SCREENS_DIR", QStringLiteral(".")))
    {
        // Makes the folder first, so the pictures have somewhere to be saved.
        QDir().mkpath(m_folder);
        connect(&m_ticker, &QTimer::timeout, this, &Shots::tick);
        m_ticker.start(100);
        plan();
    }

private:
    struct Step
    {
        // Polled on each tick until it holds; the step does not act before then.
        std::function<bool()> ready;
        std::function<void()> act;
        // Pause after the act before the next step may start; 0 lets the next step follow on the
        // next tick.
        int settleMs = 700;
    };

    Form1 *form() const
    {
        const auto windows = QApplication::topLevelWidgets();
        for (QWidget *window : windows) {
            if (auto *found = qobject_cast<Form1 *>(window); found && found->isVisible())
                return found;
        }
        return nullptr;
    }
    WebBrowser *view() const { return form() ? qobject_cast<WebBrowser *>(form()->WebBrowser1()) : nullptr; }
    bool bookShown() const { return view() && !view()->webPage()->isLoading() && !view()->webPage()->url().isEmpty(); }

    // With no area, takes the main window's frame plus 4 pixels on each side, joined with the find
    // dialog's frame while that is visible. The grab is of the screen, window 0, so whatever lies
    // over that rectangle is in the picture. Prints the path, the frame and the view's place in
    // twips.
    void shoot(const QString &name, const QRect &area = {})
    {
        QScreen *screen = QGuiApplication::primaryScreen();
        QRect rect = area.isValid() ? area : form()->frameGeometry().adjusted(-4, -4, 4, 4);
        if (FindDialog *find = view()->findDialog(); find && find->isVisible() && !area.isValid())
            rect = rect.united(find->frameGeometry().adjusted(-4, -4, 4, 4));
        const QPixmap picture = screen->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height());
        const QString path = m_folder + QLatin1Char('/') + name + QStringLiteral(".png");
        picture.save(path);
        std::printf("%s frame %d,%d %dx%d view %g,%g %gx%g twips\n", qPrintable(path), form()->frameGeometry().x(),
                    form()->frameGeometry().y(), form()->frameGeometry().width(), form()->frameGeometry().height(),
                    form()->WebBrowser1()->Left(), form()->WebBrowser1()->Top(), form()->WebBrowser1()->Width(),
                    form()->WebBrowser1()->Height());
        // Flushed at once, so each line reaches a pipe as its picture is taken.
        std::fflush(stdout);
    }

    // One notch of the wheel over the page: three lines.
    void wheel()
    {
        // The wheel event goes to the widget that takes input for the web view; without one there
        // is nothing to scroll.
        QWidget *page = view()->webView()->focusProxy();
        if (!page)
            return;
        const QPointF centre = QRectF(page->rect()).center();
        // An angle delta of -120 is one notch, toward the end of the page.
        QWheelEvent event(centre, page->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(page, &event);
    }

    void plan()
    {
        const auto always = [] { return true; };
        // The first step waits for the window and a loaded page, then leaves 2 s for the page to
        // draw.
        m_steps.push_back({[this] { return form() && bookShown(); }, [] {}, 2000});
        m_steps.push_back({always, [this] { shoot(QStringLiteral("1-first")); }});
        m_steps.push_back({always, [this] { wheel(); }});
        m_steps.push_back({always, [this] { shoot(QStringLiteral("2-scrolled")); }});
        // Toggling twice hides the toolbar and shows it again; the next picture shows the layout
        // afterwards.
        m_steps.push_back({always, [this] {
                               form()->menus()->mnuViewtoolbar->action()->trigger();
                               form()->menus()->mnuViewtoolbar->action()->trigger();
                           }});
        m_steps.push_back({always, [this] { shoot(QStringLiteral("3-toolbar-off-on")); }});
        // k runs from 0 to QuotationCount inclusive: 0 shows the opening quotation, 1 onwards each
        // numbered quotation, one picture apiece.
        for (int k = 0; k <= QuotationCount; ++k) {
            m_steps.push_back({always, [this, k] {
                                   form()->StatusBar1()->Panels(1).setText(
                                           k == 0 ? QString::fromLatin1(OpeningQuotation) : quotation(k));
                               }, 200});
            m_steps.push_back({always, [this, k] {
                                   const QRect bar(form()->StatusBar1()->mapToGlobal(QPoint(0, 0)),
                                                   form()->StatusBar1()->size());
                                   // The number is padded to two digits, so k = 7 gives
                                   // "4-faithbar-07".
                                   shoot(QStringLiteral("4-faithbar-%1").arg(k, 2, 10, QLatin1Char('0')),
                                         bar.adjusted(-2, -6, 2, 2));
                               }, 0});
        }
        m_steps.push_back({always, [this] { form()->menus()->mnuFind->action()->trigger(); }});
        // Waits until the find dialog is open, types the word (SCREENS_FIND or "faith"), then
        // leaves 1.5 s for the match to show.
        m_steps.push_back({[this] { return view()->findDialog() && view()->findDialog()->isVisible(); }, [this] {
                               view()->findDialog()->findChild<QLineEdit *>(QStringLiteral("findText"))
                                       ->setText(qEnvironmentVariable("SCREENS_FIND", QStringLiteral("faith")));
                           }, 1500});
        m_steps.push_back({always, [this] { shoot(QStringLiteral("5-find")); }});
        // Closes the find dialog and kills the page's renderer process, then leaves 3 s for the
        // window to show the ended page.
        m_steps.push_back({always, [this] {
                               view()->findDialog()->reject();
                               ::kill(pid_t(view()->webPage()->renderProcessPid()), SIGKILL);
                           }, 3000});
        m_steps.push_back({always, [this] { shoot(QStringLiteral("6-page-ended")); }});
        m_steps.push_back({always, [this] { form()->Toolbar1()->button(3)->click(); }, 2000});
        // Waits until a page has loaded again after the click before taking the picture.
        m_steps.push_back({[this] { return bookShown(); }, [this] { shoot(QStringLiteral("7-start-page-again")); }});
        m_steps.push_back({always, [this] { m_platform.aboutBox().show(); }, 1500});
        m_steps.push_back({always, [this] {
                               std::printf("about box frame %d,%d %dx%d\n", m_platform.aboutBox().dialog()->frameGeometry().x(),
                                           m_platform.aboutBox().dialog()->frameGeometry().y(),
                                           m_platform.aboutBox().dialog()->frameGeometry().width(),
                                           m_platform.aboutBox().dialog()->frameGeometry().height());
                               // A whole-screen area overrides the window-and-dialog rectangle, so
                               // the About box is in the picture wherever it lies.
                               shoot(QStringLiteral("8-screen"), QGuiApplication::primaryScreen()->geometry());
                           }});
        m_steps.push_back({always, [this] { form()->menus()->mnuFileExit->action()->trigger(); }});
    }

    void tick()
    {
        // Nothing happens while a settle pause runs, after the last step, or while the current
        // step is not ready.
        if (m_waiting || m_current >= m_steps.size() || !m_steps[m_current].ready())
            return;
        // The index moves on before the act, so a step acts only once even if a later tick comes
        // during it.
        Step &step = m_steps[m_current++];
        step.act();
        m_waiting = true;
        // The pause ends through this object's own timer call, so it stops when the object goes.
        QTimer::singleShot(step.settleMs, this, [this] { m_waiting = false; });
    }

    DesktopPlatform &m_platform;
    QString m_folder;
    std::vector<Step> m_steps;
    size_t m_current = 0;
    bool m_waiting = false;
    QTimer m_ticker;
};

} // namespace

int main(int argc, char *argv[])
{
    // No delete is needed: the platform owns the object through its parent.
    return runProgram(argc, argv, [](DesktopPlatform &platform) { new Shots(platform); });
}
