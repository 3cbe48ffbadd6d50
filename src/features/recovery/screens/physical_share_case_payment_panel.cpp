#include "features/recovery/screens/physical_share_case_payment_parts.h"
#include "features/recovery/screens/physical_share_case_payment_screen.h"

#include "core/json.h"
#include "core/navigator.h"
#include "core/send/send_guard.h"
#include "core/session/live_state.h"
#include "core/session/token_storage.h"
#include "core/utils/date_utils.h"
#include "core/widgets/app_loader.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/searchable_dropdown.h"
#include "core/widgets/spinner.h"
#include "features/recovery/models/recovery_approval_rules.h"
#include "features/recovery/services/physical_share_sale_service.h"
#include "features/recovery/services/recovery_send.h"
#include "features/recovery/widgets/recovery_live_price.h"
#include "features/recovery/widgets/recovery_sheet_dialogs.h"
#include "features/recovery/widgets/recovery_sheet_page.h"
#include "features/sheet_kit/recovery_look.h"
#include "features/sheet_kit/widgets/recovery_approval_widgets.h"
#include "features/sheet_kit/widgets/recovery_dialog_support.h"
#include "features/sheet_kit/widgets/recovery_field.h"
#include "features/sheet_kit/widgets/recovery_form_widgets.h"
#include "features/sheet_kit/widgets/recovery_grid.h"
#include "features/sheet_kit/widgets/recovery_panel.h"
#include "features/sheet_kit/widgets/recovery_rejection_note.h"
#include "features/sheet_kit/widgets/recovery_sheet_layout.h"
#include "features/sheet_kit/widgets/recovery_side_panel.h"
#include "features/sheet_kit/widgets/recovery_table_widgets.h"
#include "features/sheet_kit/widgets/recovery_toggle.h"
#include "core/widgets/retire_widget.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace case_payment_parts;

