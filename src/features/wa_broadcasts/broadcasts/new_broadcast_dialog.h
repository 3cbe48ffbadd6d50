#pragma once

// "New broadcast": a name and one of the sendable approved templates; Create makes a draft.

#include <QDialog>
#include <QList>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class ErrorRetryBlock;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class MetaTemplatePreview;
class Spinner;
struct MetaTemplate;
namespace send {
class SendGuard;
}
namespace wa_broadcast {
struct Broadcast;
}

class NewBroadcastDialog : public QDialog
{
    Q_OBJECT
public:
    explicit NewBroadcastDialog(QWidget *parent = nullptr);
    ~NewBroadcastDialog() override;

    // The broadcast made, once Create succeeded.
    const wa_broadcast::Broadcast *created() const { return m_created.get(); }

    // Opens the dialog over context; the new broadcast, or none.
    static QCoro::Task<std::optional<wa_broadcast::Broadcast>> ask(QWidget *context);

    // The params of a new broadcast of tpl: {{1}} and the header value take the customer's name.
    static QJsonObject paramsFor(const MetaTemplate &tpl);

private:
    QCoro::Task<> load();
    QCoro::Task<> create();
    void refresh();

    QList<MetaTemplate> m_templates;
    std::unique_ptr<MetaTemplate> m_chosen;
    std::unique_ptr<wa_broadcast::Broadcast> m_created;
    bool m_loading = true;
    bool m_listFailed = false;
    QLineEdit *m_name = nullptr;
    Spinner *m_spinner = nullptr;
    QComboBox *m_pick = nullptr;
    QLabel *m_none = nullptr;
    ErrorRetryBlock *m_listError = nullptr;
    MetaTemplatePreview *m_preview = nullptr;
    QLabel *m_error = nullptr;
    QPushButton *m_create = nullptr;
    send::SendGuard *m_send = nullptr;
};
