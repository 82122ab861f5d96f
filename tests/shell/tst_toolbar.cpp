/*
 * Tests the toolbar built from the command table, for several window fonts and height limits. At
 * the stored client width, every button must sit on the bar itself, not behind an overflow. Each
 * must show its picture above one line of caption, whole, in a font no smaller than the minimum,
 * and no button may raise a tool tip on hover. Buttons are numbered from 1, and an index may have
 * no button; both loops skip such an index.
 */
#include "testmain.h"

#include "commands/toolbarcommands.h"
#include "shell/form1layout.h"
#include "shell/imagelist.h"
#include "shell/toolbar.h"
#include "common/twips.h"

#include <QToolButton>
#include <QToolTip>

class tst_Toolbar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void picturesAndCaptionsFit_data();
    void picturesAndCaptionsFit();
    void buttonsShowNoToolTips();
};

void tst_Toolbar::picturesAndCaptionsFit_data()
{
    // The font is set on the parent window, so the toolbar inherits it. The height is the most the
    // bar may take after fitHeight.
    QTest::addColumn<int>("windowFontPixels");
    QTest::addColumn<int>("height");

    QTest::newRow("the usual window font, above a view at 700 twips") << 12 << Twips::toPixels(700);
    QTest::newRow("a large window font") << 22 << Twips::toPixels(700);
    QTest::newRow("a taller bar allowed") << 12 << 60;
}

void tst_Toolbar::picturesAndCaptionsFit()
{
    QFETCH(int, windowFontPixels);
    QFETCH(int, height);

    QWidget window;
    QFont font = window.font();
    font.setPixelSize(windowFontPixels);
    window.setFont(font);
    window.resize(Twips::toPixels(Form1Layout::clientWidth), 100);
    ImageList images;
    Toolbar toolbar(images, ToolbarCommands::buttonTable(), &window);
    toolbar.fitHeight(height);
    // The bar is given its own size hint after fitHeight, so the first check shows whether that
    // hint keeps within the limit.
    toolbar.setGeometry(0, 0, window.width(), toolbar.sizeHint().height());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QVERIFY2(toolbar.height() <= height, qPrintable(QString::number(toolbar.height())));
    int buttons = 0;
    for (int index = 1; index <= toolbar.buttonCount(); ++index) {
        QToolButton *button = toolbar.button(index);
        // An index without a button is skipped and not counted.
        if (!button)
            continue;
        ++buttons;
        const QString caption = toolbar.entry(index).caption;
        // On the bar itself at the stored width, not behind an overflow arrow.
        QVERIFY2(button->isVisible(), qPrintable(caption));
        const QRect onBar(button->mapTo(&toolbar, QPoint(0, 0)), button->size());
        QVERIFY2(toolbar.rect().contains(onBar), qPrintable(caption));
        const QFontMetrics metrics = button->fontMetrics();
        QVERIFY2(metrics.horizontalAdvance(caption) <= button->width(), qPrintable(caption));
        // Picture height plus one caption line must fit within the button's height.
        QVERIFY2(ImageList::pictureSize + metrics.height() <= button->height(), qPrintable(caption));
        QVERIFY(QFontInfo(button->font()).pixelSize() >= Toolbar::minimumCaptionPixels);
    }
    // The command table yields eight buttons.
    QCOMPARE(buttons, 8);
}

void tst_Toolbar::buttonsShowNoToolTips()
{
    QWidget window;
    ImageList images;
    Toolbar toolbar(images, ToolbarCommands::buttonTable(), &window);
    toolbar.setGeometry(0, 0, Twips::toPixels(Form1Layout::clientWidth), toolbar.sizeHint().height());
    window.resize(toolbar.width(), 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    for (int index = 1; index <= toolbar.buttonCount(); ++index) {
        QToolButton *button = toolbar.button(index);
        if (!button)
            continue;
        const QPoint centre = button->rect().center();
        // Sends the ToolTip help event that hovering produces, at the button's centre. If a tool
        // tip shows, its text is printed on failure.
        QHelpEvent hover(QEvent::ToolTip, centre, button->mapToGlobal(centre));
        QApplication::sendEvent(button, &hover);
        QVERIFY2(!QToolTip::isVisible(), qPrintable(QToolTip::text()));
    }
}

AMBERVALE_TEST_MAIN(tst_Toolbar)
#include "tst_toolbar.moc"
