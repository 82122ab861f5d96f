/*
 * Tests the about dialog against its fixed design: each control's kind, parent and place in twips,
 * the colours and fonts, the label texts and how they fit, the banner's cursor and clicks, focus
 * and keys, what a screen reader meets, and how the box is opened, brought forward, closed and
 * destroyed. init gives every test a fresh AboutBox, wired to a recording launcher and to a list
 * of reported errors. cleanup destroys that box and requires that no Dialog is left showing. Most
 * tests open the box through openBox, which waits until the box is the active window.
 */
#include <QtTest>

#include "contrast.h"

#include "about/aboutbox.h"
#include "about/dialog.h"
#include "about/launcher.h"
#include "common/guard.h"
#include "common/twips.h"

#include <QAccessible>
#include <QApplication>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <map>
#include <memory>

namespace {

// Sees every launch; can refuse one or fail by throwing, as a launch that finds no program.
class RecordingLauncher : public Launcher
{
public:
    // Started returns true, Refused returns false, and Throws raises StepFailure; the launch is
    // recorded first in each case.
    enum class Outcome { Started, Refused, Throws };

    bool launch(const QString &commandLine) override
    {
        // Recorded before the outcome is acted on, so refused and thrown launches are counted as
        // well.
        lines.append(commandLine);
        if (outcome == Outcome::Throws)
            throw StepFailure("no program by that name");
        return outcome == Outcome::Started;
    }

    Outcome outcome = Outcome::Started;
    QStringList lines;
};

QRect inTwips(const QRect &pixels)
{
    // Each value is converted on its own and cut to an int, so the result compares exactly with
    // the whole-twip rectangles the tests expect.
    return QRect(int(Twips::fromPixels(pixels.x())), int(Twips::fromPixels(pixels.y())),
                 int(Twips::fromPixels(pixels.width())), int(Twips::fromPixels(pixels.height())));
}

// The top-level widgets shown now; comparing the list before and after an action shows whether
// anything, such as a message box, appeared.
QList<QWidget *> visibleWindows()
{
    QList<QWidget *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible())
            windows.append(widget);
    }
    return windows;
}

int openDialogs()
{
    int count = 0;
    for (QWidget *widget : QApplication::topLevelWidgets())
        count += qobject_cast<Dialog *>(widget) && widget->isVisible();
    return count;
}

// The face that drawing uses, without the foundry that fontconfig may add in brackets.
QString resolvedFamily(const QFont &font)
{
    const QString family = QFontInfo(font).family();
    // indexOf gives -1 when there is no bracket, and left(-1) keeps the whole name; "Face
    // [Foundry]" becomes "Face".
    return family.left(family.indexOf(QLatin1String(" [")));
}

// The one command line that every banner press is expected to hand the launcher.
constexpr QLatin1StringView makerLine("Start.exe http://www.palendor.example/");

} // namespace

class tst_Dialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void layout_data();
    void layout();
    void controlsAreCreatedInOrderWithTheirParents();
    void windowIsAFixedToolWindowAtItsStoredPlace();
    void colours_data();
    void colours();
    void textsStayReadableUnderLightAndDarkDesktops_data();
    void textsStayReadableUnderLightAndDarkDesktops();
    void fonts();
    void labelTextsFitTheirLabels_data();
    void labelTextsFitTheirLabels();
    void labelTextsSayWhatTheyMust();
    void bannerAtNaturalSizeWithPointingHand();
    void okButtonIsTheOnlyFocusStop();
    void keysLeaveTheBoxOpen_data();
    void keysLeaveTheBoxOpen();
    void returnOnTheFocusedOkClosesTheBox_data();
    void returnOnTheFocusedOkClosesTheBox();
    void okButtonShowsTheFocusMarkAtOnce();
    void screenReaderMeetsADialogAndAPressableBanner();
    void screenReaderReadsEveryLineAsTheBoxOpens();
    void showWhileOpenBringsTheSameBoxToTheFront();
    void closingDestroysAndShowOpensAFreshBox_data();
    void closingDestroysAndShowOpensAFreshBox();
    void bannerClickLaunchesTheMakersSite_data();
    void bannerClickLaunchesTheMakersSite();
    void failedLaunchIsSilent_data();
    void failedLaunchIsSilent();
    void openBoxKeepsTheProgramRunning();
    void boxGoesWithItsOwner();

private:
    Dialog *openBox();

    // A member, so it outlives each box that init makes and hands it to.
    RecordingLauncher m_launcher;
    // Filled by the box's error callback; the tests expect it to stay empty.
    QStringList m_runtimeErrors;
    // Held by pointer, so that cleanup and boxGoesWithItsOwner can destroy the box at a chosen
    // moment.
    std::unique_ptr<AboutBox> m_box;
};

