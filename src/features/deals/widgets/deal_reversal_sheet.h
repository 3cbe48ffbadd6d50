#pragma once

// The deal reversal sheet: the server's preview of reversing one approved share sale or
// purchase (the deal, the stock movement, the contra vouchers, the warnings), a reason and,
// where the server asks for it, the user's acknowledgement of the warnings; then the
// reversal itself. It cannot be dismissed from outside while it is open, and its buttons are
// disabled while the reversal is being posted.

#include "features/deals/services/deal_reversal_service.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class Spinner;

namespace deal_reversal_sheet {

// Opens the sheet over context's window for the deal (kind "SALE" for a sale, anything else a
// purchase). True when the deal was reversed, or when the reversal got no answer in time and
// may have been posted (the opener reloads either way); false when the sheet was closed
// otherwise.
QCoro::Task<bool> showDealReversalSheet(QWidget *context, QString dealCode, qint64 id,
                                        QString kind);

} // namespace deal_reversal_sheet

class DealReversalSheet : public QWidget
{
    Q_OBJECT
public:
    DealReversalSheet(const QString &dealCode, qint64 id, const QString &kind,
                      QWidget *parent = nullptr);
    ~DealReversalSheet() override;

    bool isSale() const { return m_kind == QLatin1String("SALE"); }
    bool isLoading() const { return m_loading; }
    QString loadError() const { return m_loadError; }
    const std::optional<DealReversalImpact> &impact() const { return m_impact; }
    bool isAcknowledged() const { return m_acknowledged; }
    bool isPosting() const { return m_posting; }
    QString message() const { return m_message; }
    // The notice shown after the sheet closed ("Reversed. Contra voucher ... posted."), and
    // whether it tells of an unknown outcome.
    QString notice() const { return m_notice; }
    bool noticeIsWarning() const { return m_noticeWarning; }

    // Fetches the preview.
    QCoro::Task<> load();
    // Validates the reason and the acknowledgement and posts the reversal.
    QCoro::Task<> submit();

signals:
    // The sheet asks to close: reversed is the result for its opener.
    void closeRequested(bool reversed);

private:
    void render();
    // Sets the validation or refusal message; a shown message is scrolled into view.
    void setMessage(const QString &message);
    void revealMessage();
    void setPosting(bool posting);
    void clearBody();
    void addHeading(const QString &text);
    QWidget *banner(const QString &text, QRgb color, const QString &icon);
    QWidget *dealCard();
    QWidget *stockRow();
    QWidget *voucherCard(const ReversalBlock &leg);
    QWidget *warningRow(const ReversalWarning &warning);

    QString m_dealCode;
    qint64 m_id = 0;
    QString m_kind;
    std::optional<DealReversalImpact> m_impact;
    QString m_loadError;
    bool m_loading = true;
    bool m_acknowledged = false;
    bool m_posting = false;
    QString m_message;
    QString m_notice;
    bool m_noticeWarning = false;

    QToolButton *m_close = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_bodyWidget = nullptr;
    QVBoxLayout *m_body = nullptr;
    Spinner *m_spinner = nullptr;
    // Kept across renders so that what the user entered stays.
    QWidget *m_reasonBlock = nullptr;
    QPlainTextEdit *m_reason = nullptr;
    QWidget *m_ackBlock = nullptr;
    QCheckBox *m_ack = nullptr;
    QLabel *m_messageLabel = nullptr;
    QWidget *m_messageBanner = nullptr;
    QWidget *m_footer = nullptr;
    QPushButton *m_closeButton = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_reverse = nullptr;
    Spinner *m_reverseSpinner = nullptr;
};
