/*
 * Runs Find by focusing the document view, then sending it Ctrl+F.
 */
#include "findcommand.h"

#include "common/guard.h"
#include "common/keystroke.h"
#include "view/documentview.h"

void findInView(DocumentView &view)
{
    tolerant({
            [&view] { view.SetFocus(); },
            [] { sendKeystroke(Qt::CTRL | Qt::Key_F); },
    });
}