void tst_Dialog::init()
{
    // Assigned anew, so each test starts with Started and no recorded lines, whatever the last
    // test set.
    m_launcher = RecordingLauncher();
    m_runtimeErrors.clear();
    m_box = std::make_unique<AboutBox>(m_launcher,
                                       [this](const QString &message) { m_runtimeErrors.append(message); });
}

void tst_Dialog::cleanup()
{
    m_box.reset();
    // Counted after the box is gone: a Dialog still shown at this point would have outlived its
    // owner.
    QCOMPARE(openDialogs(), 0);
}

Dialog *tst_Dialog::openBox()
{
    m_box->show();
    Dialog *dialog = m_box->dialog();
    // Null when show made no dialog or the dialog never became active, so each caller's QVERIFY
    // fails instead of testing a box without focus.
    if (dialog && !QTest::qWaitForWindowActive(dialog))
        return nullptr;
    return dialog;
}

void tst_Dialog::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("inside");
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<QString>("text");

    // Rows follow creation order, and places are in twips within the parent. An empty inside means
    // a control placed straight on the dialog, whose object name is empty. A text of * is not
    // checked here.
    QTest::newRow("Frame2") << "Frame2" << "QFrame" << "" << QRect(120, 2400, 6495, 1455) << "";
    QTest::newRow("Label4") << "Label4" << "QLabel" << "Frame2" << QRect(2760, 120, 855, 255) << "Version 11";
    QTest::newRow("Label3") << "Label3" << "QLabel" << "Frame2" << QRect(240, 360, 6135, 1095) << "*";
    QTest::newRow("Frame1") << "Frame1" << "QFrame" << "" << QRect(120, 0, 6495, 2415) << "";
    QTest::newRow("Label2") << "Label2" << "QLabel" << "Frame1" << QRect(120, 240, 6255, 1935) << "*";
    QTest::newRow("OKButton") << "OKButton" << "QPushButton" << "" << QRect(5520, 3960, 1095, 495) << "OK";
    QTest::newRow("Label1") << "Label1" << "QLabel" << "" << QRect(4440, 2400, 1335, 255) << "Version 11.0.0";
    QTest::newRow("Image1") << "Image1" << "Banner" << "" << QRect(120, 3960, 4500, 465) << "";
}

void tst_Dialog::layout()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, inside);
    QFETCH(QRect, twips);
    QFETCH(QString, text);

    Dialog *dialog = openBox();
    QVERIFY(dialog);
    auto *control = dialog->findChild<QWidget *>(name);
    QVERIFY(control);
    // The class name must match exactly, so Image1 must be a Banner; it goes through the label
    // branch below, where it alone is not word-wrapped.
    QCOMPARE(control->metaObject()->className(), kind);
    QCOMPARE(control->parentWidget()->objectName(), inside);
    QCOMPARE(control->isVisible(), true);
    // Frame2's row, for one: at 15 twips a pixel, 120, 2400, 6495, 1455 twips are 8, 160, 433, 97
    // pixels.
    QCOMPARE(inTwips(control->geometry()), twips);
    if (auto *label = qobject_cast<QLabel *>(control)) {
        if (text != u"*")
            QCOMPARE(label->text(), text);
        QCOMPARE(label->alignment(), Qt::AlignLeft | Qt::AlignTop);
        QCOMPARE(label->wordWrap(), name != u"Image1");
    } else if (auto *button = qobject_cast<QPushButton *>(control)) {
        QCOMPARE(button->text(), text);
        // Neither default nor auto-default, so Return reaches only a focused button;
        // keysLeaveTheBoxOpen depends on this.
        QCOMPARE(button->isDefault(), false);
        QCOMPARE(button->autoDefault(), false);
    } else {
        // Only the QFrame rows are left: each must draw a frame and hold at least one control.
        auto *frame = qobject_cast<QFrame *>(control);
        QVERIFY(frame->frameShape() != QFrame::NoFrame);
        QVERIFY(frame->children().size() > 0);
    }
}

void tst_Dialog::controlsAreCreatedInOrderWithTheirParents()
{
    Dialog *dialog = openBox();
    QVERIFY(dialog);
    // Depth first, in each parent's creation order.
    QStringList order;
    for (QWidget *control : dialog->findChildren<QWidget *>())
        order.append(control->objectName());
    // Eight controls in all, the same count a fresh box is checked for after a close.
    QCOMPARE(order, (QStringList{"Frame2", "Label4", "Label3", "Frame1", "Label2", "OKButton",
                                 "Label1", "Image1"}));
}

