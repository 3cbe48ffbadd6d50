#pragma once

// Keeps the caret or selection of the focused text field across a loss of window focus.
// While the window is active it records the selection of whichever text field has the keyboard
// focus; windowLostFocus() freezes that record; windowRegainedFocus() puts it back into the same
// field as soon as that field has the focus again and its text is unchanged, giving up after
// 600 ms. Text fields are QLineEdit (also inside an editable QComboBox or a spin box),
// QTextEdit and QPlainTextEdit. Everything runs on the UI thread.

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

class QTimer;
class QWidget;

class SelectionKeeper : public QObject
{
    Q_OBJECT
public:
    // A selection as anchor (base) and caret (extent); equal offsets are a plain caret.
    struct Selection
    {
        int base = -1;
        int extent = -1;

        bool isValid() const { return base >= 0 && extent >= 0; }
        bool operator==(const Selection &) const = default;
    };

    static constexpr int kRestoreLimitMs = 600;

    explicit SelectionKeeper(QObject *parent = nullptr);
    ~SelectionKeeper() override;

    // Starts following focus changes (once; later calls do nothing).
    void start();
    // Stops following and forgets the field and its record.
    void stop();

    // How long a restore waits for its field (kRestoreLimitMs); a running limit starts over
    // with the new length.
    void setRestoreLimit(int ms);

    void windowLostFocus();
    void windowRegainedFocus();
    // One restore attempt: true when done (restored, not needed, or impossible for good),
    // false when it should be tried again.
    bool restoreNow();

    // The text field that holds the keyboard focus now, or nullptr.
    static QWidget *focusedEditable();
    // The selection and text of a text field (invalid / empty for other widgets).
    static Selection selectionOf(const QWidget *field);
    static QString textOf(const QWidget *field);

    bool isRecording() const { return m_recording; }
    bool isRestoring() const { return m_restoring; }
    QWidget *watchedField() const { return m_field; }
    std::optional<Selection> savedSelection() const { return m_savedSelection; }

private:
    void capture();
    void onFocusChanged();
    void subscribe();
    void unsubscribe();
    void restoreAttempt();
    void finishRestore();
    void cancelRestore();
    void resumeRecording();
    void forget();

    QPointer<QWidget> m_field;
    bool m_watching = false; // a field was watched (it may have been deleted since)
    std::optional<Selection> m_savedSelection;
    std::optional<QString> m_savedText;
    bool m_recording = true;
    bool m_started = false;
    bool m_restoring = false;
    QTimer *m_frameTimer = nullptr; // the attempt after pending events (the next frame)
    QTimer *m_limitTimer = nullptr; // the 600 ms limit
    QMetaObject::Connection m_focusConnection;
    QMetaObject::Connection m_restoreFocusConnection;
    QList<QMetaObject::Connection> m_fieldConnections;
};
