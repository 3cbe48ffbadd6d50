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

// Pieces the chat's sheets are built of: a word-wrapped plain-text label, an icon and a bold
// title in a row, a white body with curved top corners, a tappable tile (a title and text cut
// to lines, none for no limit) and a centred spinner.
QLabel *plainLabel(const QString &text, QWidget *parent, const QString &css = {});
QWidget *headerRow(const QString &icon, const QString &title, QWidget *parent);
QWidget *sheetBody(const QString &name);
QPushButton *tile(const QString &title, const QString &text, int lines, QWidget *parent,
                  const QString &fill);
QWidget *spinnerRow(QWidget *parent);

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
