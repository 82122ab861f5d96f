/*
 * Turns a colour scheme into a screen-only style sheet and has it adopted into book pages.
 * colours() gives a scheme's palette, styleSheet() fills the sheet from it, and applyCall() puts
 * that sheet into the adopt script as a string literal. setScheme() stores the scheme, signals it,
 * swaps the page's named document-creation script for one carrying the new sheet, and runs the
 * same call on the page shown now. The script runs in the application world and does nothing
 * outside res: pages.
 */
#include "bookcolours.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEnginePage>

namespace {

// setScheme removes every script with this name before it inserts its own, so choosing schemes
// again and again leaves no stacked copies.
const char scriptName[] = "book colours";

// Every colour the book writes gives way, the title's included. Night keeps at least 7:1
// between any text and what it stands on: the text 13.6:1, links 9.8:1, visited links 9.7:1,
// selected text 8.1:1. Sepia keeps 7:1 too.
const char sheet[] = R"(@media screen {
html { background-color: %1 !important;%2 }
body, body * { color: %3 !important; background-color: transparent !important; }
a:link, a:link * { color: %4 !important; }
a:visited, a:visited * { color: %5 !important; }
%6})";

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

BookColours::Colours BookColours::colours(Scheme scheme)
{
    // Book, and any value outside the three cases, falls through to a default Colours whose
    // members are all invalid.
    switch (scheme) {
    case Sepia:
        // Sepia leaves selection and selectedText invalid, so the desktop's selection colours
        // stay.
        return {QColor(0xf4ecd8), QColor(0x433422), QColor(0x7b3a0e), QColor(0x6a3a6e), {}, {}};
    case Night:
        return {QColor(0x181818), QColor(0xe6e1d6), QColor(0x9cc2ff), QColor(0xcfb3f7), QColor(0x34507e),
                QColor(0xffffff)};
    case Book:
        break;
    }
    return {};
}

QString BookColours::styleSheet(Scheme scheme)
{
    const Colours paint = colours(scheme);
    // An invalid page colour means the book's own colours: the empty sheet reads as false in the
    // adopt script, which then only takes out the sheet adopted before.
    if (!paint.page.isValid())
        return {};
    const QString selection = paint.selection.isValid()
            ? QStringLiteral("::selection { color: %1 !important; background-color: %2 !important; }\n")
                      .arg(paint.selectedText.name(), paint.selection.name())
            : QString();
    // A dark page asks for the engine's dark scroll bars and form controls too.
    const QString dark = paint.page.lightness() < 128 ? QStringLiteral(" color-scheme: dark;") : QString();
    // QColor::name() gives "#rrggbb". For Night, page 0x181818 has lightness 24, below 128, so %2
    // becomes " color-scheme: dark;". Sepia's 0xf4ecd8 has lightness 230 and gets nothing there.
    return QString::fromLatin1(sheet).arg(paint.page.name(), dark, paint.text.name(), paint.link.name(),
                                          paint.visited.name(), selection);
}

void BookColours::setScheme(Scheme scheme)
{
    m_scheme = scheme;
    // The signal goes out before the page check, so listeners hear of the change even when there
    // is no page or it has been destroyed.
    Q_EMIT schemeChanged(scheme);
    if (!m_page)
        return;
    QWebEngineScriptCollection &scripts = m_page->scripts();
    // find() returns a list, so the collection can be changed inside the loop.
    for (const QWebEngineScript &old : scripts.find(QLatin1String(scriptName)))
        scripts.remove(old);
    QWebEngineScript adopt;
    adopt.setName(QLatin1String(scriptName));
    // Injected as each document is created, so book pages loaded later take the colours without
    // another call.
    adopt.setInjectionPoint(QWebEngineScript::DocumentCreation);
    adopt.setWorldId(QWebEngineScript::ApplicationWorld);
    adopt.setRunsOnSubFrames(false);
    adopt.setSourceCode(applyCall());
    // For Book nothing is inserted, so new pages keep their own colours. The call below still
    // runs, so the sheet is also taken off the page shown now.
    if (scheme != Book)
        scripts.insert(adopt);
    // The inserted script only reaches documents created later, so the page already shown needs
    // this direct run.
    m_page->runJavaScript(applyCall(), QWebEngineScript::ApplicationWorld);
}

QString BookColours::applyCall() const
{
    // The sheet is wrapped in a one-element JSON array, and mid(1, size - 2) cuts off the
    // brackets. That leaves a quoted and escaped JSON string, which is also a valid JavaScript
    // string literal: ["a"] becomes "a". An empty sheet becomes "".
    const QByteArray css = QJsonDocument(QJsonArray{styleSheet(m_scheme)}).toJson(QJsonDocument::Compact);
    return QString::fromLatin1(adoptScript).arg(QString::fromUtf8(css.mid(1, css.size() - 2)));
}
