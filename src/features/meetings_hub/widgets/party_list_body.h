#pragma once

// The list of a CrmPartyListLoader (rows, loading, empty and failed states, next page near the
// end, retry footer) and the header above it (Clients/Associates toggle and the search field).

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QPair>
#include <QString>
#include <QWidget>
#include <functional>

class CrmPartyListLoader;
class MtgEmpty;
class MtgToggle;
class PartyRowsView;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class Spinner;
class LoadedStateView;

// The meta lines of a directory row (icon, text), in order.
QList<QPair<QString, QString>> crmPartyRowMeta(const QJsonObject &row, bool clients,
                                               bool showOwner);
// How many meta lines crmPartyRowMeta makes, without making them.
int crmPartyRowMetaCount(const QJsonObject &row, bool showOwner);
// "d MMM" in India time for this year's dates, else "d MMM y"; "" for none.
QString crmPartyDate(const QJsonValue &value);

class CrmPartyListBody : public QWidget
{
    Q_OBJECT
public:
    using OpenFn = std::function<void(QString type, qint64 id, QString name)>;
    using SelectedFn = std::function<bool(const QString &type, qint64 id)>;
    // The action's label and icon for a row, or an empty label for none.
    using TrailingFn = std::function<QPair<QString, QString>(const QString &type, qint64 id)>;
    using TrailingTap = std::function<void(QString type, qint64 id, QString name)>;

    explicit CrmPartyListBody(CrmPartyListLoader *loader, QWidget *parent = nullptr);

    void setOnOpen(OpenFn fn) { m_onOpen = std::move(fn); }
    void setIsSelected(SelectedFn fn);
    void setTrailing(TrailingFn label, TrailingTap tap);

    PartyRowsView *view() const { return m_view; }
    // Test and walk helpers.
    int rowCount() const;
    void openRow(int row);
    void tapTrailing(int row);
    QString footerText() const;
    // The icon of the empty block as last set.
    QString emptyIcon() const { return m_emptyIcon; }
    // The footer item shows its spinner (more rows may come).
    bool footerSpins() const;
    void refresh();

private:
    void maybeLoadMore();
    QWidget *makeFooter();
    CrmPartyListLoader *m_loader = nullptr;
    OpenFn m_onOpen;
    SelectedFn m_isSelected;
    TrailingFn m_trailingLabel;
    TrailingTap m_trailingTap;
    PartyRowsView *m_view = nullptr;
    QPointer<QPushButton> m_retryMore;
    QPointer<Spinner> m_moreSpinner;
    int m_partyRows = 0;
    QString m_emptyIcon;
    MtgEmpty *m_empty = nullptr;
    LoadedStateView *m_state = nullptr;
    int m_load = 0;
    QString m_loadKey;
};

class CrmPartyListHeader : public QWidget
{
    Q_OBJECT
public:
    CrmPartyListHeader(CrmPartyListLoader *loader, bool autofocus, QWidget *parent = nullptr);
    QLineEdit *searchField() const { return m_search; }
    MtgToggle *typeToggle() const { return m_toggle; }

private:
    void refresh();
    CrmPartyListLoader *m_loader = nullptr;
    MtgToggle *m_toggle = nullptr;
    QLineEdit *m_search = nullptr;
};
