#pragma once

// Uploads a training report or adds learning material: title, details, programme, and files
// (of the kinds named, under a size cap) or a link. The programmes are handed in, or loaded by
// the screen itself (a failed load shows in the programme's place with Retry).

#include "platform/file_selector.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <qcoro/qcorotask.h>

class LeaveGuard;
class LiveState;
class PerfSaveBar;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;
class WorkforceScaffold;

namespace send {
class SendGuard;
}

enum class TrainingUploadKind { Report, Material };

namespace training_upload {
inline constexpr int kMaxFiles = 25;
inline constexpr qint64 kMaxFileBytes = qint64(50) * 1024 * 1024;
// Documents, images, sheets, slides, audio, video and archives; never a program or script.
bool acceptedExtension(const QString &extension);
QString extensionOf(const QString &name);
// Empty, or starting with http:// or https:// (after trimming, any case).
bool linkAcceptable(const QString &link);
// The programmes material can be handed out in, from the programme list's answer: newest
// first, cancelled ones left out.
QJsonArray offeredProgrammes(const QJsonObject &answer);
} // namespace training_upload

class TrainingUploadScreen : public QWidget
{
    Q_OBJECT
public:
    TrainingUploadScreen(TrainingUploadKind kind, QJsonArray programmes,
                         std::optional<qint64> programId, QStringList categories,
                         bool loadProgrammes = false, QWidget *parent = nullptr);

    // Adds picked files: same path once, refused kinds and oversized files left out with a
    // message, at most 25.
    void addFiles(const QList<platform::PickedFile> &files);
    void removeFile(int index);
    QList<platform::PickedFile> files() const { return m_files; }
    bool isReady() const;
    QString note() const;
    QCoro::Task<> save();

signals:
    void saveFinished(bool ok);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();
    // Details three fifths and the files two fifths side by side from 980 wide, else stacked.
    void placePanels();
    void refresh();
    QCoro::Task<> pick();
    // The programme choice (none without programmes).
    QWidget *programmeChoice();
    QCoro::Task<> loadProgrammes();

    TrainingUploadKind m_kind;
    QJsonArray m_programmes;
    std::optional<qint64> m_programId;
    QStringList m_categories;
    LiveState *m_live = nullptr;
    QVBoxLayout *m_root = nullptr;
    WorkforceScaffold *m_page = nullptr;
    PerfSaveBar *m_bar = nullptr;
    QWidget *m_filesBox = nullptr;
    QLineEdit *m_title = nullptr;
    QLineEdit *m_category = nullptr;
    QLineEdit *m_link = nullptr;
    QPlainTextEdit *m_description = nullptr;
    QWidget *m_categoryChips = nullptr;
    class QLabel *m_linkError = nullptr;
    QList<platform::PickedFile> m_files;
    bool m_busy = false;
    send::SendGuard *m_send = nullptr;
    class QGridLayout *m_grid = nullptr;
    QWidget *m_detailsPanel = nullptr;
    QWidget *m_attachPanel = nullptr;
    int m_columns = 0;
    LeaveGuard *m_leave = nullptr;
    class LoadedStateView *m_programmeState = nullptr; // when the screen loads the programmes
    QVBoxLayout *m_programmeBox = nullptr;
};
