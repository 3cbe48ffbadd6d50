#pragma once

// The small pieces the reimbursement screen's views are drawn with: the view keys, the "all"
// entries of the drop-downs, plain labels, money tiles, action buttons and a failure's text.

#include <QColor>
#include <QString>
#include <QVariant>
#include <exception>
#include <optional>

class QLabel;
class QPushButton;
class QWidget;

namespace reimb_view_parts {

inline const QString kMine = QStringLiteral("mine");
inline const QString kApprove = QStringLiteral("approve");
inline const QString kApproved = QStringLiteral("approved");
inline const QString kRecords = QStringLiteral("records");
// The "all" entries of the drop-downs.
inline constexpr int kAllYears = -1;
inline const QString kAllMonths = QStringLiteral("all");

// A year or month drop-down's value; none for its "all" entry.
std::optional<int> chosenYear(const QVariant &v);
std::optional<QString> chosenMonth(const QVariant &v);
// The user's text of a caught failure.
QString errorText(std::exception_ptr error);

QLabel *text(const QString &t, const QString &style = {}, QWidget *parent = nullptr);
// A money tile: label in the colour, the value large, the caption muted.
QWidget *tile(const QString &name, const QString &label, const QString &value,
              const QString &caption, const QColor &color, const QString &icon);
QPushButton *actionButton(const QString &name, const QString &label, const QColor &color,
                          bool filled = false);

} // namespace reimb_view_parts
