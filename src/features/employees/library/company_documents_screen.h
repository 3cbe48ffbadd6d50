#pragma once

// "Documents & Compliance": the company's published policies, manuals and forms, searched and
// filtered by category, opened by everyone; HR deletes them and publishes new ones.

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <optional>
#include <qcoro/qcorotask.h>

class HeaderIconButton;
class LiveState;
class LoadedStateView;
class QVBoxLayout;
class WorkforceScaffold;
namespace send {
class SendGuard;
}

namespace company_documents {

// "POLICY", "MANUAL", "FORM", else "OTHER".
QString categoryOf(const QJsonObject &doc);
// Published less than 14 India calendar days before today (or later than now).
bool isNew(const QJsonObject &doc, const QDateTime &now);
// The latest upload time, compared as moments; invalid when none reads.
QDateTime lastAdded(const QList<QJsonObject> &docs);
QList<QJsonObject> visible(const QList<QJsonObject> &docs, const QString &category, const QString &search);

// Gutter, content width, card columns and toolbar rows for a screen width.
struct Shape
{
    int gutter = 16;
    int content = 0;
    int columns = 1;
    bool stacked = false; // search field above the chips
    bool operator==(const Shape &) const = default;
};
Shape shapeFor(int width);

} // namespace company_documents

class CompanyDocumentsScreen : public QWidget
{
    Q_OBJECT
public:
    explicit CompanyDocumentsScreen(QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    LoadedStateView *state() const { return m_state; }
    bool canEdit() const { return m_edit; }
    const QList<QJsonObject> &documents() const { return m_docs; }
    QString category() const { return m_category; }
    void setCategory(const QString &c);
    void setSearch(const QString &s);

    QCoro::Task<> load();
    QCoro::Task<> remove(QJsonObject doc);
    QCoro::Task<> upload();

signals:
    void loaded();
    void removed();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();
    // The cards (or the no-match panel) under the toolbar; the toolbar stays as it is.
    void renderList();
    QWidget *card(const QJsonObject &doc);
    void message(const QString &text, bool error);

    LiveState *m_live = nullptr;
    send::SendGuard *m_delete = nullptr; // one delete at a time
    WorkforceScaffold *m_scaffold = nullptr;
    HeaderIconButton *m_reload = nullptr;
    class QPushButton *m_uploadButton = nullptr;
    QVBoxLayout *m_list = nullptr;      // the cards under the toolbar, inside m_state
    class QBoxLayout *m_toolbarRow = nullptr;
    class AssetSearchField *m_searchField = nullptr; // kept across rebuilds: typing keeps its focus
    class AssetFilterBar *m_filters = nullptr;
    class WfToolbar *m_toolbar = nullptr;
    QVBoxLayout *m_emptyBody = nullptr; // nothing published yet, inside m_state
    LoadedStateView *m_state = nullptr;
    QList<QJsonObject> m_docs;
    std::optional<QString> m_error;
    QString m_category = QStringLiteral("ALL");
    QString m_search;
    bool m_loading = true;
    bool m_edit = false;
    company_documents::Shape m_shape;
};
