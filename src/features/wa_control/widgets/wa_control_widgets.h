#pragma once

// The small pieces the WhatsApp control screens share: the failure text, the badge and engine
// tag, the initials disc, the person picker and the feature guide sheet.

#include "features/wa_control/models/wa_feature_model.h"

#include <QColor>
#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>
#include <exception>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

#include "core/widgets/pill.h"

class QButtonGroup;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace wa_control_widgets {

inline const QString kAiTooLong = QStringLiteral("The AI took too long -- try again in a moment.");

// A time-out reads kAiTooLong; any other failure its text with every "Exception: " removed.
QString waError(const std::exception &error);
QString stripException(QString text);

// Badges of the feature cards: an optional icon and text on a tint, corners of radius 6.
PillLabel *badge(const QString &text, QColor fg, QColor bg, QWidget *parent,
                 const QString &icon = {});
PillLabel *liveBadge(QWidget *parent);
PillLabel *plannedBadge(QWidget *parent);
PillLabel *wholeBusinessBadge(QWidget *parent);
PillLabel *neutralBadge(const QString &text, QWidget *parent);
PillLabel *emphasisBadge(const QString &text, QWidget *parent);
// "AI" for the engine "ai", else "RULES", each with its tooltip.
PillLabel *engineTag(const QString &engine, QWidget *parent);

// The icon in color at size px square, passing clicks through to what is under it.
QLabel *iconMark(const QString &icon, const QColor &color, int size, QWidget *parent);

// "?" for a blank name, else the first letters of the first and last words, upper-cased.
QString initials(const QString &name);

// The person tapped, or none when the picker is closed. People in exclude read "Added" and
// cannot be picked.
QCoro::Task<std::optional<WaPerson>> pickPerson(QWidget *context, QString title,
                                                QString subtitle, QSet<qint64> exclude = {});

// The server's guide to one feature, in English or Hinglish.
QCoro::Task<> showFeatureGuide(QWidget *context, WaFeature feature);

// The owner's free question about the features; a related switch's chip closes the dialog and
// hands its key to openFeature.
QCoro::Task<> showAskAi(QWidget *context, WaAdminData data,
                        std::function<void(QString)> openFeature);
// A related switch's chip text: the name with "  ·  ON" or "  ·  OFF", or the key alone.
QString relatedChipText(const WaAdminData &data, const QString &key);

// The "7 days", "30 days" and "90 days" buttons into row, checkable in group (their ids are
// the days), current checked, named namePrefix + days.
void addPeriodButtons(QHBoxLayout *row, QButtonGroup *group, int current, const QString &namePrefix,
                      QWidget *parent);
// A tab's frameless, resizable scroll area over a column that ends in a stretch; the column is
// put in *column.
QScrollArea *scrolledColumn(QWidget *parent, QVBoxLayout **column);
// The tiles (children of holder) in cols equal columns, 12 apart, row by row.
void layTiles(QWidget *holder, const QList<QWidget *> &tiles, int cols);

} // namespace wa_control_widgets

// A badge: text in small bold type on a tint, an icon (a Material icon name) before it.
class WaBadge : public PillLabel
{
    Q_OBJECT
public:
    WaBadge(const QString &text, QColor fg, QColor bg, const QString &icon, QWidget *parent);
    QString iconName() const { return m_icon; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_icon;
    QColor m_fg;
};

// The initials disc of a person.
class PersonAvatar : public QWidget
{
public:
    PersonAvatar(const QString &name, int size, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_initials;
    int m_size;
};
