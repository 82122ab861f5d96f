#include "testmain.h"
#include "testplatform.h"
#include "enginewait.h"

#include "commands/menubar.h"
#include "commands/menuitem.h"
#include "commands/toolbarcommands.h"
#include "faithbar/quotations.h"
#include "shell/accessibleapplication.h"
#include "shell/form1.h"
#include "shell/statusbar.h"
#include "shell/toolbar.h"
#include "view/reading/bookcolours.h"
#include "view/reading/bookcontents.h"
#include "view/finddialog.h"
#include "view/book/bookview.h"
#include "view/webbrowser.h"

#include <QAccessible>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QWebEngineView>

// The reader for someone who uses a screen reader or no mouse: every control has a name that
// assistive technology can read, the faith bar's quotation can be read, and the menus, the
// bars and the book can be reached and used with the keyboard alone.
class tst_Accessibility : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void toolbarButtonsHaveNames();
    void menuItemsHaveNamesAndMarks();
    void barsHaveNames_data();
    void barsHaveNames();
    void faithBarTextIsReadable();
    void altAndArrowKeysChooseAMenuItem_data();
    void altAndArrowKeysChooseAMenuItem();
    void tabVisitsViewFaithBarAndEveryToolbarButton();
    void tabStopsShowAFocusMark();
    void tabOutOfTheBookShowsWhereTheFocusWent();
    void viewKeysSelectCopyAndFind();
    void ctrlFRunsFindFromAnywhereInTheWindow_data();
    void ctrlFRunsFindFromAnywhereInTheWindow();
    void ctrlFOutsideTheBookOpensItsFindDialog();
    void altKeysGoBackForwardAndToTheStartPage();
    void contextMenuOffersOnlyWhatWorks();
    void screenReaderListsOnlyTheWindowsOnTheScreen();
    void contextMenuOpensFromTheKeyboard_data();
    void contextMenuOpensFromTheKeyboard();
    void contentsAndColoursByKeyboard();

private:
    void openWindow(bool realView);
    // The main window afresh with the real view, once the book has loaded in it; null when it
    // does not load.
    WebBrowser *openBookWindow();
    // Opens the book's context menu with Shift+F10 and moves down it to `item`; false when
    // either does not come about.
    bool openContextMenuAt(const QString &item);
    // Keys go to the window as the keyboard sends them: to whatever has the focus there.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(m_form->windowHandle(), key, modifiers);
    }

    std::unique_ptr<TestPlatform> m_platform;
    QPointer<Form1> m_form;
};

// The names of the menu items below an accessible menu bar or menu, depth first, a submenu's
// items after its own name.
static void collectMenuItems(QAccessibleInterface *parent, QStringList &names, QList<QAccessibleInterface *> &items)
{
    for (int i = 0; i < parent->childCount(); ++i) {
        QAccessibleInterface *child = parent->child(i);
        if (!child)
            continue;
        // A toggle is read as a check box in its menu.
        if (child->role() == QAccessible::MenuItem || child->role() == QAccessible::CheckBox) {
            names.append(child->text(QAccessible::Name));
            items.append(child);
        }
        collectMenuItems(child, names, items);
    }
}

// The interface below `root` (itself included) whose name or value is `text`, if any.
static QAccessibleInterface *findReadable(QAccessibleInterface *root, const QString &text)
{
    if (root->text(QAccessible::Name) == text || root->text(QAccessible::Value) == text)
        return root;
    for (int i = 0; i < root->childCount(); ++i) {
        if (QAccessibleInterface *child = root->child(i)) {
            if (QAccessibleInterface *found = findReadable(child, text))
                return found;
        }
    }
    return nullptr;
}

void tst_Accessibility::openWindow(bool realView)
{
    m_platform = std::make_unique<TestPlatform>(realView);
    if (realView)
        m_platform->path = QStringLiteral(AMBERVALE_BINARY);
    m_form = new Form1(*m_platform);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
}

