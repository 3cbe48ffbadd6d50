#pragma once

// The people below the caller that campaign leads can go to, and the auto-assign reply.

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

struct CampaignPerson
{
    qint64 id = 0;
    QString name;
    QString login;
    QString level; // "TL", "OFFICER" or "USER"
    QString levelLabel;
    QList<CampaignPerson> children;

    // Throws AppError when "id" is not a whole number or a child is not an object.
    static CampaignPerson fromJson(const QJsonObject &o);
};

struct CampaignPeople
{
    QList<CampaignPerson> tree;
    QSet<qint64> assignableIds; // who the caller may hand leads to
    bool isAdmin = false;       // only a JSON true

    // Throws AppError when "tree" holds something that is not a person.
    static CampaignPeople fromJson(const QJsonObject &o);
};

struct AutoAssignResult
{
    struct PerUser
    {
        QString name;
        qint64 count = 0;
        qint64 moved = 0;
    };

    qint64 assigned = 0;
    qint64 moved = 0; // "assigned" when absent
    qint64 remaining = 0;
    QList<PerUser> perUser;

    // Throws AppError when a present value has the wrong kind.
    static AutoAssignResult fromJson(const QJsonObject &o);
};
