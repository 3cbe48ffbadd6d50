#pragma once

// The records of a WhatsApp bot flow: its steps with their options, the products it knows, and
// the bot builder's facts and limits that come with the flow list. Reading is lenient (missing
// texts are empty, flags that default on turn off only for false); an id of the wrong kind
// fails the read with AppError.

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

struct BotOption
{
    QString id;
    QString label;
    QString labelEn;
    QString value;
    QString next;
    qint64 score = 0;

    // labelEn for "en" when it is not blank, else label (untrimmed).
    QString labelIn(const QString &language) const;

    static BotOption fromJson(const QJsonObject &o);
    QJsonObject toJson() const;
};

struct BotStep
{
    QString key;
    QString type = QStringLiteral("TEXT");
    QString message;
    QString messageEn;
    QString saveAs;
    QString buttonText = QStringLiteral("Choose");
    QString next;
    QString outcome;
    QList<BotOption> options;

    // "BUTTONS" or "LIST".
    bool hasOptions() const;
    // messageEn for "en" when it is not blank, else message (untrimmed).
    QString messageIn(const QString &language) const;

    static BotStep fromJson(const QJsonObject &o);
    QJsonObject toJson() const;
};

struct BotProduct
{
    QString product;
    QString keywords;
    QString details;
    QString detailsEn;
    std::optional<qint64> assignTo; // read leniently: anything but an integer is none
    std::optional<qint64> assignTl;
    QString assignToName;
    QString assignTlName;

    static BotProduct fromJson(const QJsonObject &o);
    QJsonObject toJson() const;
};

struct BotFlow
{
    std::optional<qint64> id;
    QString name;
    QString description;
    bool isActive = false;
    bool useAi = true;
    std::optional<qint64> assignTo;
    std::optional<qint64> assignTl;
    QString assignToName;
    QString assignTlName;
    bool askLanguage = true;
    QList<BotProduct> products;
    QString productNext;
    bool sendLogo = true;
    QString thankYou;
    QString thankYouEn;
    bool shareOwner = true;
    QString knowledge;
    bool aiAnswers = true;
    QList<BotStep> steps;
    qint64 stepCount = 0;
    qint64 started = 0;
    qint64 qualified = 0;

    // Some step has a non-blank English message.
    bool hasEnglish() const;

    static BotFlow fromJson(const QJsonObject &o);
    // The sixteen keys the server takes, in order; never the id or the server's figures.
    QJsonObject toJson() const;
};

struct BotMeta
{
    struct SaveAsOption
    {
        QString key;
        QString label;
    };

    bool featureEnabled = false;
    bool aiAvailable = false;
    bool aiChatbotLive = false;
    QList<SaveAsOption> saveAsOptions;
    qint64 maxButtons = 3;
    qint64 maxListRows = 10;
    QJsonArray sampleSteps;
    QJsonArray sampleProducts;
    QString sampleProductNext;
    qint64 maxProducts = 40;
    QMap<QString, QString> defaultThankYou;
    QJsonArray templates;

    // The value before the first load and when an answer carries no meta.
    static BotMeta defaults();
    static QMap<QString, QString> builtInThankYou();
    static BotMeta fromJson(const QJsonObject &o);

    QList<BotStep> sample() const;
    QList<BotProduct> sampleProductList() const;
};

struct BotFlowList
{
    QList<BotFlow> flows;
    BotMeta meta = BotMeta::defaults();
};

struct BotAiDraft
{
    QString engine;
    QString name;
    QList<BotStep> steps;
    QStringList warnings;
};

namespace bot_json {
// The objects of an array, other items skipped.
QList<QJsonObject> objectsOf(const QJsonArray &items);
// A list of records: missing or null is empty; another kind than a list fails.
QList<QJsonObject> recordList(const QJsonObject &o, const QString &key);
} // namespace bot_json
