#ifndef WARMUP_H
#define WARMUP_H

#include <QObject>
#include <QPointer>
#include <QString>

class DocumentView;
class QWidget;
class WebBrowser;

// The book laid out while the splash is up, in a view rendered off the screen at the size it
// will have, so that the main window shows the book in its first frame. No web engine starts.
// The view is no window of the program: it goes with this object unless the main window
// takes it.
class WarmUp : public QObject
{
    Q_OBJECT

public:
    explicit WarmUp(QObject *parent = nullptr);
    ~WarmUp() override;

    // Loads the address into the waiting view; once only.
    void start(const QString &address);

    // Hands the waiting view over to its window, once; null when there is none.
    DocumentView *takeView(QWidget *parent);
    // Whether the view handed over was loaded with this address.
    bool handedOver(const QString &address) const;

private:
    QPointer<WebBrowser> m_view;
    QString m_address;
    bool m_taken = false;
};

#endif // WARMUP_H
