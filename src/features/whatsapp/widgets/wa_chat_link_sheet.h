#pragma once

// The chat link sheet: the user picks or types the ready message, the server makes the
// click-to-chat link for it, and the link is copied, shared or tried. Typing fetches 400 ms
// after the last key; a preset fetches at once. Only a web (http or https) link is ever handed
// to the system; the link and the server's texts are shown as plain text.
//
//     co_await wa_link_sheet::openLinkSheet(this);

#include <QString>
#include <QWidget>
#include <qcoro/qcorotask.h>

class LiveState;
class LoadedStateView;
class QLabel;
class QPlainTextEdit;
class QTimer;

class WaChatLinkSheet : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kDebounceMs = 400;
    static const QStringList &presets();

    explicit WaChatLinkSheet(QWidget *parent = nullptr);

    QString link() const { return m_link; }
    bool isLoading() const { return m_linkLoading; }
    QString error() const { return m_linkError; }
    LoadedStateView *state() const { return m_state; }

    // Fetches the link for the field's trimmed text.
    QCoro::Task<> fetch();
    void usePreset(const QString &message);
    void copy();
    QCoro::Task<> share();
    // Opens the link only when it is a web link; otherwise says so in red.
    bool tryIt();

private:
    void changed();
    void render();

    QString m_link;
    QString m_display;
    QString m_businessName;
    QString m_linkFor; // the text the shown link was made for
    QString m_linkError;
    bool m_linkLoading = true;

    LiveState *m_live = nullptr;
    QPlainTextEdit *m_field = nullptr;
    QTimer *m_debounce = nullptr;
    LoadedStateView *m_state = nullptr;
    QLabel *m_meta = nullptr;
    QLabel *m_linkText = nullptr;
};

namespace wa_link_sheet {

// Opens the sheet over context's window; completes when it closes.
QCoro::Task<> openLinkSheet(QWidget *context);

} // namespace wa_link_sheet