void tst_Dialog::windowIsAFixedToolWindowAtItsStoredPlace()
{
    Dialog *dialog = openBox();
    QVERIFY(dialog);

    QCOMPARE(dialog->windowTitle(), QStringLiteral("About Palendor"));
    QVERIFY(dialog->isWindow());
    // No parent: the box is a top-level window of its own, not tied to any main window, and it
    // does not block other windows.
    QCOMPARE(dialog->parentWidget(), nullptr);
    QCOMPARE(dialog->isModal(), false);

    // A tool window keeps out of the taskbar.
    QCOMPARE(dialog->windowType(), Qt::Tool);
    const Qt::WindowFlags flags = dialog->windowFlags();
    // With CustomizeWindowHint, only the hints listed are given: a title, a system menu and a
    // close button, with no minimise or maximise button and no staying on top.
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowStaysOnTopHint));

    // The client area, not the frame, is at the stored place: 4890, 1395 twips.
    QCOMPARE(dialog->geometry(), QRect(326, 93, 448, 304));
    // Both comparisons agree at 15 twips a pixel: 326 × 15 = 4890, 93 × 15 = 1395, 448 × 15 =
    // 6720, 304 × 15 = 4560.
    QCOMPARE(inTwips(dialog->geometry()), QRect(4890, 1395, 6720, 4560));
    // The minimum and maximum both equal the size, so the box cannot be resized.
    QCOMPARE(dialog->minimumSize(), QSize(448, 304));
    QCOMPARE(dialog->maximumSize(), QSize(448, 304));

    QVERIFY(dialog->autoFillBackground());
    // The grab below reads x 2, which lies left of every control since each starts at 120 twips, 8
    // pixels, and y 300, inside the 304-pixel height.
    QCOMPARE(dialog->palette().color(QPalette::Window), QColor(224, 224, 224));
    // The rendered face, where no control covers it.
    QCOMPARE(dialog->grab().toImage().pixelColor(2, 300), QColor(224, 224, 224));

    // The program icon, in all its sizes.
    const QList<QSize> iconSizes = dialog->windowIcon().availableSizes();
    for (const QSize size : {QSize(16, 16), QSize(32, 32), QSize(48, 48)})
        QVERIFY2(iconSizes.contains(size), qPrintable(QString::number(size.width())));
}

void tst_Dialog::colours_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPalette::ColorRole>("role");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("opaque");

    // The palette Qt gives QLabel by class name: Label4 is expected to keep these defaults, not
    // the box's grey and blue.
    const QPalette label = QApplication::palette("QLabel");
    const QColor grey(224, 224, 224);
    const QColor blue(0, 0, 192);
    QTest::newRow("Frame2 back") << "Frame2" << QPalette::Window << grey << true;
    QTest::newRow("Frame2 text") << "Frame2" << QPalette::WindowText << blue << true;
    QTest::newRow("Frame1 back") << "Frame1" << QPalette::Window << grey << true;
    QTest::newRow("Label4 default back") << "Label4" << QPalette::Window << label.color(QPalette::Window) << true;
    QTest::newRow("Label4 default text")
        << "Label4" << QPalette::WindowText << label.color(QPalette::WindowText) << true;
    // Not opaque: these labels draw their blue straight on whatever is filled behind them.
    QTest::newRow("Label3 text") << "Label3" << QPalette::WindowText << blue << false;
    QTest::newRow("Label2 text") << "Label2" << QPalette::WindowText << blue << false;
    QTest::newRow("Label1 text") << "Label1" << QPalette::WindowText << blue << false;
    // A push button is neither a QLabel nor a QFrame, so its opaque flag is not checked.
    QTest::newRow("OKButton face") << "OKButton" << QPalette::Button << grey << false;
}

void tst_Dialog::colours()
{
    QFETCH(QString, name);
    QFETCH(QPalette::ColorRole, role);
    QFETCH(QColor, colour);
    QFETCH(bool, opaque);

    Dialog *dialog = openBox();
    QVERIFY(dialog);
    auto *control = dialog->findChild<QWidget *>(name);
    QVERIFY(control);
    QCOMPARE(control->palette().color(role), colour);
    if (qobject_cast<QLabel *>(control) || qobject_cast<QFrame *>(control))
        QCOMPARE(control->autoFillBackground(), opaque);
}

