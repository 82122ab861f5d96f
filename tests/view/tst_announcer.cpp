#include "testmain.h"

#include "view/accessibility/announcer.h"

#include <QAccessible>
#include <QWidget>

#include <memory>

namespace {

// What assistive technology is told, in order: the event and the name of the object it is about
// at the time.
QList<std::pair<QAccessible::Event, QString>> &told()
{
    static QList<std::pair<QAccessible::Event, QString>> events;
    return events;
}

void record(QAccessibleEvent *event)
{
    QAccessibleInterface *about = event->accessibleInterface();
    if (about && qobject_cast<Announcer *>(about->object()))
        told().append({event->type(), about->text(QAccessible::Name)});
}

} // namespace

class tst_Announcer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void isANotificationOutOfTheWay();
    void staysANotificationWhenMetAnew();
    void eachAnnouncementShowsItAnew_data();
    void eachAnnouncementShowsItAnew();

private:
    std::unique_ptr<QWidget> m_window;
    Announcer *m_announcer = nullptr;
};

void tst_Announcer::init()
{
    m_window = std::make_unique<QWidget>();
    m_window->resize(200, 100);
    // Events reach assistive technology only where the platform has it: this one listens instead.
    m_announcer = new Announcer(m_window.get(), record);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    told().clear();
}

void tst_Announcer::cleanup()
{
    m_window.reset();
}

void tst_Announcer::isANotificationOutOfTheWay()
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(m_announcer);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::Notification);
    QVERIFY(!accessible->state().focusable);
    // Shown with its window, it would be spoken, with no name yet.
    QVERIFY(m_announcer->isHidden());
    QVERIFY(m_announcer->size().isEmpty());
    QVERIFY(m_announcer->testAttribute(Qt::WA_TransparentForMouseEvents));
    m_announcer->announce(QStringLiteral("A page"));
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("A page"));
}

// The interfaces of a window's widgets are made anew when it takes a widget from elsewhere.
void tst_Announcer::staysANotificationWhenMetAnew()
{
    QAccessibleInterface *first = QAccessible::queryAccessibleInterface(m_announcer);
    QVERIFY(first);
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(first));
    QAccessibleInterface *again = QAccessible::queryAccessibleInterface(m_announcer);
    QVERIFY(again);
    QCOMPARE(again->role(), QAccessible::Notification);
    m_announcer->announce(QStringLiteral("A page"));
    QCOMPARE(again->text(QAccessible::Name), QStringLiteral("A page"));
}

// A screen reader speaks a notification as it shows, by the name it then has.
void tst_Announcer::eachAnnouncementShowsItAnew_data()
{
    QTest::addColumn<QStringList>("said");
    QTest::newRow("once") << QStringList{"The Lamp in the Window"};
    QTest::newRow("two pages") << QStringList{"A web page", "The Lamp in the Window"};
    QTest::newRow("the same page twice") << QStringList{"The Lamp in the Window", "The Lamp in the Window"};
}

void tst_Announcer::eachAnnouncementShowsItAnew()
{
    QFETCH(QStringList, said);
    for (const QString &text : std::as_const(said))
        m_announcer->announce(text);
    QStringList shown;
    for (const auto &[event, name] : std::as_const(told())) {
        if (event == QAccessible::ObjectShow)
            shown.append(name);
    }
    QCOMPARE(shown, said);
    // Nothing of it takes the focus from the reader.
    for (const auto &[event, name] : std::as_const(told()))
        QVERIFY(event != QAccessible::Focus);
}

AMBERVALE_TEST_MAIN(tst_Announcer)
#include "tst_announcer.moc"
