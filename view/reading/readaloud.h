#ifndef READALOUD_H
#define READALOUD_H

#include <QObject>
#include <QStringList>

class QTextToSpeech;
class BookView;
class SpeechService;

// Reads a book page aloud through the desktop's speech service, sentence by sentence, in the
// book's language whatever the desktop's: from the selection if there is one, else from the
// sentence at the caret while the caret shows, else from the top of the view, to the book's
// end. The sentence being read is highlighted and kept in view. The speech service is reached
// on first use only; where none answers, reading stays unavailable for the rest of the run,
// with the reason.
class ReadAloud : public QObject
{
    Q_OBJECT

public:
    explicit ReadAloud(BookView *view, QObject *parent = nullptr);

    // From asking for the first sentence until the last has been read or reading is stopped.
    bool isReading() const { return m_reading; }
    // Whether a book page is shown and nothing has yet shown that speech cannot be had.
    bool isAvailable() const;
    // Why reading cannot be had; empty while it may.
    QString unavailableReason() const;

    void start();
    void stop();

Q_SIGNALS:
    void readingChanged(bool reading);
    // Sentence `index` of this reading is being said and shown.
    void sentenceStarted(int index, const QString &sentence);
    void availabilityChanged();

private:
    bool isBook() const;
    void readSentences(const QStringList &sentences);
    void reachSpeech();
    void makeSpeech();
    void speakNext();
    void setUnavailable(const QString &reason);

    BookView *m_view = nullptr;
    SpeechService *m_service = nullptr;
    QTextToSpeech *m_speech = nullptr;
    QStringList m_sentences;
    int m_next = 0;
    bool m_reading = false;
    bool m_speaking = false;
    QString m_unavailable;
};

#endif // READALOUD_H
