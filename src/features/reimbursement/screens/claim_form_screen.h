#pragma once

// The claim form page: what the claim is for, how to be paid, the advance taken, the expense
// lines (dated amounts, fuel by the kilometre, client meetings by month), the bills, and a
// draft or submitted save. It pops with "draft" or "submitted" once saved.

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>
#include <optional>
#include <variant>
#include <QPair>
#include <qcoro/qcorotask.h>

#include "platform/file_selector.h"

class LeaveGuard;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class SearchableDropdown;
namespace send {
class SendGuard;
}

class ClaimFormScreen : public QWidget
{
    Q_OBJECT
public:
    struct MeetingCost
    {
        QJsonObject meeting;
        QString km, rate, food;
    };
    struct Line
    {
        QString category = QStringLiteral("TRAVEL");
        QDate date;
        QString vehicle = QStringLiteral("CAR");
        QString description, amount, km, rate, vendor, invoice, gstin, gst;
        bool billShown = false;
        QString month; // client-meeting lines: yyyy-MM, empty for the current month
        QList<MeetingCost> meetings;
    };
    // What a valid form sends.
    struct Built
    {
        QList<QPair<QString, QString>> fields;
        QJsonArray items;
    };

    explicit ClaimFormScreen(std::optional<QJsonObject> claim, QWidget *parent = nullptr);
    ~ClaimFormScreen() override;

    // The checks in order; the first failing one's message, or the request.
    std::variant<QString, Built> build(bool submit) const;
    double total() const;
    static double lineAmount(const Line &line);
    static double meetingAmount(const MeetingCost &cost);
    bool needsReceipt() const;
    int receiptCount() const;
    bool onlyMeetings() const;
    const QList<Line> &lines() const { return m_lines; }
    bool meetingsLoading() const { return m_meetingsLoading; }

    // Adds files the user picked: refused types and sizes are named; the same path counts once.
    void addFiles(const QList<platform::PickedFile> &files);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void prefill(const QJsonObject &claim);
    QCoro::Task<> loadMeetings();
    QCoro::Task<> pickReceipts();
    QCoro::Task<> save(bool submit);
    void rebuildLines();
    void rebuildProof();
    void refreshTotals();
    void msg(const QString &text, bool err = true);
    QWidget *lineCard(int index);
    QWidget *meetingBody(int index, QWidget *categoryField);
    // The line's vehicle drop-down (Car or Two-wheeler), kept in the line as it changes.
    SearchableDropdown *vehicleField(int index);
    QString defaultMonth(int index) const;
    bool isFree(const QJsonObject &meeting, int index) const;
    int pickedOn(const QJsonObject &meeting, int index) const;

    std::optional<QJsonObject> m_claim;
    QLineEdit *m_title = nullptr;
    QLabel *m_titleCaption = nullptr;
    LeaveGuard *m_leave = nullptr;
    QPlainTextEdit *m_details = nullptr;
    QLineEdit *m_advance = nullptr;
    SearchableDropdown *m_mode = nullptr;
    QString m_modeCode = QStringLiteral("BANK_TRANSFER");
    QList<Line> m_lines;
    QVBoxLayout *m_linesBox = nullptr;
    QVBoxLayout *m_proofBox = nullptr;
    QLabel *m_linesHint = nullptr;
    QLabel *m_total = nullptr;
    QLabel *m_payable = nullptr;
    QList<QLabel *> m_lineAmounts;
    QList<QLineEdit *> m_fuelAmounts;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_draft = nullptr;
    QPushButton *m_submit = nullptr;
    send::SendGuard *m_send = nullptr;

    QList<QJsonObject> m_meetings;
    bool m_meetingsLoading = true;
    bool m_wide = true; // the window is 900 wide or more
    class QBoxLayout *m_barLayout = nullptr;
    QString m_meetingsError;

    bool m_proofNeeds = false;
    QList<platform::PickedFile> m_files;
    QList<QJsonObject> m_kept;
    QList<qint64> m_remove;
};
