#pragma once

// Helpers of the chat pane that ask the server for text: AI reply suggestions and the shared
// quick texts, each in a bottom sheet that gives back the chosen text (nothing is sent from
// them), and the AI summary card of the contact panel.

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QLabel;
class QLayout;
class QPushButton;
class QVBoxLayout;

namespace wa_chat_sheets {

// Deletes every item of layout with its widget.
void clearLayout(QLayout *layout);

// Suggested replies for phone; the picked reply, or none when dismissed.
QCoro::Task<std::optional<QString>> pickAiReply(QWidget *over, QString phone);

// The quick texts with the merge values filled in; the picked text, or none when dismissed.
// A failed load shows its error with Retry, never an empty list.
QCoro::Task<std::optional<QString>> pickQuickReply(QWidget *over, QHash<QString, QString> values);

} // namespace wa_chat_sheets

// Asks the server for a summary of the chat on demand and shows it with the customer's intent,
// mood and the next step. A failed refresh keeps the earlier summary under the error.
class WaAiSummaryCard : public QWidget
{
    Q_OBJECT
public:
    explicit WaAiSummaryCard(const QString &phone, QWidget *parent = nullptr);

private:
    QCoro::Task<> load();
    void render();

    QString m_phone;
    std::optional<QJsonObject> m_summary;
    std::optional<QString> m_error;
    bool m_reading = false;
    QPushButton *m_button = nullptr;
    QLabel *m_errorLabel = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
};