void tst_Dialog::textsStayReadableUnderLightAndDarkDesktops_data()
{
    QTest::addColumn<QPalette>("desktop");
    QTest::addColumn<QString>("name");
    const struct
    {
        const char *name;
        QPalette palette;
    } desktops[] = {{"light desktop", Contrast::lightDesktop()}, {"dark desktop", Contrast::darkDesktop()}};
    for (const auto &desktop : desktops) {
        for (const char *control : {"Label1", "Label2", "Label3", "Label4", "OKButton"})
            QTest::addRow("%s, %s", desktop.name, control) << desktop.palette << QString::fromLatin1(control);
    }
}

// The box forces its grey and its blue; whatever it leaves to the desktop must still stand out
// from them: every text against what it is drawn on, by its colours and on the screen.
void tst_Dialog::textsStayReadableUnderLightAndDarkDesktops()
{
    QFETCH(QPalette, desktop);
    QFETCH(QString, name);

    const QPalette before = QApplication::palette();
    QApplication::setPalette(desktop);
    // Restores the application palette even when a QVERIFY below returns early.
    const auto restore = qScopeGuard([&] { QApplication::setPalette(before); });
    Dialog *dialog = openBox();
    QVERIFY(dialog);
    auto *control = dialog->findChild<QWidget *>(name);
    QVERIFY(control);

    QColor text;
    QColor ground;
    // A push button draws its text in ButtonText on its Button face.
    if (qobject_cast<QPushButton *>(control)) {
        text = control->palette().color(QPalette::ButtonText);
        ground = control->palette().color(QPalette::Button);
    } else {
        text = control->palette().color(QPalette::WindowText);
        const QWidget *filled = control;
        // A transparent label shows through to its first opaque ancestor, or to the window.
        // Label2, which does not fill its background, is measured against Frame1's grey.
        while (!filled->autoFillBackground() && !filled->isWindow())
            filled = filled->parentWidget();
        ground = filled->palette().color(QPalette::Window);
    }
    QVERIFY2(Contrast::ratio(text, ground) >= Contrast::minimum,
             qPrintable(QStringLiteral("%1 on %2: %3").arg(text.name(), ground.name()).arg(Contrast::ratio(text, ground))));

    // On the screen: the commonest colour is the ground; the text's strongest pixel against it.
    const QImage shot = dialog->grab(QRect(control->mapTo(dialog, QPoint(0, 0)), control->size())).toImage();
    // Alpha is forced to opaque, so pixels that differ only in alpha count as one colour.
    std::map<QRgb, int> counts;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            ++counts[shot.pixel(x, y) | 0xff000000];
    // max_element keeps the first of equal counts, so a tie goes to the lower pixel value in the
    // map's order.
    const QRgb shownGround = std::max_element(counts.begin(), counts.end(), [](const auto &a, const auto &b) {
                                 return a.second < b.second;
                             })->first;
    double strongest = 1;
    // Every colour counted, the ground included, is measured against the ground, and the strongest
    // one decides.
    for (const auto &[pixel, count] : counts)
        strongest = std::max(strongest, Contrast::ratio(QColor(pixel), QColor(shownGround)));
    QVERIFY2(strongest >= Contrast::minimum,
             qPrintable(QStringLiteral("on %1 at most %2").arg(QColor(shownGround).name()).arg(strongest)));
}

void tst_Dialog::fonts()
{
    Dialog *dialog = openBox();
    QVERIFY(dialog);

    const QFont label1 = dialog->findChild<QLabel *>("Label1")->font();
    // Only the first family has to be the named face; the rest of the list is what may stand in
    // for it.
    QCOMPARE(label1.families().value(0), QStringLiteral("MS Sans Serif"));
    QCOMPARE(label1.weight(), QFont::Bold);
    QCOMPARE(label1.italic(), false);
    QCOMPARE(label1.underline(), false);
    QCOMPARE(label1.strikeOut(), false);
    // 8.25 points are 165 twips, 11 pixels.
    QCOMPARE(label1.pixelSize(), 11);
    // Where that face is missing, a named sans-serif stands in, not whatever the system finds.
    QVERIFY2(label1.families().contains(resolvedFamily(label1)), qPrintable(resolvedFamily(label1)));

    // Every other control uses the dialog's font: a plain sans-serif of about 8 points.
    const QFont font = dialog->font();
    QVERIFY2(font.families().contains(resolvedFamily(font)), qPrintable(resolvedFamily(font)));
    QCOMPARE(font.weight(), QFont::Normal);
    // About 8 points at 96 dots an inch is 10.67 pixels, so either 10 or 11 is accepted.
    QVERIFY(font.pixelSize() >= 10 && font.pixelSize() <= 11);
    // Every control but Label1 carries exactly the dialog's font.
    for (const char *name : {"Frame2", "Label4", "Label3", "Frame1", "Label2", "OKButton", "Image1"})
        QCOMPARE(dialog->findChild<QWidget *>(name)->font(), font);
}

