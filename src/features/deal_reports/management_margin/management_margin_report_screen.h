#pragma once

// "Management Margin Report": every approved sale with its buy, the firm's cost and the margin.
// Loaded whole in one request; search, period, product, sales person and profit/loss are
// applied to the loaded rows, with five tiles over the rows in view and an Excel export of
// exactly those rows (with a total of Qty and Margin). The period takes whole India days.

#include "core/export/xl_sheet.h"

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class CommonAppBar;
class ReportCardList;
struct ReportCard;
class FitLabel;
class LiveState;
class LoadedStateView;
class QButtonGroup;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class ReportRowsModel;
class ResizableDataTable;
class SearchableDropdown;

class ManagementMarginReportScreen : public QWidget
{
    Q_OBJECT
public:
    enum class MarginKind { All, Profit, Loss };

    struct Filters
    {
        QString search;
        QDate from, to;
        std::optional<qint64> productId, salesPersonId;
        MarginKind kind = MarginKind::All;
        bool any() const;
    };

    struct Tiles
    {
        double totalMargin = 0;
        qint64 deals = 0;
        qint64 withoutMargin = 0;
        double totalQty = 0;
        double marginPerShare = 0;
        qint64 lossDeals = 0;
    };

    explicit ManagementMarginReportScreen(QWidget *parent = nullptr);
    ~ManagementMarginReportScreen() override;

    QCoro::Task<> load();

    // The rows that pass the filters, sorted by column (1 to 9) in the direction given.
    static QList<QJsonObject> rowsInView(const QList<QJsonObject> &rows, const Filters &filters,
                                         int sortColumn, bool ascending);
    static Tiles tilesOf(const QList<QJsonObject> &rows);
    // One entry per id (the label of the last row with it), sorted by label ignoring case.
    static QList<std::pair<qint64, QString>> options(const QList<QJsonObject> &rows,
                                                     const QString &idKey,
                                                     const QString &labelKey);
    static QStringList excelHeaders();
    static QList<XlCell> excelRow(const QJsonObject &row, int serial);

    const QList<QJsonObject> &shownRows() const { return m_shown; }
    // The cards of the narrow layout.
    ReportCardList *cardList() const { return m_cards; }
    Filters filters() const { return m_filters; }
    void setFilters(const Filters &filters);
    void sortBy(int column);
    int sortColumn() const { return m_sortColumn; }
    bool sortAscending() const { return m_ascending; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void layTiles();
    void refreshFilterControls();
    QCoro::Task<> pickDate(bool from);
    QCoro::Task<> exportRows();
    ReportCard card(const QJsonObject &row) const;

    LiveState *m_live = nullptr;
    CommonAppBar *m_bar = nullptr;
    QPushButton *m_export = nullptr;
    QWidget *m_tileBox = nullptr;
    QGridLayout *m_tileGrid = nullptr;
    QList<QWidget *> m_tiles;
    QList<FitLabel *> m_tileValues;
    QLabel *m_dealsHint = nullptr;
    QLineEdit *m_search = nullptr;
    QPushButton *m_from = nullptr;
    QPushButton *m_to = nullptr;
    QToolButton *m_fromClear = nullptr;
    QToolButton *m_toClear = nullptr;
    SearchableDropdown *m_product = nullptr;
    SearchableDropdown *m_person = nullptr;
    QButtonGroup *m_kind = nullptr;
    QPushButton *m_clear = nullptr;
    LoadedStateView *m_state = nullptr;
    QLabel *m_emptyText = nullptr;
    QStackedWidget *m_body = nullptr;
    ResizableDataTable *m_table = nullptr;
    ReportCardList *m_cards = nullptr;
    ReportRowsModel *m_model = nullptr;

    QList<QJsonObject> m_rows;
    QList<QJsonObject> m_shown;
    Filters m_filters;
    int m_sortColumn = 1;
    bool m_ascending = false;
    bool m_loaded = false;
    int m_tileColumns = 0;
    bool m_narrow = false;
};
