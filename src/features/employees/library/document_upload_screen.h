#pragma once

// "Upload document": publishes a company policy, manual or form with its category and file;
// the page closes with true once it is up.

#include "platform/file_selector.h"

#include <QWidget>

#include <optional>
#include <qcoro/qcorotask.h>

class LeaveGuard;
class LiveState;
class PerfSaveBar;
class QBoxLayout;
class QVBoxLayout;

namespace document_upload {
// The two sections stand side by side when the content box (at most 1440) is at least 980 wide.
bool sideBySide(int width);
} // namespace document_upload

class DocumentUploadScreen : public QWidget
{
    Q_OBJECT
public:
    explicit DocumentUploadScreen(QWidget *parent = nullptr);

    bool isReady() const;
    QString note() const;
    bool isSaving() const { return m_saving; }
    void setTitle(const QString &t);
    void setDescription(const QString &t);
    void setCategory(const QString &c);
    void setFile(std::optional<platform::PickedFile> file);
    QCoro::Task<> pickFile();
    QCoro::Task<> save();

signals:
    void saveFinished();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();
    void fitRow();
    // Something was typed or picked: leaving asks first.
    void followTyping();

    LiveState *m_live = nullptr;
    QVBoxLayout *m_body = nullptr;
    QBoxLayout *m_row = nullptr; // the two sections, inside m_body
    PerfSaveBar *m_bar = nullptr;
    QString m_title;
    QString m_description;
    QString m_category = QStringLiteral("POLICY");
    std::optional<platform::PickedFile> m_file;
    bool m_saving = false;
    LeaveGuard *m_leave = nullptr;
};
