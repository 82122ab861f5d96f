/*
 * Tags the program's windows with a dynamic property that isMarked reads back, and builds the
 * program icon from the bundled icon plus images of 64, 96 and 144 pixels.
 */
#include "programwindow.h"

#include <QVariant>
#include <QWidget>

namespace {
constexpr char property[] = "ambervaleProgramWindow";
}

void ProgramWindow::mark(QWidget *window)
{
    window->setProperty(property, true);
}

QIcon ProgramWindow::icon()
{
    QIcon icon(QStringLiteral(":/ambervale.ico"));
    for (const int size : {64, 96, 144})
        icon.addFile(QStringLiteral(":/icons/ambervale-%1.png").arg(size), QSize(size, size));
    return icon;
}

bool ProgramWindow::isMarked(const QWidget *window)
{
    return window->property(property).toBool();
}