WebBrowser *tst_Accessibility::openBookWindow()
{
    delete m_form;
    openWindow(true);
    auto *view = static_cast<WebBrowser *>(m_form->WebBrowser1());
    QSignalSpy loaded(view, &WebBrowser::loadFinished);
    return view->showsBook() || EngineWait::forSignals(loaded) ? view : nullptr;
}

void tst_Accessibility::initTestCase()
{
    // As the program does before its application object stands for anything.
    AccessibleApplication::install();
}

void tst_Accessibility::init()
{
    openWindow(false);
}

void tst_Accessibility::cleanup()
{
    delete m_form;
    m_platform.reset();
}

void tst_Accessibility::toolbarButtonsHaveNames()
{
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(m_form);
    QVERIFY(window);
    const Toolbar *toolbar = m_form->Toolbar1();
    int buttons = 0;
    for (int index = 1; index <= toolbar->buttonCount(); ++index) {
        QToolButton *button = toolbar->button(index);
        if (!button)
            continue;
        ++buttons;
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), toolbar->entry(index).caption);
        QCOMPARE(accessible->role(), QAccessible::Button);
        // Reachable from the window down, where a screen reader looks.
        QVERIFY2(findReadable(window, toolbar->entry(index).caption), qPrintable(toolbar->entry(index).caption));
    }
    QCOMPARE(buttons, 8);
}

void tst_Accessibility::menuItemsHaveNamesAndMarks()
{
    QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(m_form->menuBar());
    QVERIFY(bar);
    QStringList names;
    QList<QAccessibleInterface *> items;
    collectMenuItems(bar, names, items);
    // Every item, the ones that open menus included, under the name it is shown with; the
    // access key's ampersand is not read out.
    QCOMPARE(names, QStringList({"File", "Print Preview", "Print", "Exit", "Edit", "Select All", "Copy", "View",
                                 "Toolbar", "Faith Bar", "Options", "Font Size", "Smaller", "Medium", "Larger",
                                 "Find", "About"}));

    // The check marks are read out as the reader sees them, and follow the commands.
    const auto accessibleItem = [&](const QString &name) { return items.at(names.indexOf(name)); };
    // The toggles are checkable whether checked or not; the commands are not.
    const QStringList toggles{"Toolbar", "Faith Bar", "Smaller", "Medium", "Larger"};
    for (const QString &name : std::as_const(names)) {
        QVERIFY2(bool(accessibleItem(name)->state().checkable) == toggles.contains(name), qPrintable(name));
        QCOMPARE(accessibleItem(name)->role(), toggles.contains(name) ? QAccessible::CheckBox : QAccessible::MenuItem);
        // A screen reader passes over an object that has no place in its parent.
        QAccessibleInterface *holder = accessibleItem(name)->parent();
        QVERIFY2(holder && holder->indexOfChild(accessibleItem(name)) >= 0, qPrintable(name));
        QCOMPARE(holder->child(holder->indexOfChild(accessibleItem(name)))->object(), accessibleItem(name)->object());
    }
    // A menu of toggles belongs to the item that opens it.
    QCOMPARE(accessibleItem("Toolbar")->parent()->parent()->text(QAccessible::Name), QStringLiteral("View"));
    QCOMPARE(accessibleItem("Larger")->parent()->parent()->text(QAccessible::Name), QStringLiteral("Font Size"));
    QVERIFY(accessibleItem("Toolbar")->state().checked);
    QVERIFY(accessibleItem("Faith Bar")->state().checked);
    for (const char *size : {"Smaller", "Medium", "Larger"})
        QVERIFY(!accessibleItem(QLatin1String(size))->state().checked);
    m_form->menus()->mnuViewStatusBar->action()->trigger();
    m_form->menus()->fontSizeItem(3)->action()->trigger();
    QVERIFY(!accessibleItem("Faith Bar")->state().checked);
    QVERIFY(accessibleItem("Toolbar")->state().checked);
    QVERIFY(accessibleItem("Larger")->state().checked);
    QVERIFY(!accessibleItem("Medium")->state().checked);
    for (const QString &name : toggles)
        QVERIFY2(accessibleItem(name)->state().checkable, qPrintable(name));
}

