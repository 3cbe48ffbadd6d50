#pragma once

#include <QJsonValue>
#include <QWidget>

// The light red banner over a rejected record: who rejected it and when, the reason, and who it
// goes back to once corrected.
class RecoveryRejectionNote : public QWidget
{
    Q_OBJECT
public:
    struct Params
    {
        QString subject{};      // "These documents", or the rejected-what text
        QJsonValue decidedBy{}; // the person who rejected ("name"), may be absent
        QJsonValue decidedAt{}; // ISO-8601 text, may be absent
        QString reason{};
        QJsonValue approver{};  // the person it goes back to ("name"), may be absent
        QString approverName{}; // used in place of approver when not empty
    };

    explicit RecoveryRejectionNote(const Params &params, QWidget *parent = nullptr);

    // The three lines as shown ("" for the reason line when there is no reason).
    static QString headline(const Params &params);
    static QString reasonLine(const Params &params);
    static QString returnLine(const Params &params);
};
