#ifndef HYPERTEXTBRIDGE_H
#define HYPERTEXTBRIDGE_H

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QPointer>

#include <utility>

class AccessibleHypertext;

// The toolkit's bridge to the desktop's accessibility bus tells a screen reader of no links in a
// text, so that a line with a link is read as plain words. This stands in front of the bridge's
// objects on the bus: it answers for the links of a text that knows them (AccessibleHypertext)
// and hands every other call to the bridge, which it otherwise leaves as it is.
class HypertextBridge : public QDBusVirtualObject, public QAccessible::ActivationObserver
{
    Q_OBJECT

public:
    // Stands in front of the toolkit's bridge whenever that comes onto the bus: at once or once
    // a screen reader is turned on.
    explicit HypertextBridge(QObject *parent = nullptr);
    ~HypertextBridge() override;

    // Stands in front of the toolkit's objects on `connection`; false where it has none there.
    bool standInFront(QDBusConnection connection);

    QString introspect(const QString &path) const override;
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;
    void accessibilityActiveChanged(bool active) override;

private:
    // The text at a path of the toolkit's that knows its links, with its accessible interface.
    std::pair<QAccessibleInterface *, AccessibleHypertext *> textAt(const QString &path) const;
    bool answerForText(const QString &path, const QDBusMessage &message, const QDBusConnection &connection);
    // `number`: the link's among its text's, from its path.
    bool answerForLink(const QString &textPath, const QString &number, const QDBusMessage &message,
                       const QDBusConnection &connection);

    QPointer<QDBusVirtualObject> m_toolkit;
    QString m_connectionName;
};

#endif // HYPERTEXTBRIDGE_H