void tst_Accessibility::barsHaveNames_data()
{
    QTest::addColumn<QString>("bar");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("name");
    QTest::newRow("the tool bar inside the toolbar") << "toolBar" << QAccessible::ToolBar << "Toolbar buttons";
    QTest::newRow("the toolbar's button for what does not fit")
            << "moreButtons" << QAccessible::ButtonMenu << "More buttons";
    QTest::newRow("the faith bar") << "faithBar" << QAccessible::StatusBar << "Faith Bar";
}

void tst_Accessibility::barsHaveNames()
{
    QFETCH(QString, bar);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, name);

    const QHash<QString, QWidget *> bars{
        {"toolBar", m_form->Toolbar1()->findChild<QToolBar *>()},
        {"moreButtons", m_form->Toolbar1()->findChild<QToolButton *>("qt_toolbar_ext_button")},
        {"faithBar", m_form->StatusBar1()},
    };
    QWidget *widget = bars.value(bar);
    QVERIFY(widget);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), role);
    QCOMPARE(accessible->text(QAccessible::Name), name);
    QCOMPARE(findReadable(QAccessible::queryAccessibleInterface(m_form), name), accessible);
}

void tst_Accessibility::faithBarTextIsReadable()
{
    QAccessibleInterface *faithBar = QAccessible::queryAccessibleInterface(m_form->StatusBar1());
    QVERIFY(faithBar);
    QCOMPARE(faithBar->text(QAccessible::Name), QStringLiteral("Faith Bar"));
    QVERIFY(findReadable(faithBar, QString::fromLatin1(OpeningQuotation)));

    // Each new quotation is read under the bar as it is shown, the old one no more.
    m_platform->manualClock.advance(60000);
    const QString first = quotation(1);
    QCOMPARE(m_form->StatusBar1()->Panels(1).Text(), first);
    QVERIFY(findReadable(faithBar, first));
    QVERIFY(!findReadable(faithBar, QString::fromLatin1(OpeningQuotation)));
    // Also while the bar is hidden, so that it reads right when shown again.
    m_form->menus()->mnuViewStatusBar->action()->trigger();
    m_platform->manualClock.advance(60000);
    m_form->menus()->mnuViewStatusBar->action()->trigger();
    QVERIFY(findReadable(faithBar, m_form->StatusBar1()->Panels(1).Text()));
    QVERIFY(!findReadable(faithBar, first) || m_form->StatusBar1()->Panels(1).Text() == first);
}

void tst_Accessibility::altAndArrowKeysChooseAMenuItem_data()
{
    QTest::addColumn<bool>("realView");
    QTest::newRow("from a view that takes no keys of its own") << false;
    QTest::newRow("from the book's text") << true;
}

