#pragma once

// The approved-template manager: the templates the backend holds for Meta with their review
// state; managers sync them from Meta, create and delete them.

#include "core/load_guard.h"

#include <QWidget>
#include <memory>
#include <qcoro/qcorotask.h>

class LoadedStateView;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class QWidget;
struct MetaTemplate;
struct MetaTemplateList;

class MetaTemplatesTab : public QWidget
{
    Q_OBJECT
public:
    explicit MetaTemplatesTab(QWidget *parent = nullptr);
    ~MetaTemplatesTab() override;

    inline static const QStringList kFilters{QStringLiteral("ALL"), QStringLiteral("APPROVED"),
                                             QStringLiteral("PENDING"), QStringLiteral("REJECTED"),
                                             QStringLiteral("PAUSED")};

    QCoro::Task<> load();
    QCoro::Task<> sync();
    QCoro::Task<> create();
    QCoro::Task<> remove(MetaTemplate tpl);
    void setFilter(const QString &filter);
    const MetaTemplateList *list() const { return m_list.get(); }
    // The templates shown for the filter and search.
    QList<MetaTemplate> visible() const;
    bool isSyncing() const { return m_syncing; }
    // The detail sheet of a template.
    void openTemplate(const MetaTemplate &tpl) { openDetail(tpl); }

private:
    void show();
    void openDetail(const MetaTemplate &tpl);

    std::unique_ptr<MetaTemplateList> m_list;
    LoadGuard m_loads;
    bool m_syncing = false;
    QString m_filter = QStringLiteral("ALL");
    QString m_query;

    QStackedWidget *m_pages = nullptr;
    LoadedStateView *m_state = nullptr;
    QLabel *m_lockText = nullptr;
    QLineEdit *m_search = nullptr;
    QToolButton *m_sync = nullptr;
    QPushButton *m_new = nullptr;
    QWidget *m_chips = nullptr;
    QWidget *m_rows = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
};
