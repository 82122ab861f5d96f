/*
 * Marks only the last Font Size choice and passes its 1-based index to the view as the zoom level.
 */
#include "fontsize.h"

#include "menuitem.h"

#include "common/guard.h"
#include "view/documentview.h"

FontSize::FontSize(const QList<MenuItem *> &items, DocumentView &view, QObject *parent)
    : QObject(parent)
    , m_items(items)
    , m_view(view)
{
}

void FontSize::mnuFontSize_Click(qint16 index)
{
    tolerant({
            [&] {
                for (MenuItem *item : std::as_const(m_items))
                    item->setChecked(false);
            },
            [&] {
                // With three items, an index of 0 or 4 throws here after every mark was cleared,
                // so none is left set.
                if (index < 1 || index > m_items.size())
                    throw StepFailure("Control array element does not exist");
                m_items.at(index - 1)->setChecked(true);
            },
            [&] { m_view.ExecWB(DocumentView::Zoom, DocumentView::DoDefault, qint32(index)); },
    });
}
