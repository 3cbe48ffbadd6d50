#pragma once

// The live exchange quotes of the company typed in a company name field: one chip per exchange
// with the price and the day's change, looked up 700 ms after the last change of the name.
// Tapping a chip hands its price (two decimals) to onUse. Only the newest lookup's answer is
// shown.

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QLineEdit;
class QTimer;
class QHBoxLayout;

enum class RecoveryPriceLook { idle, loading, done, failed };

// What was last looked up. A sheet that builds its inputs again hands the same memo to the new
// component, which then shows the finished answer for an unchanged name without asking again.
struct RecoveryLivePriceMemo
{
    QString name{};
    RecoveryPriceLook look = RecoveryPriceLook::idle;
    std::optional<QJsonObject> company{};
    QList<QJsonObject> quotes{};
};

class RecoveryLivePrice : public QWidget
{
    Q_OBJECT
public:
    using Look = RecoveryPriceLook;
    using Memo = RecoveryLivePriceMemo;

    RecoveryLivePrice(QLineEdit *field, std::function<void(const QString &)> onUse, bool enabled,
                      std::shared_ptr<Memo> memo = {}, QWidget *parent = nullptr);

    Look look() const { return m_look; }
    // The line shown, chips and notes in order, as text (for tests and accessibility).
    QStringList shownTexts() const;
    bool lookupPending() const;
    // Runs a pending lookup at once.
    void flushPending();
    // Looks the current name up again, also when it has not changed.
    QCoro::Task<> refresh();
    // The tap on the chip of the quote at index.
    void useQuote(int index);

    // "NSE X · BSE Y" of a company.
    static QString codesOf(const QJsonObject &company);
    // "as of 16 Dec, 03:30 PM" of the newest readable as_of; empty when none.
    static QString asOfNote(const QList<QJsonObject> &quotes);
    // "NSE  ₹250.50 ▼1.26%": exchange, price and change of a quote.
    static QString chipText(const QJsonObject &quote);

private:
    QCoro::Task<> fetch(bool again);
    void changed();
    void redraw();
    void remember();

    QPointer<QLineEdit> m_field;
    std::function<void(const QString &)> m_onUse;
    bool m_enabled = true;
    QTimer *m_debounce = nullptr;
    Look m_look = Look::idle;
    QString m_lastName;
    std::optional<QJsonObject> m_company;
    QList<QJsonObject> m_quotes;
    int m_serial = 0;
    QHBoxLayout *m_row = nullptr;
    std::shared_ptr<Memo> m_memo;
};