QWidget *PhysicalShareCasePaymentScreen::buildPanel()
{
    using namespace recovery_sheet_widgets;
    CpsRefreshers &refreshers = m_ui->refreshers;
    QList<QWidget *> items;
    items.append(recoveryPanelHeading(QStringLiteral("Deal summary")));
    const bool chosen = m_sheet.deal.has_value();
    items.append(
        recoveryPanelTitle(chosen ? valueText(m_sheet.deal->value(QStringLiteral("agreement_code")))
                                  : QStringLiteral("No deal chosen yet"),
                           !chosen));
    // A panel line whose texts follow the sheet: its QLabels in order get the texts.
    auto follow = [&refreshers](QWidget *part, const QString &labelName, const QString &valueName,
                                std::function<std::pair<QString, QString>()> texts) {
        QPointer<QWidget> guard(part);
        refreshers.append([guard, labelName, valueName, texts] {
            if (!guard)
                return;
            const auto [label, value] = texts();
            if (auto *l = guard->findChild<QLabel *>(labelName); l && !labelName.isEmpty())
                l->setText(label);
            if (auto *v = guard->findChild<QLabel *>(valueName))
                v->setText(value);
        });
        return part;
    };
    if (chosen) {
        const QJsonObject deal = *m_sheet.deal;
        QStringList parts;
        const QString dealCode = valueText(deal.value(QStringLiteral("deal_code"))).trimmed();
        if (dealCode.isEmpty()) {
            parts.append(QStringLiteral("Deal Codes on submit"));
        } else {
            QStringList codes;
            for (const auto &form : std::as_const(m_sheet.cases)) {
                if (!form->dealCode.value_or(QString()).trimmed().isEmpty())
                    codes.append(form->dealCode->trimmed());
            }
            parts.append(QStringLiteral("Deal ") +
                         (codes.isEmpty() ? dealCode : codes.join(QStringLiteral(", "))));
        }
        for (const char *key : {"client_name", "ar_code"}) {
            const QString v = valueText(deal.value(QLatin1String(key))).trimmed();
            if (!v.isEmpty())
                parts.append(v);
        }
        items.append(recoveryPanelNote(parts.join(kCpsDot)));
        auto companies = [this] {
            QStringList names;
            for (const auto &form : std::as_const(m_sheet.cases)) {
                const QString n = form->currentCompanyName.trimmed();
                if (!n.isEmpty() && !names.contains(n))
                    names.append(n);
            }
            return names.join(QStringLiteral(", "));
        };
        QWidget *companyNote = recoveryPanelNote(companies(), QStringLiteral("apartment"));
        companyNote->setObjectName(QStringLiteral("panelCompanies"));
        refreshers.append([guard = QPointer<QWidget>(companyNote), companies] {
            if (!guard)
                return;
            const QString text = companies();
            if (auto *l = guard->findChild<QLabel *>(QStringLiteral("panelNoteText")))
                l->setText(text);
            guard->setVisible(!text.isEmpty());
        });
        items.append(companyNote);
    }
    items.append(recoveryPanelDivider());
    auto figure = [&](const QString &label, std::function<std::pair<QString, QString>()> texts) {
        const auto [l, v] = texts();
        Q_UNUSED(label);
        items.append(follow(recoveryPanelFigure(l, v), QStringLiteral("panelFigureLabel"),
                            QStringLiteral("panelFigureValue"), texts));
    };
    if (m_sheet.cases.size() == 1) {
        const auto form = m_sheet.cases.first();
        figure({}, [form] {
            return std::make_pair(QStringLiteral("Quantity \u00D7 Price"),
                                  QString(QString::number(case_money::wholeNumber(form->quantity)) +
                                          QStringLiteral(" \u00D7 ") + cpsRupeesText(form->price)));
        });
    } else {
        items.append(
            recoveryPanelFigure(QStringLiteral("Cases"), QString::number(m_sheet.cases.size())));
        figure({}, [this] {
            qint64 sum = 0;
            for (const auto &form : std::as_const(m_sheet.cases))
                sum += case_money::wholeNumber(form->quantity);
            return std::make_pair(QStringLiteral("Quantity"), QString::number(sum));
        });
    }
    figure({}, [this] {
        return std::make_pair(QStringLiteral("Case Value"), cpsRupees(m_sheet.caseValue()));
    });
    figure({}, [this] {
        return std::make_pair(QStringLiteral("Charges"), cpsRupees(m_sheet.charges()));
    });
    figure({}, [this] {
        return std::make_pair(m_sheet.perCaseMode() ? QStringLiteral("GST")
                                                    : QString(QStringLiteral("GST ") + m_sheet.gst +
                                                              QLatin1Char('%')),
                              cpsRupees(m_sheet.gstAmount()));
    });
    if (const auto p = m_sheet.baPctValue()) {
        // The commission is a share of the charges, so it follows every edit of a figure.
        const QString label =
            QStringLiteral("BA Commission ") + case_money::percentText(*p) + QLatin1Char('%');
        figure({}, [this, label] {
            return std::make_pair(label,
                                  cpsRupees(m_sheet.baCommissionAt(m_sheet.baCommissionPercent)));
        });
        items.last()->setObjectName(QStringLiteral("panelBaCommission"));
    }
    items.append(recoveryPanelDivider());
    items.append(
        follow(recoveryPanelTotal(QStringLiteral("Total Payment"), cpsRupees(m_sheet.grandTotal())),
               QString(), QStringLiteral("panelTotalValue"),
               [this] { return std::make_pair(QString(), cpsRupees(m_sheet.grandTotal())); }));
    items.append(recoveryPanelDivider());
    recovery_sheet_page::addSectionChecks(
        items,
        {QStringLiteral("Deal"), QStringLiteral("Case Brief Details"),
         QStringLiteral("Payment Details")},
        3, m_ui->panelCount, m_ui->checks, [this](int i) {
            if (m_ui->layout && i < m_ui->sections.size() && m_ui->sections[i])
                m_ui->layout->scrollToSection(m_ui->sections[i]);
        });
    return recovery_sheet_page::sidePanel(items, saveButton(false, true), m_saving, this,
                                          [this] { requestClose(); });
}