void tst_Dialog::labelTextsFitTheirLabels_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("Label2 introduction") << "Label2";
    QTest::newRow("Label3 notice") << "Label3";
    QTest::newRow("Label1 version") << "Label1";
    QTest::newRow("Label4 version") << "Label4";
}

void tst_Dialog::labelTextsFitTheirLabels()
{
    QFETCH(QString, name);

    Dialog *dialog = openBox();
    QVERIFY(dialog);
    auto *label = dialog->findChild<QLabel *>(name);
    QVERIFY(label);
    const QRect room = label->contentsRect();
    // The label's width with a height of 10000, so word-wrapped text is measured at its full
    // length. Starting at the room's corner lets contains compare position as well as size.
    const QRect needed = QFontMetrics(label->font())
                             .boundingRect(QRect(room.topLeft(), QSize(room.width(), 10000)),
                                           Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                                           label->text());
    QVERIFY2(room.contains(needed),
             qPrintable(QStringLiteral("%1 needs %2 x %3 pixels, has %4 x %5")
                            .arg(name)
                            .arg(needed.width())
                            .arg(needed.height())
                            .arg(room.width())
                            .arg(room.height())));
}

void tst_Dialog::labelTextsSayWhatTheyMust()
{
    Dialog *dialog = openBox();
    QVERIFY(dialog);

    const QString introduction = dialog->findChild<QLabel *>("Label2")->text();
    // The lengths are checked within a range rather than as exact wording; each text must still
    // carry the phrases checked below.
    QVERIFY2(introduction.size() >= 700 && introduction.size() <= 900, qPrintable(QString::number(introduction.size())));
    QVERIFY(introduction.contains(u"Palendor"));
    QVERIFY(introduction.contains(u"faith"));
    QVERIFY(introduction.trimmed().endsWith(u"public domain."));

    const QString notice = dialog->findChild<QLabel *>("Label3")->text();
    QVERIFY2(notice.size() >= 320 && notice.size() <= 420, qPrintable(QString::number(notice.size())));
    for (const char *words : {"freeware", "no warranty of any kind", "not to be sold for any reason",
                              "copy", "Copyright (c) Palendor Ministries", "comments or questions"})
        QVERIFY2(notice.contains(QLatin1String(words)), words);
    QVERIFY(notice.indexOf(u"freeware") < notice.indexOf(u"Copyright"));
}

void tst_Dialog::bannerAtNaturalSizeWithPointingHand()
{
    Dialog *dialog = openBox();
    QVERIFY(dialog);
    auto *image1 = dialog->findChild<QLabel *>("Image1");
    QVERIFY(image1);

    const QPixmap banner = image1->pixmap();
    // 300 × 31 pixels is the layout's 4500 × 465 twips at 15 twips a pixel, shown unscaled.
    QCOMPARE(banner.size(), QSize(300, 31));
    QCOMPARE(image1->size(), banner.size());
    QCOMPARE(image1->hasScaledContents(), false);

    const QCursor pointer = image1->cursor();
    QCOMPARE(pointer.shape(), Qt::BitmapCursor);
    // A drawn 32 × 32 pointer, not one of the system's shapes.
    QCOMPARE(pointer.pixmap().size(), QSize(32, 32));
    // The pointer clicks with the fingertip: the topmost solid pixel of the hand.
    const QImage hand = pointer.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    const QPoint hotSpot = pointer.hotSpot();
    QVERIFY(hand.rect().contains(hotSpot));
    QCOMPARE(qAlpha(hand.pixel(hotSpot)), 255);
    // Every row above the hot spot is transparent, so the hot spot lies on the topmost row that
    // holds a solid pixel.
    for (int y = 0; y < hotSpot.y(); ++y) {
        for (int x = 0; x < hand.width(); ++x)
            QCOMPARE(qAlpha(hand.pixel(x, y)), 0);
    }
    // Only over the banner.
    for (QWidget *other : dialog->findChildren<QWidget *>()) {
        // WA_SetCursor marks a widget that was given a cursor of its own; no other control, nor
        // the dialog, may have one.
        if (other != image1)
            QVERIFY2(!other->testAttribute(Qt::WA_SetCursor), qPrintable(other->objectName()));
    }
    QVERIFY(!dialog->testAttribute(Qt::WA_SetCursor));
}

