#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPixmap;
class QPushButton;

// What a screen shows when a load failed: the message and a "Retry" button, so that a failure
// never looks like an empty list. The message is shown as plain text.
//
// Page: centred in the space it is given, the message wrapped over the button.
// Compact: for fields, strips and bars: an error icon, the message wrapped within the width it
// is given (never cut) and "Retry" as a text button beside it.
class ErrorRetryBlock : public QWidget
{
    Q_OBJECT
public:
    enum class Style { Page, Compact };

    explicit ErrorRetryBlock(QWidget *parent = nullptr);
    explicit ErrorRetryBlock(const QString &message, QWidget *parent = nullptr);
    ErrorRetryBlock(Style style, const QString &message, QWidget *parent = nullptr);

    // A compact failure line made on its first need and kept after. With a message: makes
    // line (a child of parent) when there is none yet, hands it once to place, which names it,
    // lays it out and connects its Retry, then shows the message in it. With an empty message:
    // hides line when there is one. Returns line (null while no failure has been shown).
    static ErrorRetryBlock *showLine(ErrorRetryBlock *&line, QWidget *parent,
                                     const QString &message,
                                     const std::function<void(ErrorRetryBlock *)> &place);
    // The failures of a screen's option lists (the lists behind its drop-downs) on one such
    // line: "<name> could not be loaded: <why>" for each list whose why is not empty, or no
    // line. Its Retry, off while loading, runs retry.
    struct ListFailure
    {
        QString name; // "Products", "Bank accounts"
        QString why;  // empty: the list came
    };
    static ErrorRetryBlock *showListFailures(ErrorRetryBlock *&line, QWidget *parent,
                                             const QList<ListFailure> &lists, bool loading,
                                             const std::function<void()> &retry,
                                             const std::function<void(ErrorRetryBlock *)> &place);

    Style style() const { return m_style; }
    QString message() const { return m_text; }
    void setMessage(const QString &message);
    void setRetryText(const QString &text);
    // A load that is running cannot be asked for again.
    void setRetryEnabled(bool enabled);
    // A failure nothing can ask for again shows no Retry.
    void setRetryVisible(bool visible);
    // Compact: caps the width the message takes before it wraps (0: no cap).
    void setMessageMaxWidth(int width);
    // Page: a red error icon and a bold heading over the message ("Couldn't load report");
    // an empty title shows neither.
    void setTitle(const QString &title);
    QString title() const;
    // Page: a drawn icon in place of the red one, shown with or without a title.
    void setIcon(const QPixmap &icon);
    // Page: this icon (grey) in place of the red error icon, shown also without a title.
    void setIcon(const QString &iconName);
    QString iconName() const { return m_iconName; }

signals:
    void retryRequested();

private:
    void buildPage();
    void buildCompact();

    Style m_style = Style::Page;
    QString m_text;
    QString m_iconName;
    QLabel *m_message = nullptr;
    QLabel *m_titleIcon = nullptr;
    QLabel *m_title = nullptr;
    QPushButton *m_retry = nullptr;
    bool m_ownIcon = false;
};
