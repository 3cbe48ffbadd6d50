#pragma once

// "All employees" of the document vault: every employee's file with its counts, filter chips
// and a search, opening one file, and downloading the files of one or several employees as
// one zip. The shell owns the rows; the tab keeps its search, filter and selection.

#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QVBoxLayout;
class LiveState;

namespace roster {

bool inFilter(const QJsonObject &row, const QString &key);
QList<QJsonObject> visible(const QList<QJsonObject> &rows, const QString &key, const QString &search);
int countOf(const QList<QJsonObject> &rows, const QString &key);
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
        bool loading = false;
        std::optional<QString> error;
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
    QCoro::Task<> download(QList<qint64> ids);
    void open(const QJsonObject &row);

private:
    void render();
    QWidget *card(const QJsonObject &row);

    Inputs m_in;
    LiveState *m_live = nullptr;
    QVBoxLayout *m_body = nullptr;
    QString m_search;
    QString m_filter = QStringLiteral("ALL");
    bool m_selecting = false;
    QList<qint64> m_selected;
    bool m_downloading = false;
};