void tst_Dialog::okButtonIsTheOnlyFocusStop()
{
    Dialog *dialog = openBox();
    QVERIFY(dialog);
    auto *okButton = dialog->findChild<QPushButton *>("OKButton");
    // The focus arrives after activation, so the test waits for it.
    QTRY_COMPARE(QApplication::focusWidget(), okButton);

    QStringList stops;
    // One turn of the focus chain, from the dialog back to itself, keeping each widget that takes
    // focus at all.
    for (QWidget *widget = dialog->nextInFocusChain(); widget != dialog; widget = widget->nextInFocusChain()) {
        if (widget->focusPolicy() != Qt::NoFocus)
            stops.append(widget->objectName());
    }
    QCOMPARE(stops, QStringList{"OKButton"});

    // With only one stop, Tab and Backtab both come back to the same button.
    QTest::keyClick(okButton, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), okButton);
    QTest::keyClick(okButton, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), okButton);
}

// Escape finds no cancel button, and Return anywhere but on the focused button finds no
// default button.
void tst_Dialog::keysLeaveTheBoxOpen_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("onTheButton");
    // Escape is also tried on the focused button, where it must not act as a cancel either.
    QTest::newRow("Escape on the focused OK") << int(Qt::Key_Escape) << true;
    QTest::newRow("Escape on the box") << int(Qt::Key_Escape) << false;
    QTest::newRow("Return on the box") << int(Qt::Key_Return) << false;
    QTest::newRow("Enter on the box") << int(Qt::Key_Enter) << false;
}

void tst_Dialog::keysLeaveTheBoxOpen()
{
    QFETCH(int, key);
    QFETCH(bool, onTheButton);

    QPointer<Dialog> dialog = openBox();
    QVERIFY(dialog);
    auto *okButton = dialog->findChild<QPushButton *>("OKButton");
    QTRY_COMPARE(QApplication::focusWidget(), okButton);
    QTest::keyClick(onTheButton ? static_cast<QWidget *>(okButton) : dialog.data(), Qt::Key(key));
    // Deferred deletions are run now, so a close that scheduled one would show in the checks
    // below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(m_box->dialog(), dialog.data());
    // No key reached the banner's launch.
    QVERIFY(m_launcher.lines.isEmpty());
}

void tst_Dialog::returnOnTheFocusedOkClosesTheBox_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
}

void tst_Dialog::returnOnTheFocusedOkClosesTheBox()
{
    QFETCH(int, key);

    QPointer<Dialog> dialog = openBox();
    QVERIFY(dialog);
    QTRY_COMPARE(QApplication::focusWidget(), dialog->findChild<QPushButton *>("OKButton"));
    // As the keyboard sends it: to the window, which hands it to the focused button.
    QTest::keyClick(dialog->windowHandle(), Qt::Key(key));
    // The box forgets the dialog at once; the widget itself goes later, hence the wait on the next
    // line.
    QCOMPARE(m_box->dialog(), nullptr);
    QTRY_VERIFY(!dialog);
    QVERIFY(m_launcher.lines.isEmpty());
    QVERIFY(m_runtimeErrors.isEmpty());
}

void tst_Dialog::okButtonShowsTheFocusMarkAtOnce()
{
    QPointer<Dialog> dialog = openBox();
    QVERIFY(dialog);
    auto *okButton = dialog->findChild<QPushButton *>("OKButton");
    QTRY_COMPARE(QApplication::focusWidget(), okButton);
    // Grabbed with the focus, then without it: the focused picture must already differ from the
    // unfocused one.
    const QImage marked = okButton->grab().toImage();
    okButton->clearFocus();
    QVERIFY(okButton->grab().toImage() != marked);
}

void tst_Dialog::screenReaderMeetsADialogAndAPressableBanner()
{
    QPointer<Dialog> dialog = openBox();
    QVERIFY(dialog);
    // The box is met as a dialog named after its title.
    QAccessibleInterface *box = QAccessible::queryAccessibleInterface(dialog);
    QVERIFY(box);
    QCOMPARE(box->role(), QAccessible::Dialog);
    QCOMPARE(box->text(QAccessible::Name), QStringLiteral("About Palendor"));

    // The banner, found from the box down as a screen reader walks it.
    QAccessibleInterface *banner = nullptr;
    // Only the box's direct children are searched, so the banner must be one of them.
    for (int i = 0; i < box->childCount(); ++i) {
        if (box->child(i)->object() == dialog->findChild<QLabel *>("Image1"))
            banner = box->child(i);
    }
    QVERIFY(banner);
    QCOMPARE(banner->role(), QAccessible::Button);
    QCOMPARE(banner->text(QAccessible::Name), QStringLiteral("Open the maker's web site"));
    // Not focusable, which keeps the OK button as the only focus stop: the banner is reached
    // through its press action alone.
    QVERIFY(!banner->state().focusable);
    QAccessibleActionInterface *actions = banner->actionInterface();
    QVERIFY(actions);
    // Exactly one action, press.
    QCOMPARE(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});

    // Pressing it is a click: one launch, and the box stays open.
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(m_launcher.lines, QStringList{makerLine});
    // Deletions are run before the box is checked as still open.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(dialog && dialog->isVisible());

    // The OK button is read as what it is, with its caption.
    QAccessibleInterface *ok = QAccessible::queryAccessibleInterface(dialog->findChild<QPushButton *>("OKButton"));
    QCOMPARE(ok->role(), QAccessible::Button);
    QCOMPARE(ok->text(QAccessible::Name), QStringLiteral("OK"));
    QVERIFY(m_runtimeErrors.isEmpty());
}

