#pragma once

// A JSON value that keeps the order of an object's keys as the text had them (QJsonObject sorts
// them). Used where the server's order is shown to the user, as in its field errors.

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

struct OrderedJson
{
    enum class Kind { Scalar, Array, Object };
    Kind kind = Kind::Scalar;
    QJsonValue scalar{}; // string, number, bool or null
    QList<OrderedJson> items{};
    QList<QPair<QString, OrderedJson>> members{};

    bool isArray() const { return kind == Kind::Array; }
    bool isObject() const { return kind == Kind::Object; }
    bool isNull() const { return kind == Kind::Scalar && scalar.isNull(); }
    // The member under key, or nothing.
    const OrderedJson *member(const QString &key) const;

    // Nothing when text is not one JSON value.
    static std::optional<OrderedJson> parse(const QByteArray &text);
};
