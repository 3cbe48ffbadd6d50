#pragma once

// The day book: the firm's vouchers (sales, purchases, receipts and payments) of a period, read
// as insights, as a register grouped by day, or as a sortable table, with the period presets,
// the kind chips, the filters and the workbook, PDF and print of the same rows. Every figure is
// the server's; the client groups, sorts and words it. The newest load wins, and a load that
// fails (or filters that are refused) never shows the earlier rows, figures or exports.

#include "core/export/report_export_sink.h"
#include "features/accounting/day_book/day_book_data.h"

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class CompactFilterBar;
class DayBookCardDelegate;
class DayBookInsights;
class DayBookRegisterModel;
class DayBookTableModel;
class FlowLayout;
class LiveState;
class LoadedStateView;
class PillLabel;
class QComboBox;
class FitLabel;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVariantAnimation;
class QVBoxLayout;
class ResizableDataTable;
class SearchableDropdown;

class DayBookScreen : public QWidget
{
    Q_OBJECT
public:
    enum View { InsightsView, RegisterView, TableView };
    using DatePicker = std::function<QCoro::Task<std::optional<QDate>>(QDate initial)>;

    // today: the day the presets count from; invalid follows India's day as it changes.
    explicit DayBookScreen(QDate today = {}, QWidget *parent = nullptr);
    // The day the presets count from now.
    QDate today() const;
    ~DayBookScreen() override;

    // Reloads for the filters shown; the newest load wins.
    QCoro::Task<> load();
    // The product and bank account lists of the filters.
    QCoro::Task<> loadLists();
    void applyPreset(day_book::Preset preset);
    void clearFilters();
    // Picks the From (or To) date with the date picker and reloads.
    QCoro::Task<> pickDate(bool from);
    // Replaces the date picker (tests).
    void setDatePicker(DatePicker picker) { m_pickDate = std::move(picker); }

    // Sorts the table by column: ascending, or reversed when it is the sorted column.
    void sortBy(int column);
    int sortColumn() const { return m_sortColumn; }
    bool sortAscending() const { return m_sortAscending; }

    QCoro::Task<> exportExcel();
    QCoro::Task<> exportPdf();
    QCoro::Task<> printBook();

    View view() const { return m_view; }
    void setView(View view);
    bool isNarrow() const { return m_narrow; }
    bool isLoading() const { return m_loading; }
    QString errorText() const { return m_errorText; }
    bool hasAnswer() const { return m_answerValid; }
    const day_book::Filters &filters() const { return m_filters; }
    const QJsonObject &totals() const { return m_totals; }
    const QJsonObject &insights() const { return m_insights; }
    const QJsonObject &options() const { return m_options; }

    DayBookTableModel *tableModel() const { return m_table; }
    DayBookRegisterModel *registerModel() const { return m_register; }
    DayBookInsights *insightsView() const { return m_insightsView; }
    LoadedStateView *state() const { return m_state; }
    // What the headline shows: period, count line, status, then the five figures.
    QStringList heroTexts() const;
    // The widget the content area shows now (insights, register or table page).
    QWidget *shownContent() const;

signals:
    void loadFinished();
    void exportFinished();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The rows shown, in their order, handed to sink with the headers and the period's title;
    // exportFinished after, while the screen lives. Nothing without a valid answer with rows.
    QCoro::Task<> sendExport(ReportExportSink sink);

    QWidget *buildHero();
    QWidget *buildPeriodBar();
    QWidget *buildKindChips();
    void buildFilterControls();
    void placeFilterBar();
    QWidget *buildViewSwitcher();
    QWidget *buildContent();
    QWidget *buildRegisterPage();
    QWidget *buildTablePage();
    QWidget *buildEmptyState();

    void reload();
    void refreshHero(bool animate);
    void paintHero(qreal t);
    void refreshPeriodBar();
    void refreshKindChips();
    void refreshKindFigures();
    void refreshFilterBar();
    void refreshExports();
    void refreshContent();
    void showAnswer(day_book::Answer answer);
    void dropAnswer();
    void fitRegister();

    // The handlers of the filter controls.
    void onKindTapped(const QString &code);
    void onStatusChosen(int index);
    void onPartyTypeChosen(int index);
    void onPartyChosen(const QVariant &value);
    QString partyCodeFor(const QString &key) const;
    QString partyNameFor(const QString &key) const;

    QDate m_fixedToday;
    day_book::Filters m_filters;
    QList<QJsonObject> m_products;
    QList<QJsonObject> m_banks;
    // The two filter lists' last failures, told under the filters with their Retry.
    QString m_productsFailure, m_banksFailure;
    bool m_listsLoading = false;
    class ErrorRetryBlock *m_listsFailureLine = nullptr;
    QJsonObject m_totals;
    QJsonObject m_insights;
    QJsonObject m_options;
    bool m_answerValid = false;
    bool m_loading = true;
    QString m_errorText;
    View m_view = InsightsView;
    bool m_narrow = false;
    int m_sortColumn = -1;
    bool m_sortAscending = true;
    QString m_heroKey;
    DatePicker m_pickDate;

    LiveState *m_live = nullptr;
    DayBookTableModel *m_table = nullptr;
    DayBookRegisterModel *m_register = nullptr;
    DayBookCardDelegate *m_cards = nullptr;

    QScrollArea *m_page = nullptr;
    QVBoxLayout *m_column = nullptr;
    // Headline.
    QWidget *m_hero = nullptr;
    QLabel *m_heroPeriod = nullptr;
    QLabel *m_heroCount = nullptr;
    PillLabel *m_heroStatus = nullptr;
    QList<FitLabel *> m_heroFigures;
    FlowLayout *m_heroRow = nullptr;
    QVariantAnimation *m_heroCountUp = nullptr;
    // Period bar.
    QList<QPushButton *> m_presetChips;
    QPushButton *m_fromButton = nullptr;
    QPushButton *m_toButton = nullptr;
    // Kind chips.
    QList<QPushButton *> m_kindChips;
    // Filter bar.
    QWidget *m_filterCard = nullptr;
    CompactFilterBar *m_filterBar = nullptr;
    QList<QWidget *> m_filterFields;
    QLineEdit *m_search = nullptr;
    QComboBox *m_status = nullptr;
    QComboBox *m_product = nullptr;
    QComboBox *m_bank = nullptr;
    QLabel *m_bankNote = nullptr;
    QComboBox *m_partyType = nullptr;
    SearchableDropdown *m_party = nullptr;
    QLabel *m_partyNote = nullptr;
    QComboBox *m_person = nullptr;
    QComboBox *m_mode = nullptr;
    QLineEdit *m_minAmount = nullptr;
    QLineEdit *m_maxAmount = nullptr;
    QLabel *m_amountError = nullptr;
    QPushButton *m_apply = nullptr;
    QPushButton *m_clear = nullptr;
    // View switcher and content.
    QList<QPushButton *> m_viewTabs;
    QPushButton *m_excel = nullptr;
    QPushButton *m_pdf = nullptr;
    QPushButton *m_print = nullptr;
    LoadedStateView *m_state = nullptr;
    QStackedWidget *m_views = nullptr;
    DayBookInsights *m_insightsView = nullptr;
    QWidget *m_registerPage = nullptr;
    QListView *m_registerList = nullptr;
    QList<QLabel *> m_grandTotal;
    QWidget *m_tablePage = nullptr;
    ResizableDataTable *m_tableView = nullptr;
    QLabel *m_emptyTitle = nullptr;
};
