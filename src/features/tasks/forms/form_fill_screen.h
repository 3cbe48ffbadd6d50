#pragma once

// Where an employee answers one request form and sends it for approval: one control per
// question type, the required answers checked first (and numbers, amounts and the files'
// count and size against the server's limits), the answers and files sent in one request,
// the server's per-question errors shown under their questions. It closes with true once the
// request was accepted; leaving while it is sent waits for the answer.

#include "features/tasks/forms/forms_service.h"

#include <QMap>
#include <QWidget>
#include <qcoro/qcorotask.h>

class LeaveGuard;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace send {
class SendGuard;
}

class FormFillScreen : public QWidget
{
    Q_OBJECT
public:
    FormFillScreen(FormTemplate form, FormsMeta meta, QWidget *parent = nullptr);

    // The checks before sending, by question key in question order.
    static QList<QPair<QString, QString>> localErrors(const QList<FormFieldDef> &questions,
                                                      const QJsonObject &answers,
                                                      const QMap<QString, QList<PickedUpload>> &files,
                                                      const FormsMeta &meta,
                                                      const QMap<QString, qint64> &sizes = {});

    QCoro::Task<> submit();
    QCoro::Task<> pickFiles(QString key);
    void setAnswer(const QString &key, const QJsonValue &value);
    void removeFile(const QString &key, int index);

    const QJsonObject &answers() const { return m_answers; }
    QMap<QString, QString> errors() const { return m_errors; }
    bool isSubmitting() const;
    QPushButton *submitButton() const { return m_submit; }

private:
    void rebuild();
    QWidget *fieldWidget(const FormFieldDef &q);
    bool handleBack();

    FormTemplate m_form;
    FormsMeta m_meta;
    QJsonObject m_answers;
    QMap<QString, QList<PickedUpload>> m_files;
    QMap<QString, qint64> m_sizes; // path -> bytes
    QStringList m_fileOrder;       // keys in the order they first got files
    QMap<QString, QString> m_errors;
    bool m_leaveAfterSend = false;

    QWidget *m_body = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
    QPushButton *m_submit = nullptr;
    send::SendGuard *m_send = nullptr;
    LeaveGuard *m_leave = nullptr;
};
