#pragma once

// The page on which HR enters a new salary structure for one employee or revises the current
// one: Basic and the salary heads, the letterhead and the PF / ESI schemes, the statutory
// figures the server works out for what is on screen, the effective date, and the save that
// posts a new structure version. Closes with true once a version is saved.

#include <QColor>
#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

#include "core/load_guard.h"

class ElidedLabel;
class LeaveGuard;
class LiveState;
class NotCurrentNotice;
class QJsonArray;
class QBoxLayout;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTimer;
class QVBoxLayout;
class SalaryComponentRow;
class WorkforceScaffold;

namespace send {
class SendGuard;
}

class SalaryStructureFormScreen : public QWidget
{
    Q_OBJECT
public:
    struct Options
    {
        qint64 employeeId = 0;
        QString employeeLabel;
        QString recordedFormat;             // the employee's stored letterhead code; empty: none
        std::optional<QString> orgName;     // the employee's organisation
        std::optional<QJsonObject> current; // the structure in force: the page revises it
    };

    explicit SalaryStructureFormScreen(Options options, QWidget *parent = nullptr);
    ~SalaryStructureFormScreen() override;

    bool isRevision() const { return m_options.current.has_value(); }
    bool isSaving() const;
    LeaveGuard *leaveGuard() const { return m_leave; }
    bool inPf() const { return m_pf; }
    bool inEsi() const { return m_esi; }
    QDate effectiveFrom() const { return m_effectiveFrom; }
    const std::optional<QJsonObject> &breakup() const { return m_breakup; }
    QTimer *breakupTimer() const { return m_breakupTimer; }

    // The letterhead code in force on the form (chosen, else recorded); empty when none.
    QString formatCode() const;
    QString chosenFormat() const { return m_chosenFormat; }
    // The employee has no recorded letterhead and no organisation decides it.
    bool isAsking() const;
    bool schemesLocked() const;

    qint64 basicPaise() const;
    double basic() const;
    double grossEarnings() const;
    double totalDeductions() const;
    double net() const;
    double monthlyCtc() const;
    double annualCtc() const;

    QLineEdit *basicField() const { return m_basic; }
    QList<SalaryComponentRow *> earningRows() const { return m_earnings; }
    QList<SalaryComponentRow *> deductionRows() const { return m_deductions; }
    // The standard row with that key; null when none.
    SalaryComponentRow *row(const QString &key) const;

    SalaryComponentRow *addCustom(bool deduction);
    void removeRow(SalaryComponentRow *row);
    void pickFormat(const QString &code);
    void setEffectiveFrom(QDate date);
    void setPf(bool on);
    void setEsi(bool on);
    QCoro::Task<> save();

signals:
    // A breakup answer was taken in (a stale or failed one is not).
    void breakupApplied();
    // A save ended: saved, or the failure was shown.
    void saveFinished(bool saved);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addStandard(QList<SalaryComponentRow *> &rows, const QList<QPair<QString, QString>> &heads,
                     bool deduction);
    SalaryComponentRow *makeRow(SalaryComponentRow *row);
    void prefillFrom(const QJsonObject &current);
    void seedCustom(const QJsonArray &items, bool deduction);
    void applyLetterheadRule();

    void requestBreakup();
    QCoro::Task<> fetchBreakup();
    double computed(const QString &key) const;
    double sumOf(const QList<SalaryComponentRow *> &rows) const;
    double headAmount(const QString &key) const;
    QString orgDecidedCode() const;

    void buildPage();
    QWidget *panel(const QString &objectName, const QString &title, const QString &icon, QRgb color,
                   QLabel **total, const QString &explanation, QWidget *content);
    // The rows of one kind and their add button, under column; gives the rows' box.
    QVBoxLayout *addRows(QVBoxLayout *column, bool deduction);
    QWidget *earningsPanel();
    QWidget *deductionsPanel();
    NotCurrentNotice *breakupNotice(const QString &objectName);
    QWidget *employerPanel();
    QWidget *effectivePanel();
    QWidget *summaryBar();
    void rebuildTop();
    QWidget *letterheadPanel();
    QWidget *formatPanel();
    QWidget *schemesPanel();
    QWidget *revisionNote();
    QWidget *formatChoice(const QString &code, bool selected, std::function<void()> action);
    void arrange();
    void refresh();
    void msg(const QString &text);

    QCoro::Task<> changeFormat();
    QCoro::Task<> previewFormat(QString code, std::function<void()> action);
    QCoro::Task<> pickEffectiveDate();

    Options m_options;
    LiveState *m_live = nullptr;
    LoadGuard m_breakups;
    QTimer *m_breakupTimer = nullptr;
    std::optional<QJsonObject> m_breakup;
    QString m_chosenFormat;
    bool m_pf = true;
    bool m_esi = true;
    send::SendGuard *m_send = nullptr;
    LeaveGuard *m_leave = nullptr;
    QDate m_effectiveFrom;

    QLineEdit *m_basic = nullptr;
    QList<SalaryComponentRow *> m_earnings;
    QList<SalaryComponentRow *> m_deductions;
    QList<SalaryComponentRow *> m_allRows;

    WorkforceScaffold *m_scaffold = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_topHost = nullptr;
    QWidget *m_top = nullptr;
    QVBoxLayout *m_leftColumn = nullptr;
    QVBoxLayout *m_rightColumn = nullptr;
    QWidget *m_rightHost = nullptr;
    QWidget *m_earningsPanel = nullptr;
    QWidget *m_deductionsPanel = nullptr;
    QWidget *m_employerPanel = nullptr;
    QWidget *m_effectivePanel = nullptr;
    QWidget *m_tip = nullptr;
    QVBoxLayout *m_earningRowsBox = nullptr;
    QVBoxLayout *m_deductionRowsBox = nullptr;
    std::optional<bool> m_wide;
    std::optional<bool> m_wideTop;

    QLabel *m_earningsTotal = nullptr;
    QLabel *m_deductionsTotal = nullptr;
    QLabel *m_employerTotal = nullptr;
    NotCurrentNotice *m_breakupNotice = nullptr; // the statutory figures are not current
    NotCurrentNotice *m_costNotice = nullptr;    // nor the employer's costs worked from them
    QLabel *m_pfNote = nullptr;
    QLabel *m_pfAmount = nullptr;
    QLabel *m_esiNote = nullptr;
    QLabel *m_esiAmount = nullptr;
    QList<QPair<QString, QLabel *>> m_costLines;
    QLabel *m_effectiveText = nullptr;
    QVBoxLayout *m_monthNoteHost = nullptr;
    QVBoxLayout *m_revisionWarnHost = nullptr;
    QCheckBox *m_pfSwitch = nullptr;
    QCheckBox *m_esiSwitch = nullptr;
    QLabel *m_pfSubtitle = nullptr;
    QLabel *m_esiSubtitle = nullptr;

    QWidget *m_bar = nullptr;
    QBoxLayout *m_barLayout = nullptr;
    QLabel *m_netLabel = nullptr;
    ElidedLabel *m_summaryLine = nullptr;
    QWidget *m_basicWarning = nullptr;
    QPushButton *m_saveButton = nullptr;
};
