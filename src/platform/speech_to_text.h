#pragma once

#include "platform/platform_export.h"

#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

namespace platform {

// Dictation. One listening session at a time; results arrive as signals on the UI thread.
class NORVANE_PLATFORM_EXPORT SpeechToText : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        QString localeTag = QStringLiteral("en_IN"); // "en_IN", "hi_IN"
        bool partialResults = true;                  // report words while the user speaks
        int listenForMs = 45000;                     // longest session
        int pauseForMs = 4000;                       // ends after this much silence
    };

    struct Result
    {
        bool ok = false;
        QString error;
    };

    using QObject::QObject;
    ~SpeechToText() override;

    // Prepares the recogniser; true when speech can be recognised.
    virtual QCoro::Task<bool> initialize() = 0;
    virtual bool isAvailable() const = 0;
    // Starts a session; fails with a message for the user when it cannot start.
    virtual QCoro::Task<Result> listen(Options options) = 0;
    // Ends the session; nothing when idle.
    virtual void stop() = 0;
    virtual bool isListening() const = 0;

signals:
    // The words recognised so far; isFinal for the last result of a session.
    void recognised(const QString &words, bool isFinal);
    // The session ended (final result, time limit, silence, stop() or an error).
    void listeningEnded();
};

} // namespace platform