void tst_Accessibility::altAndArrowKeysChooseAMenuItem()
{
    QFETCH(bool, realView);
    if (realView)
        QVERIFY(openBookWindow());
    // The reader starts with the focus in the book.
    ENGINE_TRY_VERIFY(m_form->WebBrowser1()->isAncestorOf(QApplication::focusWidget())
                || QApplication::focusWidget() == m_form->WebBrowser1());

    // Alt alone enters the menu bar at File; Right twice reaches View; Down opens it at
    // Toolbar, Down again moves to Faith Bar, Return chooses it.
    QTest::keyPress(m_form->windowHandle(), Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(m_form->windowHandle(), Qt::Key_Alt, Qt::NoModifier);
    QTRY_VERIFY(m_form->menuBar()->hasFocus());
    QCOMPARE(m_form->menuBar()->activeAction(), m_form->menus()->mnuFile->action());
    press(Qt::Key_Right);
    press(Qt::Key_Right);
    QCOMPARE(m_form->menuBar()->activeAction(), m_form->menus()->mnuView->action());
    press(Qt::Key_Down);
    QTRY_VERIFY(QApplication::activePopupWidget());
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QVERIFY(m_form->StatusBar1()->isHidden());
    QVERIFY(!m_form->menus()->mnuViewStatusBar->Checked());
    QVERIFY(!m_form->Toolbar1()->isHidden());

    // Escape leaves the menus without choosing anything, and the keys go back to the book.
    QTest::keyPress(m_form->windowHandle(), Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(m_form->windowHandle(), Qt::Key_Alt, Qt::NoModifier);
    QTRY_VERIFY(m_form->menuBar()->hasFocus());
    press(Qt::Key_Escape);
    QTRY_VERIFY(!m_form->menuBar()->hasFocus());
    QVERIFY(m_form->WebBrowser1()->isAncestorOf(QApplication::focusWidget())
            || QApplication::focusWidget() == m_form->WebBrowser1());
    QVERIFY(m_form->StatusBar1()->isHidden());
    QVERIFY(m_platform->runtimeErrors.isEmpty());
}

void tst_Accessibility::tabVisitsViewFaithBarAndEveryToolbarButton()
{
    const Toolbar *toolbar = m_form->Toolbar1();
    QList<QWidget *> expected{m_form->WebBrowser1(), m_form->StatusBar1()};
    for (int index = 1; index <= toolbar->buttonCount(); ++index) {
        if (QToolButton *button = toolbar->button(index))
            expected.append(button);
    }
    expected.append(m_form->WebBrowser1());

    QTRY_COMPARE(QApplication::focusWidget(), m_form->WebBrowser1());
    QList<QWidget *> met{QApplication::focusWidget()};
    for (qsizetype i = 1; i < expected.size(); ++i) {
        press(Qt::Key_Tab);
        met.append(QApplication::focusWidget());
    }
    QCOMPARE(met, expected);
    // Back the same way.
    for (qsizetype i = expected.size() - 2; i >= 0; --i) {
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), expected.at(i));
    }

    // A button reached with Tab is pressed with Space, and does its command.
    RecordingView *view = m_platform->recordingView();
    view->calls.clear();
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), toolbar->button(ToolbarCommands::StartPageButton));
    press(Qt::Key_Space);
    QCOMPARE(view->calls.size(), 1);
    QVERIFY2(view->calls.first().startsWith(QLatin1String("Navigate(")), qPrintable(view->calls.first()));
}

void tst_Accessibility::viewKeysSelectCopyAndFind()
{
    WebBrowser *view = openBookWindow();
    QVERIFY(view);
    ENGINE_TRY_VERIFY(view->isAncestorOf(QApplication::focusWidget()));

    QApplication::clipboard()->clear();
    press(Qt::Key_A, Qt::ControlModifier);
    QVERIFY(view->bookView()->textCursor().hasSelection());
    press(Qt::Key_C, Qt::ControlModifier);
    ENGINE_TRY_VERIFY(QApplication::clipboard()->text().contains(QLatin1String("Palendor")));

    press(Qt::Key_F, Qt::ControlModifier);
    ENGINE_TRY_VERIFY(view->findDialog() && view->findDialog()->isVisible());
    // The dialog takes the keys: typing searches at once.
    ENGINE_TRY_VERIFY(view->findDialog()->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("lamp"));
    ENGINE_TRY_VERIFY(view->findDialog()->status().contains(QLatin1String(" of ")));
    QVERIFY(m_platform->runtimeErrors.isEmpty());
}

void tst_Accessibility::tabStopsShowAFocusMark()
{
    QTRY_COMPARE(QApplication::focusWidget(), m_form->WebBrowser1());
    // Every stop after the book, once round: the faith bar and the eight toolbar buttons.
    QStringList unmarked;
    for (int stop = 0; stop < 9; ++stop) {
        press(Qt::Key_Tab);
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused && focused != m_form->WebBrowser1());
        const QImage withFocus = focused->grab().toImage();
        focused->clearFocus();
        if (focused->grab().toImage() == withFocus)
            unmarked.append(focused->accessibleName());
        focused->setFocus(Qt::TabFocusReason);
    }
    QCOMPARE(unmarked, QStringList());
}

