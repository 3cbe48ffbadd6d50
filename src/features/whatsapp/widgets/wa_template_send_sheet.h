#pragma once

// The approved-template sheet: pick one of the templates the user may send, fill its values,
// see the message as it will go, and send it to one phone now or, when scheduling is offered,
// at a chosen moment.

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class ErrorRetryBlock;
class LeaveGuard;
class MetaTemplatePreview;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
struct MetaTemplate;
namespace send {
class SendGuard;
}
namespace platform {
struct PickedFile;
}

class WaTemplateSendSheet : public QWidget
{
    Q_OBJECT
public:
    WaTemplateSendSheet(QString phone, QString name, bool canSchedule, QWidget *context);
    ~WaTemplateSendSheet() override;

    // Opens the sheet over context; true only when a template was sent or scheduled from it.
    static QCoro::Task<bool> present(QWidget *context, QString phone, QString name,
                                     bool canSchedule);

    // What still keeps the chosen template from going ("Fill every value", ...); empty when
    // it can be sent.
    QString missing() const;

private:
    QCoro::Task<> load();
    void showList();
    void pick(const MetaTemplate &tpl);
    void buildForm();
    void refreshForm();
    QCoro::Task<> pickHeaderFile();
    QCoro::Task<> pickLater();
    QCoro::Task<> send();
    QStringList bodyValues() const;

    QString m_phone;
    QString m_name;
    bool m_canSchedule = false;
    QPointer<QWidget> m_context;

    QList<MetaTemplate> m_templates;
    bool m_loading = true;
    std::optional<QString> m_loadError;
    std::unique_ptr<MetaTemplate> m_chosen;
    std::unique_ptr<platform::PickedFile> m_headerFile;
    std::optional<QDateTime> m_sendAt;
    bool m_sending = false;
    send::SendGuard *m_send = nullptr;
    LeaveGuard *m_leave = nullptr;
    std::optional<QString> m_sendError;

    QToolButton *m_back = nullptr;
    QLabel *m_title = nullptr;
    QStackedWidget *m_pages = nullptr;
    QLineEdit *m_search = nullptr;
    ErrorRetryBlock *m_listError = nullptr;
    QWidget *m_listArea = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
    QVBoxLayout *m_formLayout = nullptr;
    QLineEdit *m_headerValue = nullptr;
    QList<QLineEdit *> m_bodyFields;
    QMap<int, QLineEdit *> m_linkFields;
    QPushButton *m_fileButton = nullptr;
    QPushButton *m_nowChip = nullptr;
    QPushButton *m_laterChip = nullptr;
    MetaTemplatePreview *m_preview = nullptr;
    QLabel *m_sendErrorLabel = nullptr;
    QPushButton *m_sendButton = nullptr;
};
