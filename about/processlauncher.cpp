/*
 * Splits a command line into a program and its arguments, then starts it detached, with the stored
 * environment and all three standard streams on the null device. split breaks the text into words,
 * resolve rejects a line with no program and swaps the address opener for xdg-open, and launch
 * hands the result to QProcess.
 */
#include "processlauncher.h"

#include <QProcess>

ProcessLauncher::ProcessLauncher(QProcessEnvironment environment)
    : m_environment(std::move(environment))
{
}

bool ProcessLauncher::launch(const QString &commandLine)
{
    QStringList command = resolve(commandLine);
    // A line of blanks, or one whose first word is an empty pair of quotes, starts nothing and
    // reports failure.
    if (command.isEmpty())
        return false;

    QProcess process;
    process.setProgram(command.takeFirst());
    process.setArguments(command);
    process.setProcessEnvironment(m_environment);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return process.startDetached();
}

QStringList ProcessLauncher::resolve(const QString &commandLine)
{
    QStringList command = split(commandLine);
    if (command.isEmpty() || command.first().isEmpty())
        return {};
    if (command.first().compare(QLatin1String("Start.exe"), Qt::CaseInsensitive) == 0)
        command.first() = QStringLiteral("xdg-open");
    return command;
}

// Blanks separate the words; double quotes hold blanks inside a word and are dropped. A pair
// of quotes with nothing between is an empty word, not nothing.
QStringList ProcessLauncher::split(const QString &commandLine)
{
    QStringList words;
    QString word;
    bool inWord = false;
    bool quoted = false;
    for (const QChar c : commandLine) {
        // A quote joins text on both sides into one word, so x"y z"w gives the single word xy zw;
        // an unclosed quote runs to the end of the line.
        if (c == u'"') {
            quoted = !quoted;
            inWord = true;
        } else if (c.isSpace() && !quoted) {
            if (inWord)
                words.append(word);
            word.clear();
            inWord = false;
        } else {
            word.append(c);
            inWord = true;
        }
    }
    if (inWord)
        words.append(word);
    return words;
}