void tst_Accessibility::tabOutOfTheBookShowsWhereTheFocusWent()
{
    WebBrowser *view = openBookWindow();
    QVERIFY(view);
    QTRY_VERIFY(view->isAncestorOf(QApplication::focusWidget()));
    // As after a click into the book: no keyboard travel shown yet.
    m_form->setAttribute(Qt::WA_KeyboardFocusChange, false);

    // Tab goes to the book's one link, then out of the book.
    const auto inTheBook = [view] { return view->isAncestorOf(QApplication::focusWidget()); };
    press(Qt::Key_Tab);
    QVERIFY(inTheBook());
    QVERIFY(!view->bookView()->chosenLink().isEmpty());
    press(Qt::Key_Tab);
    // Whichever stop comes next shows the mark.
    QWidget *reached = QApplication::focusWidget();
    QVERIFY(reached && !inTheBook() && m_form->isAncestorOf(reached));
    QVERIFY(m_form->testAttribute(Qt::WA_KeyboardFocusChange));
    const QImage marked = reached->grab().toImage();
    reached->clearFocus();
    QVERIFY(reached->grab().toImage() != marked);
}

void tst_Accessibility::ctrlFRunsFindFromAnywhereInTheWindow_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("viewTakesFocus");
    QTest::addColumn<QStringList>("calls");

    const QStringList find{"SetFocus", "Key(Ctrl+F)"};
    QTest::newRow("in the book: the view answers its own key") << "view" << true << QStringList{"Key(Ctrl+F)"};
    QTest::newRow("on the faith bar") << "faithBar" << true << find;
    QTest::newRow("on a toolbar button") << "button" << true << find;
    QTest::newRow("in the menu bar, entered with Alt") << "menuBar" << true << find;
    // The keystroke then goes where the focus is, and must not run Find over and over.
    QTest::newRow("on the faith bar, the view refusing the focus")
            << "faithBar" << false << QStringList{"SetFocus"};
}

void tst_Accessibility::ctrlFRunsFindFromAnywhereInTheWindow()
{
    QFETCH(QString, start);
    QFETCH(bool, viewTakesFocus);
    QFETCH(QStringList, calls);

    RecordingView *view = m_platform->recordingView();
    view->focusOnSetFocus = viewTakesFocus;
    QTRY_COMPARE(QApplication::focusWidget(), view);
    if (start == u"faithBar") {
        m_form->StatusBar1()->setFocus(Qt::TabFocusReason);
    } else if (start == u"button") {
        m_form->Toolbar1()->button(ToolbarCommands::StartPageButton)->setFocus(Qt::TabFocusReason);
    } else if (start == u"menuBar") {
        QTest::keyPress(m_form->windowHandle(), Qt::Key_Alt, Qt::AltModifier);
        QTest::keyRelease(m_form->windowHandle(), Qt::Key_Alt, Qt::NoModifier);
        QTRY_VERIFY(m_form->menuBar()->hasFocus());
    }
    QWidget *before = QApplication::focusWidget();
    view->calls.clear();
    press(Qt::Key_F, Qt::ControlModifier);
    // The view hears the Ctrl key itself go down first.
    view->calls.removeAll(QStringLiteral("Key(Ctrl+Control)"));
    QCOMPARE(view->calls, calls);
    QCOMPARE(QApplication::focusWidget(), viewTakesFocus ? static_cast<QWidget *>(view) : before);
    QVERIFY(m_platform->runtimeErrors.isEmpty());
}

void tst_Accessibility::ctrlFOutsideTheBookOpensItsFindDialog()
{
    delete m_form;
    openWindow(true);
    auto *view = static_cast<WebBrowser *>(m_form->WebBrowser1());
    m_form->StatusBar1()->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), m_form->StatusBar1());
    press(Qt::Key_F, Qt::ControlModifier);
    QVERIFY(view->findDialog());
    QTRY_VERIFY(view->findDialog()->isVisible());
    QVERIFY(m_platform->runtimeErrors.isEmpty());
}