// As the box opens, a screen reader reads the box's name, its labels of three words or more
// (fewer, it takes a label for a control's caption) and its description.
void tst_Dialog::screenReaderReadsEveryLineAsTheBoxOpens()
{
    Dialog *dialog = openBox();
    QVERIFY(dialog);
    QAccessibleInterface *box = QAccessible::queryAccessibleInterface(dialog);
    QVERIFY(box);
    // The description gives one line per short label.
    const QStringList described = box->text(QAccessible::Description).split(u'\n');
    QStringList shortLines;
    for (QLabel *label : dialog->findChildren<QLabel *>()) {
        // simplified joins runs of spaces and line breaks, so the word count can split on single
        // spaces. Image1 has no text and is skipped.
        const QString text = label->text().simplified();
        if (!text.isEmpty() && text.split(u' ').size() < 3)
            shortLines.append(text);
    }
    // Two labels qualify, Label1 and Label4, each of two words.
    QCOMPARE(shortLines.size(), 2);
    // Label1's top is at 2400 twips. Label4 sits 120 twips into Frame2, which starts at 2400, so
    // its top is at 2520 and Label1 comes first.
    for (const QString &line : std::as_const(shortLines))
        QVERIFY2(described.contains(line), qPrintable(line));
    // Read in the order the box shows them, top to bottom.
    QCOMPARE(described, (QStringList{"Version 11.0.0", "Version 11"}));
}

void tst_Dialog::showWhileOpenBringsTheSameBoxToTheFront()
{
    QPointer<Dialog> dialog = openBox();
    QVERIFY(dialog);

    // Another window takes the activation first, so show must bring the box back to the front, not
    // just find it there.
    QWidget mainWindow;
    mainWindow.setGeometry(0, 0, 800, 600);
    mainWindow.show();
    mainWindow.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&mainWindow));
    QVERIFY(!dialog->isActiveWindow());

    m_box->show();
    // Activation comes from the window system later, so the test waits for it.
    QTRY_COMPARE(QApplication::activeWindow(), dialog.data());
    QCOMPARE(m_box->dialog(), dialog.data());
    QCOMPARE(openDialogs(), 1);
    // The box is still at its stored place.
    QCOMPARE(dialog->geometry(), QRect(326, 93, 448, 304));
}

void tst_Dialog::closingDestroysAndShowOpensAFreshBox_data()
{
    QTest::addColumn<bool>("byOkButton");
    QTest::newRow("OK button") << true;
    QTest::newRow("title bar close") << false;
}

void tst_Dialog::closingDestroysAndShowOpensAFreshBox()
{
    QFETCH(bool, byOkButton);

    QPointer<Dialog> first = openBox();
    QVERIFY(first);
    // Something to carry over if the box were kept: a moved window.
    first->move(10, 10);
    if (byOkButton)
        QTest::mouseClick(first->findChild<QPushButton *>("OKButton"), Qt::LeftButton);
    else
        QVERIFY(first->close());
    // As with Return, the box forgets the dialog at once and the widget goes later.
    QCOMPARE(m_box->dialog(), nullptr);
    QTRY_VERIFY(!first);
    QCOMPARE(openDialogs(), 0);
    QVERIFY(m_runtimeErrors.isEmpty());

    QPointer<Dialog> second = openBox();
    QVERIFY(second);
    QCOMPARE(openDialogs(), 1);
    // The fresh box stands at the stored place again, not at 10, 10, with a full set of eight
    // controls and its texts.
    QCOMPARE(second->geometry(), QRect(326, 93, 448, 304));
    QCOMPARE(second->findChildren<QWidget *>().size(), 8);
    QVERIFY(second->findChild<QLabel *>("Label2")->text().contains(u"Palendor"));
}

