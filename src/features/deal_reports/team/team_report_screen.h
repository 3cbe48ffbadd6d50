#pragma once

// The team report: one figure (sale, buy, payment or stock) rolled up the reporting tree for a
// person (the signed-in user by default): their team total and own figures, then everyone
// below them as an indented tree whose branches fold. Only the answer to the newest request
// is shown; the folding survives reloads.

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class LiveState;
class LoadedStateView;
class QButtonGroup;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

class TeamReportScreen : public QWidget
{
    Q_OBJECT
public:
    // Route arguments.
    static QString argUserId() { return QStringLiteral("userId"); }
    static QString argUserName() { return QStringLiteral("userName"); }

    explicit TeamReportScreen(std::optional<qint64> userId = {}, QString userName = {},
                              QWidget *parent = nullptr);
    ~TeamReportScreen() override;

    QCoro::Task<> load();

    struct Row
    {
        QJsonObject node;
        int depth = 0;
    };
    // The root's people in depth-first order, leaving out those under a folded person.
    static QList<Row> flatten(const QJsonObject &root, const QSet<qint64> &collapsed);
    // A figure of a node's "own" or "team" by a column: rupees for "money", else a plain number.
    static QString figure(const QJsonObject &values, const QJsonObject &column);
    // "4 people below", "1 person below".
    static QString countText(qint64 teamSize);

    QString metric() const { return m_metric; }
    void setMetric(const QString &metric);
    void toggle(qint64 userId);
    const QSet<qint64> &collapsed() const { return m_collapsed; }
    const QJsonObject &report() const { return m_report; }
    QString subtitle() const;

private:
    void rebuild();
    QWidget *totalCard(const QJsonObject &root);
    QWidget *personCard(const Row &row);
    QCoro::Task<> pickDate(bool from);
    void refreshDates();

    std::optional<qint64> m_userId;
    QString m_userName;
    LiveState *m_live = nullptr;
    QLabel *m_subtitle = nullptr;
    QToolButton *m_refresh = nullptr;
    QButtonGroup *m_chips = nullptr;
    QPushButton *m_from = nullptr;
    QPushButton *m_to = nullptr;
    QToolButton *m_clearDates = nullptr;
    LoadedStateView *m_state = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;

    QString m_metric = QStringLiteral("sale");
    QDate m_fromDate, m_toDate;
    QJsonObject m_report;
    QSet<qint64> m_collapsed;
};
