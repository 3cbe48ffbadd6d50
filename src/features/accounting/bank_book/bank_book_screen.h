#pragma once

// The bank book's entry screen: every bank account of the firm for a period and approval
// status, as a card with its opening, money in, money out, closing and entry count, under a
// banner of the totals over all accounts. A card opens that account's book for the same
// period and status. All figures are the server's.

#include "features/accounting/bank_book/bank_book_format.h"

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QWidget>
#include <qcoro/qcorotask.h>

class CommonAppBar;
class LiveState;
class LoadedStateView;
class QComboBox;
class QLabel;
class QVariantAnimation;
class BankBookPeriodBar;

class BankBookScreen : public QWidget
{
    Q_OBJECT
public:
    explicit BankBookScreen(QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    QString errorText() const { return m_error; }
    bank_book::Preset preset() const { return m_preset; }
    QDate from() const { return m_from; }
    QDate to() const { return m_to; }
    QString status() const { return m_status; }
    const QList<QJsonObject> &banks() const { return m_banks; }
    LoadedStateView *state() const { return m_state; }
    QList<QWidget *> bankCards() const { return m_cards; }
    // The hero's heading and its four figures as shown ("label: value").
    QStringList heroTexts() const;

    QCoro::Task<> load();
    void applyPreset(bank_book::Preset preset);
    void setPeriod(const QDate &from, const QDate &to); // a picked period: Custom
    void setStatus(const QString &status);
    // Opens the detail of the bank card at index.
    void openBank(int index);

signals:
    void loadFinished();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildHero();
    QWidget *buildBankCard(const QJsonObject &bank, int index);
    void rebuildGrid();
    void showTotals();
    void paintHero(double progress);

    LiveState *m_live = nullptr;
    bool m_loading = true;
    QString m_error;
    QList<QJsonObject> m_banks;
    QJsonObject m_totals;
    bool m_totalsCurrent = false; // the totals belong to the period and status shown
    bank_book::Preset m_preset = bank_book::Preset::Fy;
    QDate m_from, m_to;
    QString m_status = QStringLiteral("APPROVED");
    bool m_narrow = false;

    CommonAppBar *m_bar = nullptr;
    QLabel *m_heading = nullptr;
    QLabel *m_periodPill = nullptr;
    QList<QPair<QLabel *, QLabel *>> m_heroStats; // label, value
    QWidget *m_trendIcon = nullptr;
    QVariantAnimation *m_countUp = nullptr;
    QString m_countKey;
    BankBookPeriodBar *m_periodBar = nullptr;
    QComboBox *m_statusBox = nullptr;
    LoadedStateView *m_state = nullptr;
    QWidget *m_grid = nullptr;
    QList<QWidget *> m_cards;
    QStringList m_cardKeys;
};
