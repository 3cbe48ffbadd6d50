/*
 * Reads text aloud through Qt's speech engine and tells by the finished signal how an utterance
 * ended. engine() creates the engine on first need and connects the handlers that follow its
 * state. They share three flags with speak and stop: m_speaking while an utterance is open,
 * m_started once the engine was seen speaking, and m_starting during the call to say(). A failure
 * to start is returned by speak and not signalled.
 */
#include "platform/qt_text_to_speech.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTextToSpeech>
#include <algorithm>

namespace platform {

QtTextToSpeech::QtTextToSpeech(QObject *parent) : TextToSpeech(parent) {}

QtTextToSpeech::~QtTextToSpeech()
{
    // The engine belongs to the application object and can outlive this one, so it would go on
    // talking.
    if (m_engine && m_speaking)
        m_engine->stop(QTextToSpeech::BoundaryHint::Immediate);
}

QTextToSpeech *QtTextToSpeech::engine() const
{
    // Tried once only: after a failure m_engine stays null and later calls return null without a
    // new attempt.
    if (!m_engineTried) {
        m_engineTried = true;
        if (QTextToSpeech::availableEngines().isEmpty())
            return nullptr;
        // Owned by the application object so that it goes before the engine plug-ins do.
        auto *engine = new QTextToSpeech(QCoreApplication::instance());
        if (engine->state() == QTextToSpeech::Error) {
            delete engine;
            return nullptr;
        }
        // The method is const so that queries can create the engine, but the handlers must change
        // the flags and emit.
        auto *self = const_cast<QtTextToSpeech *>(this);
        connect(engine, &QTextToSpeech::stateChanged, self, [self](QTextToSpeech::State state) {
            if (!self->m_speaking)
                return;
            if (state == QTextToSpeech::Speaking) {
                self->m_started = true;
                return;
            }
            if (self->m_starting)
                return; // speak() reports a failure to start itself
            // A Ready before any Speaking does not belong to the current text and is not taken for
            // its end.
            if (state == QTextToSpeech::Ready && self->m_started)
                self->end(Ending::Completed);
            else if (state == QTextToSpeech::Error)
                self->end(Ending::Failed);
        });
        connect(engine, &QTextToSpeech::errorOccurred, self, [self] {
            if (self->m_speaking && !self->m_starting)
                self->end(Ending::Failed);
        });
        m_engine = engine;
    }
    return m_engine;
}

bool QtTextToSpeech::isAvailable() const
{
    return engine() != nullptr;
}

QStringList QtTextToSpeech::availableLocales() const
{
    QStringList names;
    if (QTextToSpeech *tts = engine()) {
        for (const QLocale &locale : tts->availableLocales())
            names << locale.bcp47Name();
    }
    return names;
}

void QtTextToSpeech::setRate(double rate)
{
    m_rate = std::clamp(rate, 0.0, 1.0);
    // 0 becomes -1, 0.5 becomes 0 and 0.75 becomes 0.5. Without an engine the rate is still kept
    // in m_rate.
    if (QTextToSpeech *tts = engine())
        tts->setRate(m_rate * 2.0 - 1.0); // Qt's scale runs from -1 to 1, 0 being normal
}

TextToSpeech::Result QtTextToSpeech::speak(const QString &text, const QString &locale)
{
    Result result;
    QTextToSpeech *tts = engine();
    if (!tts) {
        result.error = QStringLiteral("Reading aloud is not available on this computer.");
        return result;
    }
    if (text.trimmed().isEmpty()) {
        result.error = QStringLiteral("There is nothing to read.");
        return result;
    }
    // An utterance still open ends as Stopped before the flags are set for the new one.
    stop();
    QString name = locale;
    // replace() changes the string in place, hence the copy: "de-DE" becomes "de_DE".
    tts->setLocale(QLocale(name.replace(QLatin1Char('-'), QLatin1Char('_'))));
    tts->setRate(m_rate * 2.0 - 1.0);
    // The flags are set before say(), as the engine may change state during that call.
    m_speaking = true;
    m_started = false;
    m_starting = true;
    tts->say(text);
    m_starting = false;
    if (tts->state() == QTextToSpeech::Error) {
        m_speaking = false;
        result.error = tts->errorString().isEmpty()
                           ? QStringLiteral("The speech engine could not read the text.")
                           : tts->errorString();
        return result;
    }
    result.ok = true;
    return result;
}

void QtTextToSpeech::stop()
{
    if (!m_speaking)
        return;
    if (m_engine)
        m_engine->stop(QTextToSpeech::BoundaryHint::Immediate);
    end(Ending::Stopped);
}

bool QtTextToSpeech::isSpeaking() const
{
    return m_speaking;
}

void QtTextToSpeech::end(Ending ending)
{
    if (!m_speaking)
        return;
    // Cleared before the signal, so a slot may call speak() again, and a second error report for
    // the same utterance finds nothing to end.
    m_speaking = false;
    m_started = false;
    emit finished(ending);
}

} // namespace platform
