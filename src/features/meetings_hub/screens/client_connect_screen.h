#pragma once

// Which clients and associates the user looks after have been spoken to, by contact gap: two
// summary cards, the parties of one gap with their next step, and the chosen party's timeline.

#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class CrmPartyListLoader;
class LiveState;
class LoadedStateView;
class QVBoxLayout;

struct CrmGap
{
    QString code;
    QString label;
    QString hint;
    QString icon;
    QRgb color;
    bool meeting; // the next step is a meeting, else a follow-up
};

namespace client_connect {
const QList<CrmGap> &gaps();
CrmGap gapOf(const QString &code);
// (total - not contacted) / total as a whole percentage, halves away from zero; 0 for no total.
int spokenPercent(int total, int notContacted);
// Reloads the counts of every open client-connect screen (a gap page's change callback).
QCoro::Task<> reloadOpenCounts();
} // namespace client_connect

class CrmClientConnectScreen : public QWidget
{
    Q_OBJECT
public:
    explicit CrmClientConnectScreen(QWidget *parent = nullptr);
    ~CrmClientConnectScreen() override;

    QCoro::Task<> loadCounts();
    QCoro::Task<> refresh();
    std::optional<int> count(const QString &key, const QString &type) const;
    void pick(const QString &type, const QString &gap);
    void setProducts(const QStringList &codes);
    CrmPartyListLoader *loader() const { return m_loader; }
    QString chosenGap() const { return m_gap; }
    QString chosenType() const { return m_type; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    QWidget *summaryCard(const QString &type, bool compact);
    QWidget *productFilter();
    void ensureLoader();

    std::optional<QMap<QString, QMap<QString, int>>> m_counts;
    QString m_gap = QStringLiteral("not_contacted");
    QString m_type = QStringLiteral("client");
    QStringList m_products;
    CrmPartyListLoader *m_loader = nullptr;
    struct Party
    {
        QString type;
        qint64 id = 0;
        QString name;
        bool canWork = true;
    };
    std::optional<Party> m_party;
    LiveState *m_live = nullptr;
    QVBoxLayout *m_body = nullptr;
    LoadedStateView *m_state = nullptr;
    bool m_lastWide = false;
};

// One gap's parties as a page of its own (narrow windows).
class CrmGapListScreen : public QWidget
{
    Q_OBJECT
public:
    CrmGapListScreen(CrmGap gap, QString type, QStringList products, std::function<QCoro::Task<>()> onChanged,
                     QWidget *parent = nullptr);
    ~CrmGapListScreen() override;
    CrmPartyListLoader *loader() const { return m_loader; }
    // Reloads the list and runs the change callback, together.
    QCoro::Task<> saved();

private:
    CrmGap m_gap;
    CrmPartyListLoader *m_loader = nullptr;
    std::function<QCoro::Task<>()> m_onChanged;
};
