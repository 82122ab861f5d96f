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

bool ProgramWindow::isMarked(const QWidget *window)
{
    return window->property(property).toBool();
}
