#include "bookcolours.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEnginePage>

namespace {

const char scriptName[] = "book colours";

// Every colour the book writes gives way, the title's included. Night keeps at least 7:1
// between any text and what it stands on: the text 13.6:1, links 9.8:1, visited links 9.7:1,
// selected text 8.1:1. Sepia keeps 7:1 too.
const char sepiaSheet[] = R"(@media screen {
html { background-color: #f4ecd8 !important; }
body, body * { color: #433422 !important; background-color: transparent !important; }
a:link, a:link * { color: #7b3a0e !important; }
a:visited, a:visited * { color: #6a3a6e !important; }
})";

const char nightSheet[] = R"(@media screen {
html { background-color: #181818 !important; color-scheme: dark; }
body, body * { color: #e6e1d6 !important; background-color: transparent !important; }
a:link, a:link * { color: #9cc2ff !important; }
a:visited, a:visited * { color: #cfb3f7 !important; }
::selection { color: #ffffff !important; background-color: #34507e !important; }
})";

// Adopted beside whatever other sheets the document has; the world keeps which one is ours.
const char adoptScript[] = R"((() => {
    if (location.protocol !== 'res:')
        return;
    const css = %1;
    const sheets = document.adoptedStyleSheets.filter((sheet) => sheet !== window.ambervaleColours);
    window.ambervaleColours = null;
    if (css) {
        window.ambervaleColours = new CSSStyleSheet();
        window.ambervaleColours.replaceSync(css);
        sheets.push(window.ambervaleColours);
    }
    document.adoptedStyleSheets = sheets;
})())";

} // namespace

BookColours::BookColours(QWebEnginePage *page, QObject *parent)
    : QObject(parent)
    , m_page(page)
{
}

QString BookColours::styleSheet(Scheme scheme)
{
    switch (scheme) {
    case Sepia:
        return QLatin1String(sepiaSheet);
    case Night:
        return QLatin1String(nightSheet);
    case Book:
        break;
    }
    return {};
}

void BookColours::setScheme(Scheme scheme)
{
    m_scheme = scheme;
    if (!m_page)
        return;
    QWebEngineScriptCollection &scripts = m_page->scripts();
    for (const QWebEngineScript &old : scripts.find(QLatin1String(scriptName)))
        scripts.remove(old);
    QWebEngineScript adopt;
    adopt.setName(QLatin1String(scriptName));
    adopt.setInjectionPoint(QWebEngineScript::DocumentCreation);
    adopt.setWorldId(QWebEngineScript::ApplicationWorld);
    adopt.setRunsOnSubFrames(false);
    adopt.setSourceCode(applyCall());
    if (scheme != Book)
        scripts.insert(adopt);
    m_page->runJavaScript(applyCall(), QWebEngineScript::ApplicationWorld);
}

QString BookColours::applyCall() const
{
    const QByteArray css = QJsonDocument(QJsonArray{styleSheet(m_scheme)}).toJson(QJsonDocument::Compact);
    return QString::fromLatin1(adoptScript).arg(QString::fromUtf8(css.mid(1, css.size() - 2)));
}
