#pragma once

// The learning library: guides, decks, sheets and links everyone in HRMS can open; editors
// (the server's can_edit) add and remove items.

#include "features/training/widgets/training_framed_screen.h"

#include <QJsonObject>
#include <QStringList>

#include <optional>
#include <qcoro/qcorotask.h>

namespace send {
class SendGuard;
}
class QVBoxLayout;
class WorkforceScaffold;

class LearningMaterialScreen : public TrainingFramedScreen
{
    Q_OBJECT
public:
    explicit LearningMaterialScreen(QWidget *parent = nullptr);

    QCoro::Task<> load() override;
    QString selectedCategory() const { return m_category; }
    void selectCategory(const QString &category);
    void setSearch(const QString &text);
    QList<QJsonObject> visible() const;
    QList<QJsonObject> items() const { return m_items; }

    // Under 14 days old by the UTC clock (a future time counts as new).
    static bool isNew(const QJsonObject &item, const QDateTime &nowUtc);
    static QString caption(const QJsonObject &item);

signals:
    void loaded();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void render() override;
    QCoro::Task<> add();
    QCoro::Task<> remove(QJsonObject item);
    int innerWidth() const;

    send::SendGuard *m_deleteSend = nullptr; // one delete at a time
    QVBoxLayout *m_root = nullptr;
    QList<QJsonObject> m_items;
    QStringList m_categories;
    bool m_canEdit = false;
    QString m_category = QStringLiteral("ALL");
    std::optional<QString> m_shownCategory; // what the last category bar showed
    QString m_search;
    QString m_layoutKey;
};
