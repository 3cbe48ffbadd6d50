#pragma once

// Trainers of a programme being edited: colleagues (an employee id) or outside trainers
// (name, e-mail, phone), the contact checks and the search over colleagues.

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>
#include <variant>

struct TrainingTrainerDraft
{
    bool addedNow = false;
    std::optional<qint64> employee;
    QString name;
    std::optional<QJsonObject> person;
    QString email;
    QString phone;

    static TrainingTrainerDraft colleague(const QJsonObject &record);
    static TrainingTrainerDraft outsider(const QString &name);
    static TrainingTrainerDraft saved(const QJsonObject &entry);
    QJsonObject toJson() const;
};

namespace training_trainers {

bool trainingLooksLikeEmail(const QString &text);
// 6 to 20 characters of digits, spaces, + - ( ), with at least six digits.
bool trainingLooksLikePhone(const QString &text);

// Colleagues matching a typed text (ranked, at most 6); none under 2 characters.
QList<QJsonObject> matches(const QList<QJsonObject> &people, const QSet<qint64> &taken, const QString &typed);

// One option of the search list: a colleague, or the typed name as an outside trainer.
struct Option
{
    std::optional<QJsonObject> colleague;
    QString outsider;
};
QList<Option> options(const QList<QJsonObject> &people, const QSet<qint64> &taken, const QString &typed);

// The first outside trainer's fault, in list order, or none.
std::optional<QString> trainerBlocker(const QList<TrainingTrainerDraft> &trainers);

} // namespace training_trainers