void tst_Dialog::bannerClickLaunchesTheMakersSite_data()
{
    QTest::addColumn<int>("presses");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPoint>("releaseAt");
    QTest::addColumn<int>("launches");

    // Pressed at 150, 15, inside the 300 × 31 banner; 150, 60 lies below the banner, so releasing
    // there makes no click. Two clicks launch twice.
    QTest::newRow("one click") << 1 << Qt::LeftButton << QPoint(150, 15) << 1;
    QTest::newRow("two clicks, two launches") << 2 << Qt::LeftButton << QPoint(150, 15) << 2;
    QTest::newRow("right button is no click") << 1 << Qt::RightButton << QPoint(150, 15) << 0;
    QTest::newRow("released off the banner") << 1 << Qt::LeftButton << QPoint(150, 60) << 0;
}

void tst_Dialog::bannerClickLaunchesTheMakersSite()
{
    QFETCH(int, presses);
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPoint, releaseAt);
    QFETCH(int, launches);

    QPointer<Dialog> dialog = openBox();
    QVERIFY(dialog);
    auto *image1 = dialog->findChild<QLabel *>("Image1");
    for (int i = 0; i < presses; ++i) {
        QTest::mousePress(image1, button, {}, QPoint(150, 15));
        QTest::mouseRelease(image1, button, {}, releaseAt);
    }
    // n copies of the maker's line, or none.
    QCOMPARE(m_launcher.lines, QStringList(launches, makerLine));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(dialog && dialog->isVisible());
    QVERIFY(m_runtimeErrors.isEmpty());
}

void tst_Dialog::failedLaunchIsSilent_data()
{
    QTest::addColumn<RecordingLauncher::Outcome>("outcome");
    QTest::newRow("launcher refuses") << RecordingLauncher::Outcome::Refused;
    QTest::newRow("launcher throws") << RecordingLauncher::Outcome::Throws;
}

void tst_Dialog::failedLaunchIsSilent()
{
    QFETCH(RecordingLauncher::Outcome, outcome);

    m_launcher.outcome = outcome;
    QPointer<Dialog> dialog = openBox();
    QVERIFY(dialog);
    const QList<QWidget *> before = visibleWindows();

    auto *image1 = dialog->findChild<QLabel *>("Image1");
    // Two clicks: a first launch that is refused or throws must leave the second one working.
    QTest::mouseClick(image1, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseClick(image1, Qt::LeftButton, {}, QPoint(10, 10));
    // Lets any window that a failure would post come up before the comparison.
    QCoreApplication::processEvents();

    QCOMPARE(m_launcher.lines, QStringList(2, makerLine));
    QVERIFY(m_runtimeErrors.isEmpty());
    QVERIFY(dialog && dialog->isVisible());
    // No message box or other window has appeared.
    QCOMPARE(visibleWindows(), before);
}

// Closing the main window leaves the program running while the box is open.
void tst_Dialog::openBoxKeepsTheProgramRunning()
{
    auto *mainWindow = new QWidget;
    // Closing the window destroys it.
    mainWindow->setAttribute(Qt::WA_DeleteOnClose);
    mainWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(mainWindow));
    QPointer<Dialog> dialog = openBox();
    QVERIFY(dialog);

    bool openAfterMainWindowClosed = false;
    // Each timer has its window as context, so the timer is dropped if that window is already
    // gone.
    QTimer::singleShot(0, mainWindow, [mainWindow] { mainWindow->close(); });
    // If closing the main window had ended the loop, this timer would never run and the flag would
    // stay false.
    QTimer::singleShot(100, dialog, [&] {
        openAfterMainWindowClosed = dialog && dialog->isVisible();
        dialog->close();
    });
    QTimer safety;
    // Ends the loop after ten seconds if nothing else does.
    safety.setSingleShot(true);
    connect(&safety, &QTimer::timeout, qApp, &QCoreApplication::quit);
    safety.start(10000);
    QApplication::exec();

    // Still running: the loop ended before ten seconds, after the box closed, and not through the
    // safety timer.
    QVERIFY(safety.isActive());
    QVERIFY(openAfterMainWindowClosed);
    // The test waits for the closed box to be deleted.
    QTRY_VERIFY(!dialog);
}

// The box uses the launcher it was handed: it does not stay behind when its owner goes.
void tst_Dialog::boxGoesWithItsOwner()
{
    QPointer<Dialog> dialog = openBox();
    QVERIFY(dialog);
    m_box.reset();
    // Checked with no events processed: the dialog is destroyed within reset itself.
    QVERIFY(!dialog);
}

QTEST_MAIN(tst_Dialog)
#include "tst_dialog.moc"
