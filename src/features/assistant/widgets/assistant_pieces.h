#pragma once

// Small pieces of the assistant page: the growing question field, the access chip, and the
// icon and text choices of the empty chat and the pending files.

#include "core/services/assistant_service.h"

#include <QPlainTextEdit>
#include <QWidget>

// The question field: grows from one to five lines; Enter submits, Shift+Enter breaks the line.
class ComposerField : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit ComposerField(QWidget *parent = nullptr);
    QString text() const { return toPlainText(); }
    void setText(const QString &text);
    // Off: Enter breaks the line too and no key submits.
    void setEnterSubmits(bool on) { m_enterSubmits = on; }
    // Lines the field shows now (1 to 5).
    int shownLines() const { return m_lines; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void submitted();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void fit();
    void restyle();
    int m_lines = 1;
    bool m_enterSubmits = true;
};

// How far the assistant may act for the user, with the count of changes awaiting a confirm.
class AccessChip : public QWidget
{
    Q_OBJECT
public:
    explicit AccessChip(const AiProfile &profile, QWidget *parent = nullptr);
    static QString textFor(const AiProfile &profile);
    static QString pendingFor(const AiProfile &profile);
    QString text() const { return m_text; }
    QString pendingText() const { return m_pending; }
    QColor color() const { return m_color; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_text;
    QString m_pending;
    QString m_icon;
    QColor m_color;
};

namespace assistant_pieces {

// The greeting of an empty chat by the profile's first name.
QString greeting(const std::optional<AiProfile> &profile);
// The profile's suggestions, else the seven of every user.
QList<AiSuggestion> suggestions(const std::optional<AiProfile> &profile);
// The icon of a suggestion's key ("chat_bubble_outline" for an unknown one).
QString suggestionIcon(const QString &key);
// The icon of a file by its extension (no dot, any case).
QString fileIcon(const QString &ext);

} // namespace assistant_pieces
