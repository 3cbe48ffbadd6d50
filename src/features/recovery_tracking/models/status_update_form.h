#pragma once

// The values of one status update as the form holds them, and the rules that tie them: the
// carry-over from a deal code's last update, the filling from a stored update, the settled-RTA
// fields, the date limits, the required fields and the payload of a save.

#include "platform/file_selector.h"

#include <QDate>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

struct StatusUpdateOptions;

// The days a date picker offers and the day it opens on.
struct StatusUpdateDateRange
{
    QDate first;
    QDate last;
    QDate initial;
};

struct StatusUpdateForm
{
    std::optional<QJsonObject> deal{};
    std::optional<qint64> editingId{};
    QString editingCode{};
    QDate entryDate{};
    std::optional<QString> rtaLevelStatus{};
    std::optional<QString> locEl{};
    std::optional<QString> finalLevelStatus{};
    std::optional<QString> iepfType{};
    std::optional<QString> caseType{};
    std::optional<QString> caseStatus = QStringLiteral("ACTIVE");
    QDate expectedLocDate{};
    QDate exactElLocDate{};
    QDate followUpDate{};
    std::optional<platform::PickedFile> file{};
    std::optional<QJsonObject> savedAttachment{};
    std::optional<QJsonObject> acquiredBy{};
    QString srnNo{};
    QString sebiRef{};
    QString rtaUpdate{};
    QString clientUpdate{};
    QString attachmentBrief{};
    QString folioNo{};

    // An existing update is being corrected.
    bool updating() const { return editingId.has_value(); }
    bool rtaIsSettled(const QString &settled) const;

    // Starts the entry from the row's last update: statuses, dates and reference numbers
    // carried, narratives, attachment and follow-up empty, entry date today. No row empties
    // every choice (case status back to the default).
    void carryFrom(const std::optional<QJsonObject> &row, const QString &defaultCaseStatus,
                   const QDate &today);
    // Every field from a stored update, to correct it.
    void fill(const QJsonObject &update, const QDate &today);
    // A new entry without a deal.
    void clear(const QString &defaultCaseStatus, const QDate &today);
    // Folio number and Acquired By from the deal overview record; emptied for none.
    void dealFieldsFrom(const std::optional<QJsonObject> &record);

    // A status other than the settled one drops DCRF/EL, the final status and the SRN no.
    void setRtaStatus(const std::optional<QString> &status, const QString &settled);
    // The final status stays only when the new DCRF/EL still offers it.
    void setLocEl(const std::optional<QString> &value, const StatusUpdateOptions &options);
    // A follow-up date before the new entry date is cleared.
    void setEntryDate(const QDate &date);

    // Keys of the required values that are missing: "sale", "rta_level_status", "iepf_type",
    // "case_type", "case_status", "follow_up_date".
    QStringList missingRequired() const;

    // The save's payload. dealFieldsShown: the deal overview record is on show, and with it
    // the Folio No. and Acquired By fields; only then are they sent.
    QJsonObject payload(const QString &settled, bool dealFieldsShown) const;

    // Whether the user's values (dates, choices, texts, picked file, Acquired By) differ.
    bool sameValues(const StatusUpdateForm &other) const;

    // Date pickers: the entry date (2000-01-01 to today), the follow-up date (entry date to
    // 1 January ten years on), the optional dates (2000-01-01 to latest).
    StatusUpdateDateRange entryDateRange(const QDate &today) const;
    StatusUpdateDateRange followUpRange(const QDate &today) const;
    static StatusUpdateDateRange optionalRange(const QDate &current, const QDate &latest,
                                               const QDate &today);
    // 1 January of the year ten years after today's.
    static QDate latestPlanned(const QDate &today);
};
