#pragma once

// The CRM page that onboards a customer directly (mode "CREATE" with a type), finds a customer
// to edit (mode "EDIT" without an id) or sends an edit of one (mode "EDIT" with type and id).
// The form faces guard unsaved work when the user leaves; a saved edit closes with true.

#include <QVariant>
#include <QWidget>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class CommonAppBar;
class DirectOnboardingController;
class DirectOnboardingForm;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class LeaveGuard;
class LoadedStateView;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

class DirectOnboardingScreen : public QWidget
{
    Q_OBJECT
public:
    DirectOnboardingScreen(QString mode, QString customerType, std::optional<qint64> customerId,
                           QWidget *parent = nullptr);
    ~DirectOnboardingScreen() override;

    DirectOnboardingController *controller() const { return m_ctl.get(); }
    DirectOnboardingForm *form() const { return m_form; }
    bool isEditSearch() const;
    // The form face waits for its record.
    bool isLoading() const;
    QString tag() const { return m_tag; }

    // The form's Cancel: ignored while saving, asks before dropping unsaved changes, else
    // closes with result.
    void requestLeave(const QVariant &result = {});

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildSearchFace(QVBoxLayout *column);
    void buildFormFace(QVBoxLayout *column);
    void refreshSearch();
    void refreshFooter();
    void refreshBar();
    void closeWith(const QVariant &result);

    const QString m_mode;
    const QString m_type;
    const std::optional<qint64> m_customerId;
    QString m_tag;
    std::shared_ptr<DirectOnboardingController> m_ctl;
    bool m_waitingForDetail = false;

    CommonAppBar *m_bar = nullptr;
    QLabel *m_typeLabel = nullptr;
    QStackedWidget *m_pages = nullptr;
    LoadedStateView *m_formState = nullptr;
    int m_formLoad = 0;
    QWidget *m_formView = nullptr;
    QScrollArea *m_scroll = nullptr;
    QHBoxLayout *m_formMargins = nullptr;
    DirectOnboardingForm *m_form = nullptr;
    LeaveGuard *m_leave = nullptr;
    QLabel *m_footerNote = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_primary = nullptr;

    QLabel *m_searchLine = nullptr;
    QLineEdit *m_search = nullptr;
    QProgressBar *m_searchProgress = nullptr;
    QStackedWidget *m_results = nullptr;
    QLabel *m_emptyTitle = nullptr;
    QWidget *m_resultList = nullptr;
    QList<QVariantMap> m_shownResults;
};
