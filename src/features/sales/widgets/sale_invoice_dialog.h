#pragma once

// The invoice of one share sale: its number, client and sale code, a button that opens the
// invoice PDF, and three tiles that e-mail it to the client, the associate (BA) or both, each
// with the line of when and to whom its copy was last sent. Opened with an invoice it shows
// that one and asks nothing; opened without, it loads the sale's invoice once. A send shows one
// result line per recipient under the tiles. Closed by "Close" or a click beside it; answers
// that arrive after it closed change nothing.

#include <QDialog>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;
class Spinner;
class ElidedLabel;
class LoadedStateView;
namespace send {
class SendGuard;
}

class SaleInvoiceDialog : public QDialog
{
    Q_OBJECT
public:
    // Recipients as the server names them.
    static inline const QString toClient = QStringLiteral("CLIENT");
    static inline const QString toBa = QStringLiteral("BA");
    static inline const QString toBoth = QStringLiteral("BOTH");

    SaleInvoiceDialog(qint64 saleId, std::optional<QJsonObject> invoice, QWidget *parent = nullptr);

    qint64 saleId() const { return m_saleId; }
    std::optional<QJsonObject> invoice() const { return m_invoice; }
    // Why the invoice could not be loaded; empty otherwise.
    QString error() const { return m_error; }
    bool isLoading() const;
    // The recipient of the send that runs; empty when none does.
    QString sendingTarget() const { return m_sending; }
    QString message() const { return m_message.value_or(QString()); }
    bool hasMessage() const { return m_message.has_value(); }
    bool messageIsError() const { return m_messageIsError; }

    // Fetches the sale's invoice (run once by the constructor when none was given).
    QCoro::Task<> load();
    // E-mails the invoice to target (toClient, toBa or toBoth).
    QCoro::Task<> send(QString target);
    // Opens the invoice PDF through the document opener.
    QCoro::Task<> downloadInvoice();

    // The result lines of a send reply: per entry of its "results", in the server's order,
    // "BA" or "Client" + ": sent to " + email, or + ": " + error ("not sent" without one);
    // failed when any entry was not sent.
    struct SendResult
    {
        QString message;
        bool failed = false;
    };
    static SendResult describeSend(const QJsonObject &reply);
    // "Sent to <email> on <dd MMM yyyy, hh:mm a>" when invoice[atKey] reads as a date-time;
    // empty otherwise.
    static QString sentLine(const QJsonObject &invoice, const QString &atKey,
                            const QString &emailKey);

    void done(int result) override;

private:
    struct Tile
    {
        QString target;
        QPushButton *button = nullptr;
        QLabel *icon = nullptr;
        Spinner *spinner = nullptr;
        ElidedLabel *subtitle = nullptr;
        QLabel *sentLine = nullptr;
        bool allowed = false; // its own condition, whatever the send state
    };

    // The invoice's value for key as trimmed text; empty without an invoice or a value.
    QString text(const QString &key) const;
    Tile makeTile(const QString &objectName, const QString &icon, const QString &title,
                  const QString &target);
    void render();
    void renderTile(Tile &tile, bool allowed, const QString &subtitle, const QString &sent);

    qint64 m_saleId = 0;
    std::optional<QJsonObject> m_invoice;
    QString m_error;
    QString m_sending;
    send::SendGuard *m_send = nullptr;
    std::optional<QString> m_message;
    bool m_messageIsError = false;
    bool m_closed = false;
    bool m_opening = false;

    LoadedStateView *m_state = nullptr;
    QLabel *m_invoiceNo = nullptr;
    QLabel *m_clientLine = nullptr;
    QPushButton *m_download = nullptr;
    QList<Tile> m_tiles; // client, BA, both
    QLabel *m_messageLabel = nullptr;
};
