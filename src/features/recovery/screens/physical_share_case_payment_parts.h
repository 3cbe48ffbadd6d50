#pragma once

// What the files of the Case and Payment Details sheet share: the page's live parts, the
// field builders over the sheet's texts and the company search.

#include "features/recovery/screens/physical_share_case_payment_screen.h"
#include "features/recovery/widgets/recovery_sheet_dialogs.h"
#include "features/sheet_kit/widgets/recovery_approval_widgets.h"
#include "features/sheet_kit/widgets/recovery_field.h"
#include "features/sheet_kit/widgets/recovery_grid.h"
#include "features/sheet_kit/widgets/recovery_sheet_layout.h"
#include "features/sheet_kit/widgets/recovery_side_panel.h"

#include <QJsonObject>
#include <QLabel>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class ErrorRetryBlock;
class QCompleter;
class QStringListModel;

namespace case_payment_parts {

using recovery_approval_widgets::valueText;
using recovery_sheet_dialogs::kFillHighlighted;

inline const QString kCpsNoAgreement =
    QStringLiteral("No agreement was uploaded with this deal; fill the details by hand.");
inline const QString kCpsDot = QStringLiteral("  \u00B7  ");

QString cpsRupees(qint64 paise);
QString cpsRupeesText(const QString &text);
QString cpsIndexed(const QString &name, int index);

struct CpsTextArgs
{
    QString objectName{};
    bool decimal = false;
    bool integer = false;
    bool percent = false;
    bool required = false;
    std::optional<QString> note{};
};

QString cpsCheckText(const QString &raw, const CpsTextArgs &args);

using CpsRefreshers = QList<std::function<void()>>;
using CpsRef = std::function<QString &()>;

// A labelled text field on a text of the sheet; onChanged runs after each edit.
QWidget *cpsTextInput(CpsRefreshers &refreshers, const QString &label, CpsRef ref,
                      const CpsTextArgs &args, bool saving, std::function<void()> onChanged);
// A labelled drop-down over (value, text) items. A held value that is not among the items is
// shown as stored and must be chosen again.
QWidget *cpsDropdown(const QString &label, const QString &objectName,
                     const std::optional<QString> &value,
                     const QList<QPair<QString, QString>> &items, bool saving,
                     std::function<void(const QString &)> onChange, const QString &hint = {},
                     bool required = false);
QList<QPair<QString, QString>> cpsOptionItems(const QList<QJsonObject> &options);
QWidget *cpsGrid(const QList<RecoveryCell> &cells);
RecoveryReadOnly *cpsReadOnly(CpsRefreshers &refreshers, const QString &label,
                              std::function<QString()> value,
                              const RecoveryReadOnlyOptions &options, const QString &objectName);

// Company options of a case's company field. A failed search shows its failure with Retry
// under the field, never a list that looks like no company matched.
struct CpsCompanySearch
{
    QList<QJsonObject> results;
    int serial = 0;
    QString query; // the last search's text, for Retry
    QPointer<QStringListModel> model;
    QPointer<QCompleter> completer;
    QPointer<ErrorRetryBlock> failure;
};

QCoro::Task<> cpsSearchCompanies(std::shared_ptr<CpsCompanySearch> search, QString query);

} // namespace case_payment_parts

struct PhysicalShareCasePaymentScreen::Ui
{
    QPointer<RecoverySheetLayout> layout;
    QList<QPointer<RecoverySheetSection>> sections;
    QList<QPointer<RecoveryPanelCheck>> checks;
    QPointer<QLabel> panelCount;
    QPointer<RecoverySheetBar> bar;
    QPointer<QLabel> agreementNote;
    case_payment_parts::CpsRefreshers refreshers;
};
