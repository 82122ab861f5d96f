/*
 * Stands in for a document view in tests: each overridden command appends a text form of its call
 * to `calls`, then throws, reports failure or succeeds, according to the sets the test fills in
 * before calling. Key presses are recorded as well. SetFocus takes keyboard focus when it succeeds
 * and `focusOnSetFocus` is set, so a test can check where focus lands after a command.
 */
#ifndef RECORDINGVIEW_H
#define RECORDINGVIEW_H

#include "common/guard.h"
#include "view/documentview.h"

#include <QKeyEvent>
#include <QSet>
#include <QStringList>

// A document view that writes down every call. An operation named in `failing` reports
// failure; one named in `throwing` fails by throwing, as a broken step would.
class RecordingView : public DocumentView
{
public:
    explicit RecordingView(QWidget *parent = nullptr)
        : DocumentView(parent)
    {
        // Without a focus policy, the setFocus call in SetFocus could not give the widget focus,
        // and it would receive no key presses to record.
        setFocusPolicy(Qt::StrongFocus);
    }

    QStringList calls;
    QSet<QString> failing;
    QSet<QString> throwing;
    bool focusOnSetFocus = true;

    bool Navigate(QString &address) override { return record(QStringLiteral("Navigate(%1)").arg(address), "Navigate"); }
    bool Navigate2(QString address) override { return record(QStringLiteral("Navigate2(%1)").arg(address), "Navigate2"); }
    bool GoBack() override { return record(QStringLiteral("GoBack"), "GoBack"); }
    bool GoForward() override { return record(QStringLiteral("GoForward"), "GoForward"); }
    bool ExecWB(qint32 command, qint32 option, std::optional<qint32> input) override
    {
        // The third argument is written only when it is given, so a call with command 6 and option
        // 2 is recorded as "ExecWB(6,2)" and the same call with input 1 as "ExecWB(6,2,1)".
        const QString call = input ? QStringLiteral("ExecWB(%1,%2,%3)").arg(command).arg(option).arg(*input)
                                   : QStringLiteral("ExecWB(%1,%2)").arg(command).arg(option);
        return record(call, "ExecWB");
    }
    bool SetFocus() override
    {
        const bool ok = record(QStringLiteral("SetFocus"), "SetFocus");
        if (ok && focusOnSetFocus)
            setFocus(Qt::OtherFocusReason);
        return ok;
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // The base handler is not called, so DocumentView never sees the key; the test sees only
        // this entry.
        calls.append(QStringLiteral("Key(%1)").arg(QKeySequence(event->keyCombination()).toString()));
    }

private:
    bool record(const QString &call, const char *operation)
    {
        // The call is written down before the failure is decided, so a throwing or failing
        // operation still appears in `calls`.
        calls.append(call);
        if (throwing.contains(QLatin1String(operation)))
            throw StepFailure(operation);
        return !failing.contains(QLatin1String(operation));
    }
};

#endif // RECORDINGVIEW_H
