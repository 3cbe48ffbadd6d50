#pragma once

// A watermarked DRAFT deal note drawn by the server from values typed by hand, for emergency
// use: it creates no sale, changes no report and sends no mail. The PDF is saved into the
// Downloads folder as "draft_deal_note_<ms>.pdf" and opened. The client is searched on the
// server 350 ms after typing stops (3 characters or more) and chosen from the results; a name
// typed and never chosen is accepted too. The form keeps its values after a draft, so several
// drafts can be drawn in a row.

#include "core/load_guard.h"

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QAction;
class LeaveGuard;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QVBoxLayout;
class Spinner;

class EmergencyDealNoteScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kClientDebounceMs = 350;

    explicit EmergencyDealNoteScreen(QWidget *parent = nullptr);
    ~EmergencyDealNoteScreen() override;

    std::optional<qint64> selectedClientId() const { return m_selectedClientId; }
    std::optional<QString> selectedClientName() const { return m_selectedClientName; }
    QList<QJsonObject> clientResults() const { return m_clientResults; }
    bool isSearchingClients() const { return m_searchingClients; }
    bool isGenerating() const { return m_generating; }
    QDate saleDate() const { return m_saleDate; }
    void setSaleDate(const QDate &date);
    double tdsPercent() const { return m_tdsPercent; }
    // The sale date as sent: yyyy-MM-dd.
    QString saleDateApi() const;

    // Makes client (a map with "id", "name", "client_code") the chosen client.
    void selectClient(const QJsonObject &client);
    // Drops the chosen client and empties the field and the results ("Change").
    void changeClient();
    // Checks every field and shows the error texts under the failing ones; true when all pass.
    bool validate();
    // Validates, asks the server for the draft and saves it (the "Generate" button).
    QCoro::Task<> generate();
    // Opens the date picker (1 January 2015 to 1 January 2100) on the sale date.
    QCoro::Task<> pickDate();

    // Error texts of the fields for a text, or empty when it is valid.
    static QString productError(const QString &text);
    static QString quantityError(const QString &text);
    static QString rateError(const QString &text);
    static QString stampError(const QString &text);
    // What the quantity field keeps of an entry: its digits.
    static QString digitsOnly(const QString &text);
    // What the rate and stamp duty fields keep: the leading digits, one optional point and
    // digits ("1.2.3" keeps "1.2").
    static QString decimalPrefix(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Field
    {
        QLineEdit *edit = nullptr;
        QLabel *error = nullptr;
    };

    QWidget *buildBanner();
    QWidget *buildClientCard();
    QWidget *buildDealCard();
    QWidget *buildTaxCard();
    Field textField(const QString &objectName, const QString &label, const QString &hint,
                    QWidget *parent);
    void keepOnly(QLineEdit *edit, QString (*filter)(const QString &));
    void showFieldError(const Field &field, const QString &error);

    void onClientChanged(const QString &text);
    QCoro::Task<> searchClients(QString text, int generation);
    void renderClient();
    void renderResults();
    void renderGenerating();

    // State
    QList<QJsonObject> m_clientResults;
    bool m_searchingClients = false;
    QString m_searchError;
    std::optional<qint64> m_selectedClientId;
    std::optional<QString> m_selectedClientName;
    QDate m_saleDate;
    double m_tdsPercent = 0.0;
    bool m_generating = false;
    LoadGuard m_searches;

    // Controls
    QTimer *m_clientDebounce = nullptr;
    QLineEdit *m_client = nullptr;
    QAction *m_clientCheck = nullptr;
    Spinner *m_clientSpinner = nullptr;
    QLabel *m_clientNote = nullptr;
    QFrame *m_resultsBox = nullptr;
    QVBoxLayout *m_resultsLayout = nullptr;
    QWidget *m_selectedRow = nullptr;
    QLabel *m_selectedName = nullptr;
    Field m_product;
    Field m_quantity;
    Field m_rate;
    Field m_stamp;
    QPushButton *m_date = nullptr;
    QComboBox *m_tds = nullptr;
    QPushButton *m_generate = nullptr;
    Spinner *m_generateSpinner = nullptr;
    LeaveGuard *m_leave = nullptr;
};
