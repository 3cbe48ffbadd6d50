#pragma once

// What the client, associate and introducer master forms of a lead share: the lead and the
// review flag, the loading state, the save and reject guards (whose failures come as
// saveFailed), the field validator and the documents (a stored reference or a file picked
// here, the only kind read from disk or sent).

#include "core/send/send_guard.h"
#include "features/clients/models/onboarding_form_registry.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class LeadOnboardingController : public OnboardingFormController
{
    Q_OBJECT
public:
    // An integer, or a text holding one.
    static std::optional<qint64> toInt(const QVariant &value);
    // Whether options holds one whose "id" is id.
    static bool holdsOption(const QVariantList &options, qint64 id);

    // Starts load().
    void onInit() override;
    // Loads the form; also the retry after a failed load.
    virtual QCoro::Task<> load() = 0;

    qint64 leadId() const { return m_leadId; }
    bool reviewMode() const { return m_reviewMode; }
    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_send->isBusy(); }
    send::SendGuard *sendGuard() const { return m_send; }
    bool isRejecting() const { return m_reject->isBusy(); }
    // Why the record did not load (fully); empty when it did. Such a form cannot be saved.
    QString loadError() const { return m_loadError; }

    // Runs the form's field validators; false when one failed. Set by the screen.
    void setFieldValidator(std::function<bool()> validator) { m_validator = std::move(validator); }

    QString file(const QString &key) const { return m_files.value(key); }
    bool isPickedHere(const QString &key) const { return m_picked.contains(key); }
    // Both do nothing in review.
    QCoro::Task<> pickFile(QString key);
    void setPickedFile(const QString &key, const QString &path);
    void removeFile(const QString &key);

signals:
    void loadingChanged();
    void busyChanged();
    // Any observable value other than the texts changed.
    void stateChanged();
    // A save check, the save or the reject failed.
    void saveFailed(const QString &message);

protected:
    // record names what is saved ("the associate").
    LeadOnboardingController(qint64 leadId, bool reviewMode, const QString &record,
                             QObject *parent);

    void setLoading(bool loading);
    // Picks a document for key (in review too); a failed pick goes to pickFailed.
    QCoro::Task<> pickInto(QString key);
    virtual void pickFailed(const QString &error) = 0;
    void forgetFile(const QString &key);

    const qint64 m_leadId;
    const bool m_reviewMode;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    quint64 m_loadGeneration = 0;
    bool m_loading = true;
    QString m_loadError;
    send::SendGuard *m_send = nullptr;
    send::SendGuard *m_reject = nullptr;
    std::function<bool()> m_validator;
    QHash<QString, QString> m_files;
    QSet<QString> m_picked;
};
