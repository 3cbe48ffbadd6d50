#pragma once

// The people behind one KPI of the HRMS home, in a bottom sheet: loaded once from the server
// in its order, searchable by name or employee code, each row with the facts of the metric.

#include <QColor>
#include <QJsonArray>
#include <QJsonObject>
#include <QWidget>

#include <optional>
#include <qcoro/qcorotask.h>

class LiveState;
class QAction;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace kpi_breakdown {

struct Pill
{
    QString label;
    QColor color;
    QString icon; // empty for a text pill
};

// "5 min late", "1h late", "1h 15m late"; empty under a minute or for a non-number.
QString lateLabel(const QJsonValue &minutes);
// The accent line of a row for a metric.
QString detailLine(const QString &metric, const QJsonObject &item);
// The code line: the code alone for "total_staff", else code · designation.
QString codeLine(const QString &metric, const QJsonObject &item);
// "HALF_DAY" reads "Half Day", with the status's colour.
Pill statusPill(const QString &status);
// The pill of a check-in source; none when the source is empty or absent.
std::optional<Pill> sourcePill(const QJsonValue &source);

} // namespace kpi_breakdown

class KpiBreakdownSheet : public QWidget
{
    Q_OBJECT
public:
    KpiBreakdownSheet(const QString &metric, const QString &title, const QString &date,
                      const QColor &accent, const QString &icon, QWidget *parent = nullptr);

    bool isLoading() const;
    QString errorText() const;
    QJsonArray items() const { return m_items; }
    QList<QJsonObject> filteredItems() const;
    QString query() const { return m_query; }
    QLineEdit *searchField() const { return m_search; }
    QAction *clearAction() const { return m_clear; }
    // The count pill's text; empty while it is hidden.
    QString countText() const;
    // The body's message ("No one to show for this day.", ...); empty when rows show.
    QString bodyMessage() const;

    void reload();

private:
    QCoro::Task<> load();
    void rebuild();
    QWidget *personRow(const QJsonObject &item, QWidget *parent) const;

    QString m_metric, m_title, m_date, m_icon;
    QColor m_accent;
    LiveState *m_live = nullptr;
    QJsonArray m_items;
    int m_skipped = 0;
    class LoadedStateView *m_state = nullptr;
    QString m_query;
    class PillLabel *m_count = nullptr;
    QLineEdit *m_search = nullptr;
    QAction *m_clear = nullptr;
    QVBoxLayout *m_body = nullptr;
    QLabel *m_message = nullptr;
};

// Opens the sheet over context's window; completes when it closes.
QCoro::Task<> showKpiBreakdownSheet(QWidget *context, QColor accent, QString date, QString icon,
                                    QString metric, QString title);
