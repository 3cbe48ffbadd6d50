#pragma once

// One person's occasions of the day (birthday, work anniversary, first day), gathered from the
// "announcements" object of the dashboard answer, and every text, colour and key its card needs.
// The server decides who celebrates and how many years an anniversary counts.

#include <QColor>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

enum class CelebrationKind { Birthday, Anniversary, Joiner };

namespace celebration_kind {
// In table order; the position is also the banner's decoration seed.
inline constexpr CelebrationKind all[3] = {CelebrationKind::Birthday, CelebrationKind::Anniversary,
                                            CelebrationKind::Joiner};
QString listKey(CelebrationKind kind); // "birthdays", ...
QString wire(CelebrationKind kind);    // "BIRTHDAY", ...
QString title(CelebrationKind kind);
QString emoji(CelebrationKind kind);
QColor accent(CelebrationKind kind);
} // namespace celebration_kind

struct Occasion
{
    CelebrationKind kind;
    QJsonObject row;
};

class Celebration
{
public:
    explicit Celebration(QList<Occasion> occasions);

    const QList<Occasion> &occasions() const { return m_occasions; }
    CelebrationKind kind() const { return m_occasions.first().kind; }
    const QJsonObject &person() const { return m_occasions.first().row; }
    QString employeeCode() const;
    bool canWish() const { return !employeeCode().isEmpty(); }
    QJsonArray reactions() const;
    std::optional<QString> myReaction() const;
    int commentCount() const;
    int years() const;
    QString title() const;
    QString emoji() const;
    QColor accent() const { return celebration_kind::accent(kind()); }
    QString headline() const;
    QString headlineUnit() const;
    QStringList alsoToday() const;
    QList<QColor> confetti() const;
    QList<QColor> washes() const;
    bool hasBalloons() const { return kind() == CelebrationKind::Birthday; }
    bool hasBunting() const { return kind() != CelebrationKind::Joiner; }
    int decorSeed() const { return int(kind()); }
    // One key per occasion: "b:code:year", "a:code:years", "j:code".
    QStringList seenKeys(int year) const;
    // What identifies the card: employeeCode + ":" + the primary kind's wire value.
    QString cardKey() const;

    // The colour with its HSL lightness set to 0.34.
    static QColor ink(const QColor &color);

private:
    QJsonObject wishes() const;

    QList<Occasion> m_occasions;
};

// One celebration per person, in order of first appearance over the kinds in table order.
QList<Celebration> celebrationsFrom(const QJsonValue &announcements);
