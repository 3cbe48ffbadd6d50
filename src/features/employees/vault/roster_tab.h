#pragma once

// "All employees" of the document vault: every employee's file with its counts, filter chips
// and a search, opening one file, and downloading the files of one or several employees as
// one zip. The shell owns the rows and their loading; the tab keeps its search, filter and
// selection.

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QVBoxLayout;
class AssetFilterBar;
struct AssetFilter;
class QLabel;
class QPushButton;
class LiveState;
class RosterCardView;

namespace roster {

bool inFilter(const QJsonObject &row, const QString &key);
// The text a search looks in: name, login, code, department and designation, lower-cased.
QString haystack(const QJsonObject &row);
QList<QJsonObject> visible(const QList<QJsonObject> &rows, const QString &key, const QString &search);
int countOf(const QList<QJsonObject> &rows, const QString &key);
// The side gutter for the tab's width: centred 1440 beyond 1472, else 16.
int gutterFor(int width);
// Card columns for the content width (the width less both gutters): 3, 2 or 1.
int columnsFor(int contentWidth);
// Whether the search field stands above the chips instead of beside them.
bool toolbarStacked(int contentWidth);
// Adds every id with documents of the visible rows, or removes them all when all are in.
QList<qint64> toggleAll(QList<qint64> selected, const QList<QJsonObject> &visibleRows);

} // namespace roster

class RosterTab : public QWidget
{
    Q_OBJECT
public:
    struct Inputs
    {
        QList<QJsonObject> rows;
        bool canEdit = false;
        std::function<void()> refresh;
    };

    explicit RosterTab(QWidget *parent = nullptr);
    void setInputs(Inputs inputs);

    QString filter() const { return m_filter; }
    void setFilter(const QString &key);
    void setSearch(const QString &text);
    bool isSelecting() const { return m_selecting; }
    void setSelecting(bool on);
    const QList<qint64> &selected() const { return m_selected; }
    void toggle(qint64 id);
    void selectAll();
    bool isDownloading() const { return m_downloading; }
    RosterCardView *cardView() const { return m_view; }
    QCoro::Task<> download(QList<qint64> ids);
    void open(const QJsonObject &row);

protected:
    void resizeEvent(QResizeEvent *event) override;

public:
    // Whether the search index of the rows is built (large rosters build it off the UI thread).
    bool isIndexed() const { return m_indexed; }
    // Rosters of at least this many rows are indexed on a worker thread.
    static constexpr int kIndexAside = 2000;

private:
    struct Shape
    {
        int gutter = 16;
        int columns = 1;
        bool stacked = true;
        bool operator==(const Shape &) const = default;
    };
    static Shape shapeFor(int width);
    struct Indexed
    {
        QString haystack;
        bool active = false;
        bool pending = false;
        bool none = false;
        bool docs = false;
    };
    struct Index
    {
        QList<Indexed> rows;
        QHash<QString, int> counts;
    };
    static Index indexOf(const QList<QJsonObject> &rows);
    // Builds the index of the rows: at once for a short roster, else on a worker thread (the
    // list shows every row meanwhile; a filter or search waits for the index).
    void index();
    void takeIndex(Index index);
    QList<int> visibleRows() const;
    int count(const QString &key) const;
    QList<AssetFilter> filterChips() const;
    void render();
    // The list for the search and filter; sameAgain false leaves an unchanged list unpainted.
    void renderList(bool sameAgain = true);
    void showSelection();

    Inputs m_in;
    LiveState *m_live = nullptr;
    QVBoxLayout *m_body = nullptr;
    QString m_search;
    QString m_filter = QStringLiteral("ALL");
    bool m_selecting = false;
    QList<qint64> m_selected;
    bool m_downloading = false;
    Shape m_shape;
    QList<Indexed> m_index;
    QHash<QString, int> m_counts;
    bool m_indexed = true;
    bool m_hasInputs = false; // no "nobody matches" before the first rows
    int m_indexRun = 0; // the latest index asked for; older answers are dropped
    QWidget *m_toolbar = nullptr;
    RosterCardView *m_view = nullptr;
    QWidget *m_empty = nullptr;
    QLabel *m_caption = nullptr;
    AssetFilterBar *m_filterBar = nullptr;
    QPushButton *m_selectButton = nullptr;
    QPushButton *m_downloadButton = nullptr;
};
