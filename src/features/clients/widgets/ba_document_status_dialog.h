#pragma once

// The dialog that records an associate's document status, missing documents and remarks. It
// sends nothing: the caller stores the result.

#include "core/widgets/guarded_dialog.h"

#include <QDialog>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <qcoro/qcorotask.h>

class QAbstractButton;
class QLabel;
class QPlainTextEdit;
class QVBoxLayout;
class QWidget;

class BaDocumentStatusDialog : public GuardedDialog<QDialog>
{
    Q_OBJECT
public:
    // initial: "document_status", "missing_documents", "document_remarks"; options: the
    // documents offered (the default list when empty).
    BaDocumentStatusDialog(const QVariantMap &initial, const QStringList &options,
                           const QString &title, const QString &confirmLabel,
                           QWidget *parent = nullptr);

    static const QStringList &defaultDocuments();

    QString status() const { return m_status; }
    QString errorText() const;
    // {"document_status", "missing_documents", "document_remarks"} once confirmed.
    QVariantMap statusResult() const { return m_result; }

    void chooseStatus(const QString &code);
    void toggleDocument(const QString &name);
    // Runs the checks; closes with the result when they pass.
    void confirm();

private:
    void rebuildChips();
    void refresh();
    void setError(const QString &error);
    QStringList offeredAndTicked() const;

    QStringList m_options;
    QString m_status;
    QStringList m_ticked;
    QVariantMap m_result;
    QHash<QString, QAbstractButton *> m_tiles;
    QWidget *m_missingBlock = nullptr;
    QVBoxLayout *m_chipColumn = nullptr;
    QWidget *m_chips = nullptr;
    QPlainTextEdit *m_remarks = nullptr;
    QLabel *m_error = nullptr;
};

namespace ba_document_status_dialog {

struct Options
{
    QVariantMap initial;
    QStringList options;
    QString title = QStringLiteral("BA Document Status");
    QString confirmLabel = QStringLiteral("Save");
};

// Shows the dialog modal; the result map, nothing when cancelled.
QCoro::Task<std::optional<QVariantMap>> showBaDocumentStatusDialog(QWidget *context,
                                                                   Options options = {});

} // namespace ba_document_status_dialog
