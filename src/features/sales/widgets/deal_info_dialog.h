#pragma once

// The details of one row of the signed deal note check: the deal, the client, the shares, the
// payment and the deal note, as the row stood when the dialog opened. One action, "Close".

#include <QDialog>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

class DealInfoDialog : public QDialog
{
    Q_OBJECT
public:
    // A section: its heading and its (label, value) lines; an empty value shows "-".
    struct Section
    {
        QString heading;
        QList<QPair<QString, QString>> lines;
    };

    explicit DealInfoDialog(const QJsonObject &row, QWidget *parent = nullptr);

    static QList<Section> sectionsOf(const QJsonObject &row);
};