void tst_Accessibility::altKeysGoBackForwardAndToTheStartPage()
{
    WebBrowser *view = openBookWindow();
    QVERIFY(view);
    QSignalSpy loaded(view, &WebBrowser::loadFinished);
    const QUrl book = view->url();
    const QString other = QStringLiteral("data:text/html,<title>Other</title><p>Another page</p>");
    QVERIFY(view->Navigate2(other));
    QVERIFY(EngineWait::forSignals(loaded, 1));
    QCOMPARE(view->url(), QUrl(other));
    QTRY_VERIFY(view->isAncestorOf(QApplication::focusWidget()));

    press(Qt::Key_Left, Qt::AltModifier);
    QVERIFY(EngineWait::forSignals(loaded, 2));
    QCOMPARE(view->url(), book);
    press(Qt::Key_Right, Qt::AltModifier);
    QVERIFY(EngineWait::forSignals(loaded, 3));
    QCOMPARE(view->url(), QUrl(other));
    // The start page is built afresh, as the toolbar's Start Page builds it: a new visit, not
    // a step back.
    press(Qt::Key_Home, Qt::AltModifier);
    QVERIFY(EngineWait::forSignals(loaded, 4));
    QCOMPARE(view->url(), book);
    QCOMPARE(view->historyCount(), 3);
    press(Qt::Key_Left, Qt::AltModifier);
    QVERIFY(EngineWait::forSignals(loaded, 5));
    QCOMPARE(view->url(), QUrl(other));
    QVERIFY(m_platform->runtimeErrors.isEmpty());
}

void tst_Accessibility::contextMenuOffersOnlyWhatWorks()
{
    WebBrowser *view = openBookWindow();
    QVERIFY(view);

    QSignalSpy requested(view->bookView(), &QWidget::customContextMenuRequested);
    const QPoint inTheBook = view->bookView()->mapTo(m_form, view->bookView()->rect().center());
    QTest::mouseClick(m_form->windowHandle(), Qt::RightButton, {}, inTheBook);
    QVERIFY(EngineWait::forSignals(requested));
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QStringList entries;
    for (QAction *action : menu->actions())
        entries.append(action->text());
    // A line after Read Aloud says why, where no speech can be had.
    QCOMPARE(entries.mid(0, 8), QStringList({"Back", "Forward", "Copy", "Select All", "", "Contents", "Colours", "Read Aloud"}));
    QVERIFY(entries.size() == 8 || (entries.size() == 9 && !menu->actions().at(7)->isEnabled()));

    menu->actions().at(3)->trigger();
    menu->close();
    QVERIFY(view->bookView()->textCursor().hasSelection());
    QVERIFY(m_platform->runtimeErrors.isEmpty());
}

// A window that is never on the screen (the warm-up's view, the web engine's own once a web page
// was shown) is no window for a screen reader's list of the program's windows.
void tst_Accessibility::screenReaderListsOnlyTheWindowsOnTheScreen()
{
    delete m_form;
    openWindow(true);
    QWidget hidden;
    hidden.setWindowTitle(QStringLiteral("Never shown"));
    hidden.setAttribute(Qt::WA_DontShowOnScreen);
    hidden.show();

    QAccessibleInterface *application = QAccessible::queryAccessibleInterface(qApp);
    QVERIFY(application);
    QCOMPARE(application->role(), QAccessible::Application);
    // Off-screen windows exist for the toolkit all the same.
    int unshown = 0;
    for (QWindow *window : QGuiApplication::topLevelWindows())
        unshown += !window->isVisible();
    QVERIFY2(unshown >= 1, qPrintable(QString::number(unshown)));

    QStringList listed;
    for (int i = 0; i < application->childCount(); ++i) {
        QAccessibleInterface *child = application->child(i);
        QVERIFY(child);
        listed.append(child->text(QAccessible::Name));
        QCOMPARE(application->indexOfChild(child), i);
        QVERIFY2(child->window() && child->window()->isVisible(), qPrintable(listed.last()));
        QVERIFY2(!child->state().invisible, qPrintable(listed.last()));
    }
    QCOMPARE(listed, QStringList{QStringLiteral("Ambervale")});
}

