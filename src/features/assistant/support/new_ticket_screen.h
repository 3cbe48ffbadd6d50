#pragma once

// Raising a support ticket: category tiles, title, description and files, with an optional AI
// triage ("Ask first") that may answer it at once. Closes with the created ticket's id.

#include "features/assistant/support/support_service.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class LeaveGuard;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
namespace send {
class SendGuard;
}

// A file waiting to be sent: its kind's tint and icon, the name cut at 130 and a close mark.
class PendingAttachmentChip : public QWidget
{
    Q_OBJECT
public:
    PendingAttachmentChip(const QString &name, const QString &kind, std::function<void()> onRemove,
                          QWidget *parent = nullptr);
    QColor color() const { return m_color; }

private:
    QColor m_color;
};

// "Ask first": a violet pill, at full opacity with a soft violet shadow while enabled or busy
// ("Thinking…" beside a spinner), at 45 % without a shadow otherwise; the change takes 250 ms.
class AskFirstButton : public QPushButton
{
    Q_OBJECT
public:
    explicit AskFirstButton(QWidget *parent = nullptr);
    void apply(bool busy, bool enabled, bool animate = true);
    qreal opacity() const { return m_opacity; }
    bool hasShadow() const;
    bool isBusy() const { return m_busy; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    static constexpr int kShadow = 6;
    bool m_busy = false;
    qreal m_opacity = 0.45;
    class QVariantAnimation *m_animation = nullptr;
    QWidget *m_spinner = nullptr;
};

class NewTicketScreen : public QWidget
{
    Q_OBJECT
public:
    explicit NewTicketScreen(QString portal, std::optional<SupportMeta> meta = std::nullopt,
                             QWidget *parent = nullptr);

    QCoro::Task<> loadMeta();
    QCoro::Task<> askFirst();
    QCoro::Task<bool> submit();
    void addFiles(const QList<SupportFile> &files);
    QCoro::Task<> pickFiles();
    void setMeta(const SupportMeta &meta);

    QLineEdit *subjectField() const { return m_subject; }
    QPlainTextEdit *bodyField() const { return m_body; }
    QString selectedCategory() const { return m_category; }
    void selectCategory(const QString &value);
    const QList<SupportFile> &files() const { return m_files; }
    std::optional<SupportTicket> created() const { return m_created; }
    QFrame *triageCard() const { return m_triageCard; }
    QString triageText() const;
    // Whether enough is typed to ask the assistant (title 6, description 15, trimmed).
    bool enoughTyped() const;

signals:
    void ticketCreated(const SupportTicket &ticket);

private:
    void renderCategories();
    void renderFiles();
    void renderAssistant();
    void showTriage();
    void closeWith(const QVariant &result);

    QString m_portal;
    SupportMeta m_meta;
    QString m_category = QStringLiteral("other");
    QList<SupportFile> m_files;
    std::optional<SupportTicket> m_created;
    std::optional<SupportTriage> m_triage;
    bool m_triageHidden = false;
    bool m_asking = false;
    QWidget *m_tiles = nullptr;
    QLineEdit *m_subject = nullptr;
    QPlainTextEdit *m_body = nullptr;
    QLabel *m_filesHint = nullptr;
    QWidget *m_chips = nullptr;
    QPushButton *m_addFiles = nullptr;
    QWidget *m_assistantRow = nullptr;
    QLabel *m_assistantText = nullptr;
    AskFirstButton *m_ask = nullptr;
    QPushButton *m_submit = nullptr;
    QFrame *m_triageCard = nullptr;
    QLabel *m_subjectError = nullptr;
    QLabel *m_bodyError = nullptr;
    send::SendGuard *m_send = nullptr;
    LeaveGuard *m_leave = nullptr; // what was typed, not yet sent
};
