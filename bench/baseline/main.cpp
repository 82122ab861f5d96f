// Nothing but a web view showing the book (or a web page), where the reader's main window
// stands; or nothing but a Qt window showing a picture, where the reader's splash stands.
// Usage: baseline <path of d.htm | web address>
//        baseline --picture <picture file>

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

int main(int argc, char *argv[])
{
    // A bare view on the engine's default GL path, with the attributes the reader had there.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QCoreApplication::setAttribute(Qt::AA_DisableShaderDiskCache);
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    if (qstrcmp(argv[1], "--picture") == 0 && argc > 2) {
        // The splash's place: 3675, 3165 twips.
        QLabel picture;
        picture.setWindowFlags(Qt::FramelessWindowHint);
        picture.setPixmap(QPixmap(QString::fromLocal8Bit(argv[2])));
        picture.move(245, 211);
        picture.show();
        return app.exec();
    }

    // Off the record, like the reader's view: nothing goes to disk. Declared first, so that
    // it outlives the view and its page.
    QWebEngineProfile profile;
    QWebEngineView view;
    view.setPage(new QWebEnginePage(&profile, &view));
    // The main window's client area: 1740, 2055 twips, 8385 x 5055 twips.
    view.setGeometry(116, 137, 559, 337);
    const QString target = QString::fromLocal8Bit(argv[1]);
    view.load(target.startsWith(QLatin1String("http")) ? QUrl(target) : QUrl::fromLocalFile(target));
    view.show();
    return app.exec();
}
