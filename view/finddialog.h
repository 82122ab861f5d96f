#ifndef FINDDIALOG_H
#define FINDDIALOG_H

#include <QDialog>
#include <QRect>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// What the find dialog searches: the page that is shown.
class FindTarget
{
public:
    struct Result
    {
        // 1 for the first match; 0 when the text is not found.
        int active = 0;
        int count = 0;
        // The current match on the screen, empty where that is not known.
        QRect match;
    };
    using FindCallback = std::function<void(const Result &)>;
    // Where the match is looked for: from the top of what is shown, from the match the reader is
    // at (the text typed on), after it or before it.
    enum Step { FromTop, Here, Next, Previous };

    virtual ~FindTarget() = default;
    // Marks a match; `done` may be called later, or not at all.
    virtual void find(const QString &text, Step step, bool matchCase, const FindCallback &done) = 0;
    virtual void clearFind() = 0;
    // Where the matches show, for the dialog to stand beside.
    virtual QWidget *findArea() const = 0;
};

// The document view's own find dialog: the shown page marks the current match, and the dialog
// shows where that one stands among them.
class FindDialog : public QDialog
{
    Q_OBJECT

public:
    FindDialog(FindTarget *target, QWidget *parent = nullptr);

    void findNext();
    void findPrevious();
    // The page changed: the count would be the old page's.
    void searchAgain();

    // "N of M" while the text is found, "Not found" when it is not, empty before a search.
    QString status() const;
    bool isNotFound() const { return m_notFound; }

Q_SIGNALS:
    // The current match's place on the screen, once the dialog stands clear of it.
    void matchShown(const QRect &match);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void search(FindTarget::Step step);
    void showResult(const FindTarget::Result &result);
    void clearResult();
    void setNotFound(bool notFound);
    void placeBesideView();
    void moveAwayFrom(const QRect &match);

    FindTarget *m_target = nullptr;
    QLineEdit *m_text = nullptr;
    QCheckBox *m_matchCase = nullptr;
    QPushButton *m_next = nullptr;
    QPushButton *m_previous = nullptr;
    QLabel *m_status = nullptr;
    // Only the newest search may report: an answer to an older one arrives late.
    quint64 m_searchId = 0;
    bool m_notFound = false;
    bool m_placed = false;
    // Nothing has been searched for since the dialog showed or its text was emptied.
    bool m_fresh = true;
};

#endif // FINDDIALOG_H
