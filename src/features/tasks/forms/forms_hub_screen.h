#pragma once

// "Forms & Requests": the catalogue of forms to raise a request on, the user's own requests
// and, for approvers (the server's can_approve), the requests waiting for them, every request
// with filters, and the management of the catalogue (new form, rename, edit, delete).

#include "features/tasks/forms/all_requests.h"
#include "features/tasks/forms/forms_service.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

class LoadedStateView;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedLayout;
class QStackedWidget;
class QTabBar;
class QVBoxLayout;
class SmartSearchField;
class SubmissionListView;
namespace send {
class SendGuard;
}

class FormsHubScreen : public QWidget
{
    Q_OBJECT
public:
    explicit FormsHubScreen(int initialTab = 0, QWidget *parent = nullptr);

    QCoro::Task<> load();
    QCoro::Task<> openForm(FormTemplate form);
    QCoro::Task<> editTemplate(std::optional<FormTemplate> form);
    QCoro::Task<> renameTemplate(FormTemplate form);
    QCoro::Task<> deleteTemplate(FormTemplate form);
    QCoro::Task<> openSubmission(FormSubmission submission);
    QCoro::Task<> pickPerson();

    bool isLoading() const;
    LoadedStateView *state() const { return m_state; }
    QString error() const { return m_error; }
    const FormsMeta &meta() const { return m_meta; }
    QTabBar *tabBar() const { return m_tabs; }
    QStringList tabTexts() const;
    // The templates the catalogue shows for the search and category.
    QList<FormTemplate> visibleTemplates() const;
    void setCategoryFilter(const QString &code);
    SmartSearchField *searchField() const { return m_search; }
    all_requests::Filters &filters() { return m_filters; }
    void applyFilters();
    SubmissionListView *myList() const { return m_mine; }
    SubmissionListView *queueList() const { return m_queueList; }
    SubmissionListView *allList() const { return m_allList; }
    QString personCountText() const;
    QPushButton *newFormButton() const { return m_newForm; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    send::SendGuard *m_delete = nullptr; // one delete at a time
    void syncTabs();
    void rebuildCatalogue();
    void rebuildAllBar();
    void redraw();
    void placeNewForm();
    // Margins of the catalogue and the height of its tiles for the width and the right.
    void fitCatalogue();
    QWidget *templateCard(const FormTemplate &t);

    int m_initialTab = 0;
    FormsMeta m_meta;
    QList<FormTemplate> m_templates;
    QList<FormSubmission> m_mineRows;
    QList<FormSubmission> m_queue;
    QList<FormSubmission> m_all;
    QString m_error;
    QString m_approverError; // the queue or all requests could not be loaded
    QString m_category;
    all_requests::Filters m_filters;

    QTabBar *m_tabs = nullptr;
    LoadedStateView *m_state = nullptr;
    QStackedWidget *m_pages = nullptr;
    SmartSearchField *m_search = nullptr;
    QWidget *m_chips = nullptr;
    QWidget *m_grid = nullptr;
    QVBoxLayout *m_catalogueLayout = nullptr;
    QWidget *m_catalogueBody = nullptr;
    SubmissionListView *m_mine = nullptr;
    QWidget *m_queuePage = nullptr;
    SubmissionListView *m_queueList = nullptr;
    QLabel *m_queueError = nullptr;
    QWidget *m_allPage = nullptr;
    SubmissionListView *m_allList = nullptr;
    QLabel *m_allError = nullptr;
    QPushButton *m_personBar = nullptr;
    QLabel *m_personCount = nullptr;
    QComboBox *m_monthBox = nullptr;
    QComboBox *m_yearBox = nullptr;
    QPushButton *m_clearPeriod = nullptr;
    QWidget *m_statusChips = nullptr;
    QPushButton *m_newForm = nullptr;
};