void tst_Accessibility::contextMenuOpensFromTheKeyboard_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    QTest::newRow("the Menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
}

void tst_Accessibility::contextMenuOpensFromTheKeyboard()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    WebBrowser *view = openBookWindow();
    QVERIFY(view);
    ENGINE_TRY_VERIFY(view->isAncestorOf(QApplication::focusWidget()));

    QSignalSpy requested(view->bookView(), &QWidget::customContextMenuRequested);
    press(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(EngineWait::forSignals(requested));
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QVERIFY(menu->findChild<QMenu *>(QStringLiteral("contentsMenu")));
    QVERIFY(menu->findChild<QMenu *>(QStringLiteral("coloursMenu")));
    // On its first item that can be chosen, which a screen reader reads as the menu opens.
    QAction *first = nullptr;
    for (QAction *item : menu->actions()) {
        if (!first && item->isEnabled() && !item->isSeparator())
            first = item;
    }
    QVERIFY(first);
    QCOMPARE(menu->activeAction(), first);
    // Inside the view, where the keyboard's place in the book is.
    QVERIFY(QRect(view->mapToGlobal(QPoint(0, 0)), view->size()).contains(menu->pos()));
    press(Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());
}

bool tst_Accessibility::openContextMenuAt(const QString &item)
{
    auto *view = static_cast<WebBrowser *>(m_form->WebBrowser1());
    QSignalSpy requested(view->bookView(), &QWidget::customContextMenuRequested);
    press(Qt::Key_F10, Qt::ShiftModifier);
    if (!EngineWait::forSignals(requested))
        return false;
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    for (int step = 0; menu && step < 12; ++step) {
        if (menu->activeAction() && menu->activeAction()->text() == item)
            return true;
        press(Qt::Key_Down);
    }
    return false;
}

// The submenus as a keyboard user meets them: Down to the item, Right into it, Down to the
// choice, Return.
void tst_Accessibility::contentsAndColoursByKeyboard()
{
    delete m_form;
    openWindow(true);
    auto *view = static_cast<WebBrowser *>(m_form->WebBrowser1());
    ENGINE_TRY_VERIFY(view->contents()->headings().size() > 3);
    ENGINE_TRY_VERIFY(view->isAncestorOf(QApplication::focusWidget()));

    QVERIFY(openContextMenuAt(QStringLiteral("Colours")));
    press(Qt::Key_Right);
    QTRY_COMPARE(QApplication::activePopupWidget()->objectName(), QStringLiteral("coloursMenu"));
    auto *colours = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QCOMPARE(colours->activeAction()->text(), QStringLiteral("Book"));
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    QCOMPARE(colours->activeAction()->text(), QStringLiteral("Night"));
    press(Qt::Key_Return);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(view->colours()->scheme(), BookColours::Night);
    QVERIFY(view->colourChoices().at(BookColours::Night)->isChecked());

    QSignalSpy went(view->contents(), &BookContents::wentTo);
    QVERIFY(openContextMenuAt(QStringLiteral("Contents")));
    press(Qt::Key_Right);
    QTRY_COMPARE(QApplication::activePopupWidget()->objectName(), QStringLiteral("contentsMenu"));
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    QVERIFY(EngineWait::forSignals(went));
    QCOMPARE(went.last().value(0).toInt(), 3);
    QTextCursor line = view->bookView()->textCursor();
    line.movePosition(QTextCursor::EndOfLine, QTextCursor::KeepAnchor);
    QCOMPARE(line.selectedText().trimmed(), view->contents()->headings().at(3));
    QVERIFY(view->isAncestorOf(QApplication::focusWidget()));
    QVERIFY(m_platform->runtimeErrors.isEmpty());
}

AMBERVALE_TEST_MAIN(tst_Accessibility)
#include "tst_accessibility.moc"
