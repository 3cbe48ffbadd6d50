#pragma once

// "New WhatsApp template": the form a manager writes a template in, with a live preview, an AI
// draft, and the submit that sends it to Meta for review. Closes with true once submitted.

#include <QList>
#include <QMap>
#include <QPair>
#include <QPointer>
#include <optional>
#include <QString>
#include <QWidget>
#include <memory>
#include <qcoro/qcorotask.h>

class LeaveGuard;
class QBoxLayout;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class MetaTemplatePreview;
namespace platform {
struct PickedFile;
}

namespace send {
class SendGuard;
}

class MetaTemplateFormScreen : public QWidget
{
    Q_OBJECT
public:
    using Languages = QList<QPair<QString, QString>>; // code, label

    explicit MetaTemplateFormScreen(Languages languages, QWidget *parent = nullptr);
    ~MetaTemplateFormScreen() override;

    static constexpr int kWideFrom = 900;

    // "Diwali Offer 2024!" -> "diwali_offer_2024".
    static QString cleanName(const QString &typed);
    // The form as it is sent.
    QJsonObject form() const;
    bool isBusy() const { return m_busy; }
    // Whether the user holds the templates page's right (known once the check has run).
    bool isAllowed() const { return m_allowed.value_or(false); }
    QString language() const { return m_language; }

    void insertVar();
    void addButton(const QString &type);
    QCoro::Task<> submit();
    QCoro::Task<> writeWithAi();
    // Fills the form from an AI draft.
    void fillFromDraft(const QJsonObject &draft, const QStringList &warnings, bool byAi);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Button
    {
        QString type;
        QWidget *editor = nullptr;
        QLineEdit *label = nullptr;
        QLineEdit *value = nullptr;
        QLineEdit *sample = nullptr;
    };

    QCoro::Task<> checkRight();
    void changed();
    void setHeaderKind(const QString &kind);
    void rebuildSamples();
    void rebuildButtons();
    QCoro::Task<> pickHeaderFile();
    void setBusy(bool busy);
    void setError(const QString &text);
    QLineEdit *sampleFor(qint64 n);

    Languages m_languages;
    QString m_language = QStringLiteral("en");
    QString m_category = QStringLiteral("MARKETING");
    QString m_headerKind = QStringLiteral("NONE");
    std::unique_ptr<platform::PickedFile> m_headerFile;
    bool m_busy = false;

    QBoxLayout *m_columns = nullptr;
    QLineEdit *m_name = nullptr;
    QLabel *m_nameHelp = nullptr;
    QComboBox *m_languageBox = nullptr;
    QList<QPushButton *> m_categoryChips;
    QList<QPushButton *> m_headerChips;
    QWidget *m_textHeader = nullptr;
    QLineEdit *m_headerText = nullptr;
    QLineEdit *m_headerSample = nullptr;
    QWidget *m_mediaHeader = nullptr;
    QPushButton *m_fileButton = nullptr;
    QPlainTextEdit *m_body = nullptr;
    QWidget *m_samplesBox = nullptr;
    QVBoxLayout *m_samplesLayout = nullptr;
    QMap<qint64, QLineEdit *> m_samples;
    QLineEdit *m_footer = nullptr;
    QVBoxLayout *m_buttonsLayout = nullptr;
    QList<Button> m_buttons;
    MetaTemplatePreview *m_preview = nullptr;
    QLabel *m_error = nullptr;
    QPushButton *m_submit = nullptr;
    send::SendGuard *m_send = nullptr;
    QToolButton *m_ai = nullptr;
    LeaveGuard *m_leave = nullptr;
    QScrollArea *m_formScroll = nullptr;
    QScrollArea *m_previewScroll = nullptr;
    QPointer<QWidget> m_formPart;
    QPointer<QWidget> m_previewPart;
    std::optional<bool> m_wide;
    std::optional<bool> m_allowed; // none until the right is read
    QWidget *m_work = nullptr;
    QWidget *m_bottom = nullptr;
    QLabel *m_refused = nullptr;
};
