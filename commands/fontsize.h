#ifndef FONTSIZE_H
#define FONTSIZE_H

#include <QList>
#include <QObject>

class DocumentView;
class MenuItem;

// Options > Font Size: one mark on the last choice; the size itself lives in the view.
class FontSize : public QObject
{
    Q_OBJECT

public:
    FontSize(const QList<MenuItem *> &items, DocumentView &view, QObject *parent = nullptr);

    void mnuFontSize_Click(qint16 index);

private:
    QList<MenuItem *> m_items;
    DocumentView &m_view;
};

#endif // FONTSIZE_H
