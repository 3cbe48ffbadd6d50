/*
 * Draws the page from m_sheet and writes edits back to it. rebuild() replaces the whole body
 * through buildSheet(), which nests the cells of the deal, its cases and the payment; refresh()
 * keeps the widgets and runs the refreshers those cells left in m_ui. Editing a text or a figure
 * ends in refresh(), after a recalculation where figures depend on it, so the field being typed in
 * survives. A change in which fields exist, such as another case or another payment mode, needs
 * rebuild(). Whatever is decided while a cell is built stays as it is until the next rebuild.
 */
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

#include <QAbstractItemView>
#include <QCompleter>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringListModel>
#include <QToolButton>
#include <QVBoxLayout>

using namespace case_payment_parts;

// ---- drawing

void PhysicalShareCasePaymentScreen::rebuild()
{
    // Has to be read before replace(): the builder throws the old Ui away, and m_ui->layout then
    // names the new page.
    const int scroll = recovery_sheet_page::scrolled(m_ui->layout);
    recovery_sheet_page::replace(m_pageColumn, m_body, [this]() -> QWidget * {
        // A new Ui for each body drops the refreshers and pointers of the old one. If it were
        // kept, the lists would grow with each rebuild, and the first three sections refresh()
        // looks at would be those of a page already replaced.
        m_ui = std::make_unique<Ui>();
        // Loading and a failed load are the loaded state's; the sheet is built once options came.
        return m_load.loading || m_load.error ? nullptr : buildSheet();
    });
    recovery_sheet_page::keepScroll(m_ui->layout, scroll);
    // Fills in what the builder leaves blank, such as the bar's caption and value and the payment
    // warnings.
    refresh();
}

// Brings the drawn page up to date with m_sheet without making widgets. Values must be written and
// recalculated before it is called, since it only shows what the sheet holds. The save button is
// not touched here: it changes with rebuild().
void PhysicalShareCasePaymentScreen::refresh()
{
    syncLeave();
    for (const auto &refresher : std::as_const(m_ui->refreshers))
        refresher();
    // The order is that of the sections and of the panel's checks, which are matched by position.
    // With a deal picked, the brief ready and the payment not, the flags are true, true, false,
    // and the panel says "2 of 3 ready".
    const bool flags[] = {m_sheet.deal.has_value(), m_sheet.caseBriefReady(),
                          m_sheet.paymentReady()};
    const int ready = int(flags[0]) + int(flags[1]) + int(flags[2]);
    // Without a deal there is only one section, so the list's size limits the loop; the 3 keeps it
    // inside flags.
    for (int i = 0; i < m_ui->sections.size() && i < 3; ++i) {
        if (m_ui->sections[i])
            m_ui->sections[i]->setDone(flags[i]);
    }
    for (int i = 0; i < m_ui->checks.size() && i < 3; ++i) {
        if (!m_ui->checks[i])
            continue;
        m_ui->checks[i]->setState(flags[i] ? RecoveryCheck::done : RecoveryCheck::missing);
        m_ui->checks[i]->setDetail(flags[i] ? QStringLiteral("Done") : QStringLiteral("To fill"));
    }
    if (m_ui->panelCount)
        m_ui->panelCount->setText(QStringLiteral("%1 of 3 ready").arg(ready));
    if (m_ui->bar) {
        m_ui->bar->setCaption(
            QStringLiteral("Total Payment  \u00B7  %1 of 3 sections ready").arg(ready));
        m_ui->bar->setValue(cpsRupees(m_sheet.grandTotal()));
    }
}

// Asks the sheet the same questions as save(), so the button names the path a press will take.
// toSubmit() is asked first: a save that does not submit reads "Save changes" even on a sheet
// being corrected.
QString PhysicalShareCasePaymentScreen::saveLabel(bool shortLabel) const
{
    if (!m_sheet.toSubmit())
        return QStringLiteral("Save changes");
    if (m_sheet.correcting())
        return shortLabel ? QStringLiteral("Save & Resend")
                          : QStringLiteral("Save and Send for Approval Again");
    return shortLabel ? QStringLiteral("Save & Submit")
                      : QStringLiteral("Save and Submit for Approval");
}

// canSave() is judged once, when the button is made, and a blocked button gets an empty handler.
// Code that changes one of the flags behind canSave() must therefore rebuild. The handler can drop
// the task save() returns, because a QCoro task starts at once and runs on without being awaited.
QWidget *PhysicalShareCasePaymentScreen::saveButton(bool shortLabel, bool onDark)
{
    auto *button = new RecoverySubmitButton(
        saveLabel(shortLabel), m_saving,
        canSave() ? std::function<void()>([this] { save(); }) : std::function<void()>(), onDark);
    button->setObjectName(onDark ? QStringLiteral("panelSave") : QStringLiteral("barSave"));
    return button;
}

// Builds the sheet for the present state and records in m_ui the parts refresh() works on.
// buildPanel() has to return a RecoverySidePanel, as its result is cast without a check.
QWidget *PhysicalShareCasePaymentScreen::buildSheet()
{
    auto *header = new RecoverySheetHeader(
        QStringLiteral("Recovery of Shares"), QStringLiteral("Case and Payment Details"),
        QStringLiteral("Case and payment"),
        QStringLiteral("The certificates, the company and what the client pays, for a Recovery of "
                       "Shares Sale already submitted."));
    const bool flags[] = {m_sheet.deal.has_value(), m_sheet.caseBriefReady(),
                          m_sheet.paymentReady()};
    QList<QWidget *> sections;
    auto *s1 = new RecoverySheetSection(
        1, QStringLiteral("Deal"),
        QStringLiteral("Pick the Agreement Code of the Recovery of Shares Sale to fill these for."),
        dealCells(), flags[0]);
    m_ui->sections.append(s1);
    sections.append(s1);
    // The case and payment sections need an open deal; before one is picked the page holds the
    // picker's section alone.
    if (m_sheet.deal) {
        const int count = int(m_sheet.cases.size());
        auto *s2 = new RecoverySheetSection(
            2, QStringLiteral("Case Brief Details"),
            count > 1
                ? QStringLiteral("%1 cases -- each its certificates, company, RTA and charges.")
                      .arg(count)
                : QStringLiteral("The certificates, the company, its RTA and the charges."),
            caseBriefCells(), flags[1]);
        QString subtitle = QStringLiteral("GST and what the client pays.");
        // The payment mode is asked before the number of cases: three cases paid separately read
        // "Each case paid for on its own.", three paid together "One payment for all 3 cases."
        if (m_sheet.perCaseMode())
            subtitle = QStringLiteral("Each case paid for on its own.");
        else if (count > 1)
            subtitle = QStringLiteral("One payment for all %1 cases.").arg(count);
        auto *s3 = new RecoverySheetSection(3, QStringLiteral("Payment Details"), subtitle,
                                            paymentCells(), flags[2]);
        // Appended in the order 1, 2, 3, because refresh() pairs the sections with its flags by
        // position.
        m_ui->sections.append(s2);
        m_ui->sections.append(s3);
        sections.append(s2);
        sections.append(s3);
    }
    // Caption and total stay empty here; refresh() sets them, now and after each edit.
    m_ui->bar = new RecoverySheetBar(QString(), QString(), saveButton(true, false));
    // Made on the screen, so that putting it in place does not restyle it once more.
    auto *layout = new RecoverySheetLayout(
        header, sections, static_cast<RecoverySidePanel *>(buildPanel()), m_ui->bar, this);
    layout->setBusy(m_opening);
    m_ui->layout = layout;
    // Every control stays visible but none can be changed while a save runs.
    layout->contentArea()->widget()->setEnabled(!m_saving);
    return layout;
}

QWidget *PhysicalShareCasePaymentScreen::dealCells()
{
    QList<RecoveryCell> cells;
    // An empty object stands in when no deal is open, so the cells below can be built either way.
    // The text lambda holds its own copy of the deal: Client and Deal Status show the deal of this
    // build, and another deal needs a rebuild.
    const QJsonObject deal = m_sheet.deal.value_or(QJsonObject());
    auto text = [deal](const char *key) { return valueText(deal.value(QLatin1String(key))); };
    if (m_sheet.correcting()) {
        RecoveryRejectionNote::Params params;
        params.subject = recovery_approval_widgets::recoveryRejectedWhat(deal);
        params.decidedBy = deal.value(QStringLiteral("decided_by"));
        params.reason = text("decision_remarks");
        params.approverName = recovery_approval_widgets::recoveryApproversLabel(deal);
        auto *note = new RecoveryRejectionNote(params);
        note->setObjectName(QStringLiteral("caseRejectionNote"));
        cells.append({note, 12});
    }
    // The second value of a cell is its width: 6 for the picker and 3 each for Client and Deal
    // Status make a row of 12.
    cells.append({dealPicker(), 6});
    RecoveryReadOnlyOptions autoValue;
    autoValue.autoValue = true;
    cells.append(
        {cpsReadOnly(
             m_ui->refreshers, QStringLiteral("Client"), [text] { return text("client_name"); },
             autoValue, QStringLiteral("dealClient")),
         3});
    cells.append(
        {cpsReadOnly(
             m_ui->refreshers, QStringLiteral("Deal Status"),
             [text] { return text("status_label"); }, autoValue, QStringLiteral("dealStatus")),
         3});
    if (m_sheet.deal) {
        if (recovery_approval_widgets::recoveryHasApprovers(deal)) {
            // The heading changes with what the next save does: while it would submit, the
            // approvers are still to be asked; otherwise the sheet has already gone to them.
            auto *line =
                new RecoveryReadOnly(m_sheet.toSubmit() ? QStringLiteral("Goes For Approval To")
                                                        : QStringLiteral("Sent For Approval To"),
                                     recovery_approval_widgets::recoveryApproversLabel(deal));
            line->setObjectName(QStringLiteral("dealApprovers"));
            cells.append({line, 6});
        }
        CpsTextArgs ar;
        ar.objectName = QStringLiteral("oldArCode");
        auto touched = [this] { refresh(); };
        // The return type is spelled out because a lambda would otherwise return a copy, and the
        // field has to write into the sheet's own text.
        cells.append(
            {cpsTextInput(
                 m_ui->refreshers, QStringLiteral("Old AR Code"),
                 [this]() -> QString & { return m_sheet.oldArCode; }, ar, m_saving, touched),
             4});
        CpsTextArgs dc;
        dc.objectName = QStringLiteral("oldDealCode");
        cells.append(
            {cpsTextInput(
                 m_ui->refreshers, QStringLiteral("Old Deal Code"),
                 [this]() -> QString & { return m_sheet.oldDealCode; }, dc, m_saving, touched),
             4});
        // Built up by what is known: no saved time leaves "Not filled in yet", a time without a
        // name shows the time alone, and a name adds "  by " and the name.
        QString saved = QStringLiteral("Not filled in yet");
        if (m_sheet.caseSavedAt) {
            saved = date_utils::formatIst(*m_sheet.caseSavedAt);
            const QString by = m_sheet.caseSavedBy
                                   ? valueText(m_sheet.caseSavedBy->value(QStringLiteral("name")))
                                   : QString();
            if (!by.isEmpty())
                saved += QStringLiteral("  by ") + by;
        }
        auto *last = new RecoveryReadOnly(QStringLiteral("Last Saved"), saved);
        last->setObjectName(QStringLiteral("lastSaved"));
        cells.append({last, 4});
        cells.append({agreementRow(), 12});
    }
    return cpsGrid(cells);
}

// Lists the deals of the loaded options and passes a choice on to pickDeal(). The id as text is
// the key throughout: for the item's value, for the search words, for the selected deal and for
// the lookup after a change.
QWidget *PhysicalShareCasePaymentScreen::dealPicker()
{
    auto *picker = new SearchableDropdown;
    picker->setObjectName(QStringLiteral("dealPicker"));
    QList<DropdownItem> items;
    for (const QJsonObject &d : std::as_const(m_sheet.deals)) {
        auto text = [&d](const char *key) {
            return valueText(d.value(QLatin1String(key))).trimmed();
        };
        const QStringList rejected = recovery_approval_widgets::recoveryRejectedCodes(d);
        QStringList parts;
        for (const QString &p :
             {text("client_name"), text("deal_code"), text("ar_code"), text("status_label")}) {
            if (!p.isEmpty())
                parts.append(p);
        }
        if (!rejected.isEmpty())
            parts.append(QStringLiteral("Rejected: ") + rejected.join(QStringLiteral(", ")));
        // A rejection outweighs the rest: a deal that was filled and then had a case rejected is
        // tagged "To correct", not "Filled".
        const QString tag = !rejected.isEmpty() ? QStringLiteral("To correct")
                            : d.value(QStringLiteral("case_saved")).toBool(false)
                                ? QStringLiteral("Filled")
                                : QStringLiteral("To fill");
        DropdownItem item;
        item.value = valueText(d.value(QStringLiteral("id")));
        item.text = text("agreement_code") + QStringLiteral(" - ") + text("client_name");
        // Empty parts are left out, so a deal with only a client name and a status label, already
        // filled, shows those two and "Filled", joined by dots.
        item.detail = parts.join(kCpsDot) + kCpsDot + tag;
        items.append(item);
    }
    picker->setItems(items);
    // The field shows the chosen deal on one line; its details stay in the list.
    picker->setDetailInField(false);
    picker->setLabel(QStringLiteral("Agreement Code"));
    picker->setHint(m_sheet.deals.isEmpty() ? QStringLiteral("No deal to fill yet")
                                            : QStringLiteral("Select Agreement Code"));
    recovery_form_widgets::recoverySearchBox(
        QStringLiteral("Search agreement code, AR code, client or company"))
        .apply(picker);
    recovery_form_widgets::recoverySuffix().apply(picker);
    picker->setEmptyTexts(
        {QStringLiteral("No deal matches \u201C%1\u201D"), QStringLiteral("No deals")});
    // The keyword lambda keeps its own list, so it does not depend on m_sheet.deals, which a later
    // load may replace while this picker still exists.
    const QList<QJsonObject> deals = m_sheet.deals;
    // Gives the search more to match than the item shows, such as the client code and the company.
    // A value with no deal behind it yields an empty text.
    picker->setItemKeywords([deals](const QVariant &value) {
        for (const QJsonObject &d : deals) {
            if (valueText(d.value(QStringLiteral("id"))) != value.toString())
                continue;
            QStringList words;
            for (const char *key : {"agreement_code", "deal_code", "ar_code", "client_name",
                                    "client_code", "company"})
                words.append(valueText(d.value(QLatin1String(key))));
            words.append(recovery_approval_widgets::recoveryRejectedCodes(d));
            return words.join(QLatin1Char(' '));
        }
        return QString();
    });
    // Set before changed is connected below, so that drawing the page is not taken for a pick by
    // the user.
    if (m_sheet.deal)
        picker->setValue(valueText(m_sheet.deal->value(QStringLiteral("id"))));
    picker->setEnabled(!m_saving);
    connect(picker, &SearchableDropdown::changed, this, [this](const QVariant &value) {
        for (const QJsonObject &d : std::as_const(m_sheet.deals)) {
            // The chosen id is looked up in the sheet's present list; an id no longer there is
            // ignored.
            if (valueText(d.value(QStringLiteral("id"))) == value.toString()) {
                pickDeal(d);
                return;
            }
        }
    });
    RecoveryFieldOptions options;
    options.required = true;
    auto *field = new RecoveryField(QStringLiteral("Agreement Code"), picker, options);
    field->setValidator(
        [this] { return m_sheet.deal ? QString() : QStringLiteral("Select a deal"); });
    return field;
}

// Needs an open deal, which it reads without a check; dealCells() calls it only when there is one.
QWidget *PhysicalShareCasePaymentScreen::agreementRow()
{
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    const bool hasAgreement = m_sheet.deal->value(QStringLiteral("has_agreement")).toBool(false);
    if (m_fetching) {
        line->addWidget(new Spinner(16, 2, recovery_look::color(recovery_look::brandBlue), row));
    } else {
        auto *fetch = new QPushButton(QStringLiteral("Fetch from agreement"), row);
        fetch->setObjectName(QStringLiteral("fetchFromAgreement"));
        // The same conditions fetchFromAgreement() asks for: without the stored record it would
        // return at once, and without an agreement there is nothing to read.
        fetch->setEnabled(!m_saving && hasAgreement && m_dealLoaded);
        connect(fetch, &QPushButton::clicked, this, [this] { fetchFromAgreement(false); });
        line->addWidget(fetch);
    }
    // A running fetch comes first, then the note left by the last one, and only then the standing
    // hint for a deal with or without an agreement.
    QString note;
    if (m_fetching)
        note =
            QStringLiteral("Looking for the cases and Payment Details in the signed agreement...");
    else if (m_agreementNote)
        note = *m_agreementNote;
    else
        note =
            hasAgreement
                ? QStringLiteral(
                      "Fills the boxes still empty from the signed agreement, every case it lists.")
                : kCpsNoAgreement;
    QLabel *label = recovery_sheet_dialogs::plainLabel(note, row, QStringLiteral("agreementNote"));
    recovery_sheet_page::tint(label, recovery_look::slate);
    // Kept so that fetchFromAgreement() can change the note alone, without drawing the page again.
    m_ui->agreementNote = label;
    line->addWidget(label, 1);
    return row;
}

QWidget *PhysicalShareCasePaymentScreen::caseBriefCells()
{
    QList<RecoveryCell> cells;
    for (int i = 0; i < m_sheet.cases.size(); ++i) {
        const auto &form = m_sheet.cases[i];
        // A single case without a deal code needs no heading. A second case, or a code on the only
        // one, brings it: the heading tells the cases apart and carries the code and its
        // rejection.
        if (m_sheet.cases.size() > 1 || !form->dealCode.value_or(QString()).isEmpty())
            cells.append({caseHeading(i, true), 12});
        cells.append({caseCells(form), 12});
    }
    auto *add = new QPushButton(QStringLiteral("Add another case"));
    add->setObjectName(QStringLiteral("addCase"));
    add->setEnabled(!m_saving);
    recovery_form_widgets::recoveryCompactButton(add);
    // A new case brings new fields, which refresh() cannot make, so the page is drawn again.
    connect(add, &QPushButton::clicked, this, [this] {
        m_sheet.addCase();
        rebuild();
    });
    auto *holder = new QWidget;
    auto *h = new QHBoxLayout(holder);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(add);
    h->addStretch(1);
    cells.append({holder, 12});
    return cpsGrid(cells);
}

// Heads a case both in the brief and in the separate payments; index must be a valid position in
// m_sheet.cases. The payment section passes removable as false, so a case can be removed in one
// place only.
QWidget *PhysicalShareCasePaymentScreen::caseHeading(int index, bool removable)
{
    const std::shared_ptr<CaseForm> form = m_sheet.cases[index];
    auto *row = new QWidget;
    row->setObjectName(cpsIndexed(QStringLiteral("caseHeading"), index));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    const QString code = form->dealCode.value_or(QString());
    // The code is trimmed before it is looked up, so blanks around a stored code do not hide a
    // rejection.
    if (!code.isEmpty() && m_sheet.deal &&
        recovery_approval_widgets::recoveryRejectedCodes(*m_sheet.deal).contains(code.trimmed())) {
        auto *chip =
            new RecoveryStatusChip(QStringLiteral("REJECTED"), QStringLiteral("Rejected"), row);
        chip->setObjectName(QStringLiteral("caseRejectedChip"));
        line->addWidget(chip);
    }
    // Used for the first text and again by the refresher, so the heading follows the company as it
    // is typed. The second case, with no code and " Acme " typed, reads "Case 2" and "Acme" with
    // the dot between; blank parts are left out.
    auto headingText = [form, index] {
        QStringList parts{QStringLiteral("Case %1").arg(index + 1)};
        if (!form->dealCode.value_or(QString()).isEmpty())
            parts.append(*form->dealCode);
        if (!form->currentCompanyName.trimmed().isEmpty())
            parts.append(form->currentCompanyName.trimmed());
        return parts.join(kCpsDot);
    };
    QLabel *title =
        recovery_sheet_dialogs::plainLabel(headingText(), row, QStringLiteral("caseHeadingText"));
    title->setWordWrap(false);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    QPointer<QLabel> guard(title);
    // The refresher may outlive its label, so it looks through a QPointer. The shared form it
    // holds stays valid even when the case is removed from the sheet.
    m_ui->refreshers.append([guard, headingText] {
        if (guard)
            guard->setText(headingText());
    });
    line->addWidget(title);
    auto *rule = new QFrame(row);
    rule->setFrameShape(QFrame::HLine);
    rule->setStyleSheet(
        QStringLiteral("color:%1;").arg(recovery_look::color(recovery_look::quietBorder).name()));
    line->addWidget(rule, 1);
    // Cases already stored stay: with savedCaseCount 2 and three cases on the page, only the
    // third, at index 2, gets the button.
    if (removable && index >= m_sheet.savedCaseCount) {
        auto *remove = new QToolButton(row);
        remove->setObjectName(cpsIndexed(QStringLiteral("removeCase"), index));
        remove->setText(QStringLiteral("\u2715"));
        remove->setToolTip(QStringLiteral("Remove this case"));
        // The last remaining case cannot be removed.
        remove->setEnabled(!m_saving && m_sheet.cases.size() >= 2);
        // The index is fixed when the button is made. It stays right because each removal is
        // followed by a rebuild, which numbers the remaining cases and their buttons anew.
        connect(remove, &QToolButton::clicked, this, [this, index] {
            m_sheet.removeCase(index);
            rebuild();
        });
        line->addWidget(remove);
    }
    return row;
}

// Builds the fields of one case, each bound to the form itself. The form is captured as a shared
// pointer, so a callback of a page about to be replaced still has something to write to.
QWidget *PhysicalShareCasePaymentScreen::caseCells(const std::shared_ptr<CaseForm> &form)
{
    // The position only numbers the object names, so that the same field of two cases can be told
    // apart; the form has to be in m_sheet.cases.
    const int index = int(m_sheet.cases.indexOf(form));
    QList<RecoveryCell> cells;
    CpsRefreshers &refreshers = m_ui->refreshers;
    // For texts that enter no figure: the value is already in the form, and the headings, flags
    // and leave guard only have to catch up.
    auto touched = [this] { refresh(); };
    // For quantity, price and charges: this case is recalculated first, then refresh() shows the
    // results. The other way round, the figures on the page would lag one edit behind.
    auto figures = [this, form] {
        m_sheet.recalculate(form.get());
        refresh();
    };
    auto textArgs = [index](const QString &name) {
        CpsTextArgs args;
        args.objectName = cpsIndexed(name, index);
        return args;
    };

    // A case type that is already stored is shown, not offered for change. Its label is taken from
    // the options; when the value is missing there or its label is empty, the stored value itself
    // is shown.
    if (form->storedCaseType) {
        QString label = *form->storedCaseType;
        for (const QJsonObject &o : std::as_const(m_sheet.caseTypes)) {
            if (valueText(o.value(QStringLiteral("value"))) == label) {
                const QString shown = valueText(o.value(QStringLiteral("label")));
                label = shown.isEmpty() ? label : shown;
                break;
            }
        }
        auto *type = new RecoveryReadOnly(QStringLiteral("Case Type"), label);
        type->setObjectName(cpsIndexed(QStringLiteral("caseType"), index));
        cells.append({type, 8});
    } else {
        cells.append(
            {cpsDropdown(
                 QStringLiteral("Case Type"), cpsIndexed(QStringLiteral("caseType"), index),
                 form->caseType, cpsOptionItems(m_sheet.caseTypes), m_saving,
                 [this, form](const QString &v) {
                     form->caseType = v;
                     refresh();
                 },
                 QStringLiteral("Select Case")),
             8});
    }
    cells.append({cpsDropdown(
                      QStringLiteral("Expenses To Be Borne By"),
                      cpsIndexed(QStringLiteral("expensesBorneBy"), index), form->expensesBorneBy,
                      cpsOptionItems(m_sheet.expensesOptions), m_saving,
                      [this, form](const QString &v) {
                          form->expensesBorneBy = v;
                          refresh();
                      },
                      QStringLiteral("Select")),
                  4});
    cells.append({cpsTextInput(
                      refreshers, QStringLiteral("First Holder Name"),
                      [form]() -> QString & { return form->firstHolder; },
                      textArgs(QStringLiteral("firstHolder")), m_saving, touched),
                  4});
    cells.append({cpsTextInput(
                      refreshers, QStringLiteral("Second Holder Name"),
                      [form]() -> QString & { return form->secondHolder; },
                      textArgs(QStringLiteral("secondHolder")), m_saving, touched),
                  4});
    cells.append({cpsTextInput(
                      refreshers, QStringLiteral("Third Holder Name"),
                      [form]() -> QString & { return form->thirdHolder; },
                      textArgs(QStringLiteral("thirdHolder")), m_saving, touched),
                  4});
    cells.append({cpsTextInput(
                      refreshers, QStringLiteral("Old Company Name"),
                      [form]() -> QString & { return form->oldCompany; },
                      textArgs(QStringLiteral("oldCompany")), m_saving, touched),
                  6});
    cells.append({companyField(form), 6});
    CpsTextArgs address = textArgs(QStringLiteral("registeredAddress"));
    address.required = true;
    cells.append(
        {cpsTextInput(
             refreshers, QStringLiteral("Registered Address With RTA"),
             [form]() -> QString & { return form->registeredAddress; }, address, m_saving, touched),
         8});

    // The RTA picker; a stored registrar that is no longer offered must be chosen again.
    auto *rta = new SearchableDropdown;
    rta->setObjectName(cpsIndexed(QStringLiteral("rtaName"), index));
    QList<DropdownItem> rtaItems;
    for (const QString &name : std::as_const(m_sheet.rtaNames))
        rtaItems.append(DropdownItem{name, name, {}, {}});
    rta->setItems(rtaItems);
    rta->setLabel(QStringLiteral("RTA Name"));
    // A stale registrar is not set as the picker's value but named in the hint, so the user sees
    // what was stored. The name is read there without a check, which relies on rtaOffered()
    // accepting a case that has no registrar.
    const bool staleRta = !m_sheet.rtaOffered(form->rtaName);
    rta->setHint(staleRta ? QString(*form->rtaName + QStringLiteral(" (stored, no longer offered)"))
                          : QStringLiteral("Select RTA"));
    recovery_form_widgets::recoverySearchBox(QStringLiteral("Search RTA")).apply(rta);
    recovery_form_widgets::recoverySuffix().apply(rta);
    if (form->rtaName && !staleRta)
        rta->setValue(*form->rtaName);
    rta->setEnabled(!m_saving);
    // A change without a valid value leaves the registrar held so far; only a real choice replaces
    // it.
    connect(rta, &SearchableDropdown::changed, this, [this, form](const QVariant &v) {
        if (v.isValid())
            form->rtaName = v.toString();
        refresh();
    });
    auto *rtaField = new RecoveryField(QStringLiteral("RTA Name"), rta);
    // Asks the sheet, not the picker: a stale registrar blocks the save until another is chosen,
    // while a case that rtaOffered() accepts passes, even if nothing was picked.
    rtaField->setValidator([this, form] {
        return m_sheet.rtaOffered(form->rtaName)
                   ? QString()
                   : QStringLiteral("The stored RTA is no longer offered -- choose one");
    });
    cells.append({rtaField, 4});

    CpsTextArgs quantity = textArgs(QStringLiteral("quantity"));
    quantity.integer = quantity.required = true;
    cells.append(
        {cpsTextInput(
             refreshers, QStringLiteral("Quantity"),
             [form]() -> QString & { return form->quantity; }, quantity, m_saving, figures),
         4});
    CpsTextArgs price = textArgs(QStringLiteral("price"));
    price.decimal = price.required = true;
    cells.append({cpsTextInput(
                      refreshers, QStringLiteral("Price"),
                      [form]() -> QString & { return form->price; }, price, m_saving, figures),
                  4});
    RecoveryReadOnlyOptions computed;
    // Marks the figures the page works out itself: Case Value and Charges are read from the form
    // at each refresh and cannot be typed.
    computed.required = computed.autoValue = true;
    cells.append({cpsReadOnly(
                      refreshers, QStringLiteral("Case Value"),
                      [form] { return case_money::money(form->caseValue()); }, computed,
                      cpsIndexed(QStringLiteral("caseValue"), index)),
                  4});
    // Percentage and fixed fee are two separate inputs of the same case. Both recalculate it, so
    // the Charges cell after them follows whichever was edited.
    CpsTextArgs pct = textArgs(QStringLiteral("chargesPercent"));
    pct.decimal = pct.percent = true;
    cells.append(
        {cpsTextInput(
             refreshers, QStringLiteral("Charges %"),
             [form]() -> QString & { return form->chargesPercent; }, pct, m_saving, figures),
         4});
    CpsTextArgs fee = textArgs(QStringLiteral("chargesAmount"));
    fee.decimal = true;
    fee.note = QStringLiteral("fixed fee");
    cells.append(
        {cpsTextInput(
             refreshers, QStringLiteral("Charges Amount"),
             [form]() -> QString & { return form->chargesAmount; }, fee, m_saving, figures),
         4});
    cells.append({cpsReadOnly(
                      refreshers, QStringLiteral("Charges"),
                      [form] { return case_money::money(form->charges()); }, computed,
                      cpsIndexed(QStringLiteral("charges"), index)),
                  4});
    return cpsGrid(cells);
}

// A text field with suggestions from the company search. What is typed stays in
// currentCompanyName, while a picked suggestion also gives the form a company record; the green
// mark shows as long as the form holds that record. A name without a record is accepted, only
// without the mark.
QWidget *PhysicalShareCasePaymentScreen::companyField(const std::shared_ptr<CaseForm> &form)
{
    const int index = int(m_sheet.cases.indexOf(form));
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    auto *edit = new QLineEdit(box);
    edit->setObjectName(cpsIndexed(QStringLiteral("company"), index));
    RecoveryInputArgs look;
    look.hint = QStringLiteral("Type the name, NSE symbol, BSE code or ISIN");
    look.icon = QStringLiteral("search");
    recovery_form_widgets::recoveryInput(look).apply(edit);
    edit->setText(form->currentCompanyName);
    edit->setEnabled(!m_saving);
    row->addWidget(edit, 1);
    QLabel *verified = recovery_look::iconLabel(
        QStringLiteral("verified"), recovery_look::color(recovery_look::statusGreen), 18, box);
    verified->setObjectName(QStringLiteral("companyVerified"));
    verified->setToolTip(QStringLiteral("From the company master"));
    verified->setVisible(form->company.has_value());
    row->addWidget(verified);
    column->addLayout(row);

    // Shared by the callbacks below and handed to the running search, so the state lives as long
    // as one of them needs it. Model, completer and failure block belong to the widgets and are
    // reached through guarded pointers.
    auto search = std::make_shared<CpsCompanySearch>();
    search->model = new QStringListModel(edit);
    search->completer = new QCompleter(search->model, edit);
    // Shows the results as they came. With its usual filter the completer would drop a company
    // found by symbol, code or ISIN, because its name does not begin with the typed text.
    search->completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    search->completer->popup()->setMaximumSize(480, 260);
    // Only gives the popup its place and keyboard. The completer is not installed on the line
    // edit, so the edit neither opens it nor takes over a chosen text by itself; the handlers
    // below do that.
    search->completer->setWidget(edit);
    search->failure = new ErrorRetryBlock(ErrorRetryBlock::Style::Compact, QString(), box);
    search->failure->setObjectName(cpsIndexed(QStringLiteral("companySearchFailure"), index));
    search->failure->hide();
    column->addWidget(search->failure);
    // The text is read when Retry is pressed, so the search that failed last is the one repeated.
    connect(search->failure, &ErrorRetryBlock::retryRequested, this,
            [search] { cpsSearchCompanies(search, search->query); });
    QPointer<QLabel> mark(verified);
    QPointer<QLineEdit> field(edit);
    connect(search->completer, qOverload<const QModelIndex &>(&QCompleter::activated), this,
            [this, form, search, field](const QModelIndex &i) {
                // The row is used as a position in results, which works because the popup is
                // unfiltered and requires model and results to keep the same order. The check
                // covers a list that became shorter meanwhile.
                if (i.row() < 0 || i.row() >= search->results.size())
                    return;
                form->pick(search->results.at(i.row()));
                ++search->serial; // an older search no longer shows
                // setText() does not emit textEdited, so writing the picked name does not start
                // another search.
                if (field)
                    field->setText(form->currentCompanyName);
                refresh();
            });
    // Runs for typing only, not for text set by code.
    connect(edit, &QLineEdit::textEdited, this, [this, form, search](const QString &t) {
        form->currentCompanyName = t;
        const QString name = t.trimmed();
        // The record belongs to its exact name. After picking "Acme Ltd", deleting the last letter
        // drops the record and the mark; a blank at the end does not, because the text is trimmed
        // first.
        if (form->company && name != CaseForm::nameOf(form->company))
            form->company.reset();
        refresh();
        // No search for fewer than two characters or for a name that was already picked. Raising
        // the serial makes the answer of a search still running count as old, so its list does not
        // open over this text.
        if (name.size() < 2 || name == form->pickedName.value_or(QString()) ||
            (form->company && CaseForm::nameOf(form->company) == name)) {
            ++search->serial;
            if (search->failure)
                search->failure->hide(); // no search stands for this text
            return;
        }
        cpsSearchCompanies(search, name);
    });
    m_ui->refreshers.append([mark, form] {
        if (mark)
            mark->setVisible(form->company.has_value());
    });
    // Kept by the screen, so a quote already shown survives a rebuild: the first build of a case
    // makes the memo and later ones find it. The key is the form's uid, not its position, which
    // shifts when a case before it is removed.
    std::shared_ptr<RecoveryLivePriceMemo> &memo = m_priceMemos[form->uid];
    if (!memo)
        memo = std::make_shared<RecoveryLivePriceMemo>();
    auto *price = new RecoveryLivePrice(
        edit,
        [this, form](const QString &quoted) {
            // A quote taken over replaces the typed price and goes the same way as an edit of it:
            // store, recalculate the case, refresh.
            form->price = quoted;
            m_sheet.recalculate(form.get());
            refresh();
        },
        !m_saving, memo, box);
    price->setObjectName(cpsIndexed(QStringLiteral("livePrice"), index));
    column->addWidget(price);
    RecoveryFieldOptions options;
    options.required = true;
    auto *labelled = new RecoveryField(QStringLiteral("Current Company Name"), box, options);
    // Asks for a name only, so a company typed by hand can be saved without being picked from the
    // list.
    labelled->setValidator([form] {
        return form->currentCompanyName.trimmed().isEmpty()
                   ? QStringLiteral("Type or pick the company")
                   : QString();
    });
    return labelled;
}

// Serves the deal's combined payment and each case alike; the callers decide where the rate is
// kept and what is recalculated. current() is asked once, at the build, so a rate changed from
// elsewhere shows after the next rebuild.
QWidget *PhysicalShareCasePaymentScreen::gstDropdown(const QString &objectName,
                                                     std::function<QString()> current,
                                                     std::function<void(const QString &)> onPick)
{
    QList<QPair<QString, QString>> items;
    for (const QString &rate : std::as_const(m_sheet.gstRates))
        items.append({rate, rate});
    return cpsDropdown(
        QStringLiteral("GST %"), objectName, current(), items, m_saving,
        [onPick](const QString &v) {
            // An empty choice is ignored: a rate can be replaced but not cleared.
            if (!v.isEmpty())
                onPick(v);
        },
        {}, true);
}

// Without a form it shows the other payments of the whole deal, with one those of that case. Names
// and validity are worked out here, at the build.
QWidget *PhysicalShareCasePaymentScreen::otherPaymentInput(const std::shared_ptr<CaseForm> &form)
{
    const QStringList held = form ? form->otherPayments : m_sheet.otherPayments;
    QStringList shown;
    // Walks the offered names rather than the held ones, so the text follows the order of the
    // options. With A, B and C offered and C, A and X held, it reads "A, C, X (stored, no longer
    // offered)".
    for (const QString &name : std::as_const(m_sheet.otherPaymentOptions)) {
        if (held.contains(name))
            shown.append(name);
    }
    const QStringList stale = m_sheet.notOffered(held);
    for (const QString &name : stale)
        shown.append(name + QStringLiteral(" (stored, no longer offered)"));
    RecoveryTapFieldOptions options;
    options.placeholder = shown.isEmpty();
    options.icon = QStringLiteral("arrow_drop_down");
    // Without a tap handler the field still shows its values but opens nothing while a save runs.
    if (!m_saving)
        options.onTap = [this, form] { pickOtherPayments(form); };
    auto *field = new RecoveryTapField(QStringLiteral("Other Payment"),
                                       shown.isEmpty() ? QStringLiteral("None selected")
                                                       : shown.join(QStringLiteral(", ")),
                                       options);
    field->setObjectName(
        form ? cpsIndexed(QStringLiteral("otherPayments"), int(m_sheet.cases.indexOf(form)))
             : QStringLiteral("otherPayments"));
    // Judges by the stale names found at the build. A new choice therefore passes only after the
    // field was built again.
    field->setValidator([stale] {
        return stale.isEmpty() ? QString()
                               : QString(stale.join(QStringLiteral(", ")) +
                                         QStringLiteral(" is no longer offered -- choose again"));
    });
    return field;
}

// Takes one of two forms: a plain read-only field when the client has no associate, otherwise a
// field that opens the dialog for the percentage.
QWidget *PhysicalShareCasePaymentScreen::baCommissionInput()
{
    if (!m_sheet.dealHasAssociate()) {
        RecoveryReadOnlyOptions options;
        options.hint = QStringLiteral("No associate on this client");
        auto *field = new RecoveryReadOnly(QStringLiteral("BA Commission"), QString(), options);
        field->setObjectName(QStringLiteral("baCommission"));
        return field;
    }
    // What counts is whether a percentage is set, not its size: a stored 0 is shown as a value and
    // not as the prompt to set one.
    const auto pct = m_sheet.baPctValue();
    RecoveryTapFieldOptions options;
    options.placeholder = !pct;
    options.icon = QStringLiteral("edit");
    if (!m_saving)
        options.onTap = [this] { editBaCommission(); };
    auto *field = new RecoveryTapField(
        QStringLiteral("BA Commission"),
        pct ? QString(case_money::percentText(*pct) + QStringLiteral("% of Charges"))
            : QStringLiteral("Set BA Commission %"),
        options);
    field->setObjectName(QStringLiteral("baCommission"));
    return field;
}

// Shows the amount in one of three ways: a fixed 0 without an associate, read-only when a
// commission percentage is set, and typed by hand otherwise. The last two use the same
// m_sheet.dueToBa. The choice is made at the build, so setting the percentage needs a rebuild
// before the field changes its kind.
QWidget *PhysicalShareCasePaymentScreen::dueToBaInput()
{
    if (!m_sheet.dealHasAssociate()) {
        auto *field = new RecoveryReadOnly(QStringLiteral("Due To Associate"), QStringLiteral("0"));
        field->setObjectName(QStringLiteral("dueToBa"));
        return field;
    }
    if (m_sheet.baPctValue()) {
        RecoveryReadOnlyOptions options;
        options.autoValue = true;
        return cpsReadOnly(
            m_ui->refreshers, QStringLiteral("Due To Associate"),
            [this] { return m_sheet.dueToBa; }, options, QStringLiteral("dueToBa"));
    }
    CpsTextArgs args;
    args.objectName = QStringLiteral("dueToBa");
    args.decimal = true;
    return cpsTextInput(
        m_ui->refreshers, QStringLiteral("Due To Associate"),
        [this]() -> QString & { return m_sheet.dueToBa; }, args, m_saving, [this] { refresh(); });
}

// Builds the payment section for one of two modes: a block for each case with the deal's total
// after them, or a single set of fields for the whole deal. The warnings at the end serve both.
QWidget *PhysicalShareCasePaymentScreen::paymentCells()
{
    QList<RecoveryCell> cells;
    CpsRefreshers &refreshers = m_ui->refreshers;
    const int count = int(m_sheet.cases.size());
    // Finds the instalment's share by its key and words it as a note. An instalment the schedule
    // does not name gets no note, which lets the caller put another in its place.
    auto shareNote = [](const CaseShareSchedule &shares,
                        const QString &key) -> std::optional<QString> {
        for (const auto &share : shares) {
            if (share.first == key)
                return case_money::percentText(share.second) + QStringLiteral("% of Total Payment");
        }
        return std::nullopt;
    };
    // With a single case there is nothing to choose between, so the toggle is left out.
    if (count > 1) {
        auto *toggle = new RecoveryToggle(
            m_sheet.paymentMode,
            {{QStringLiteral("COMBINED"), QStringLiteral("One payment for all cases")},
             {QStringLiteral("PER_CASE"), QStringLiteral("Separate payment per case")}},
            m_saving ? RecoveryToggle::ChangeHandler()
                     : RecoveryToggle::ChangeHandler([this](const QVariant &v) {
                           // The two modes have different fields, so the page is built anew;
                           // refresh() would leave those of the old mode standing.
                           m_sheet.setPaymentMode(v.toString());
                           rebuild();
                       }));
        toggle->setObjectName(QStringLiteral("paymentMode"));
        auto *holder = new QWidget;
        auto *h = new QHBoxLayout(holder);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(toggle);
        h->addStretch(1);
        cells.append({new RecoveryField(QStringLiteral("How The Client Pays"), holder), 12});
    }
    RecoveryReadOnlyOptions computed;
    computed.required = computed.autoValue = true;
    // In this mode the total is the sum the sheet reports and is read-only; the amounts are typed
    // in the blocks of the cases.
    if (m_sheet.perCaseMode()) {
        for (int i = 0; i < count; ++i) {
            cells.append({caseHeading(i, false), 12});
            cells.append({casePaymentCells(m_sheet.cases[i]), 12});
        }
        auto *rule = new QFrame;
        rule->setFrameShape(QFrame::HLine);
        cells.append({rule, 12});
        RecoveryReadOnlyOptions total;
        total.autoValue = true;
        cells.append({cpsReadOnly(
                          refreshers, QStringLiteral("Total Payment (all cases)"),
                          [this] { return case_money::money(m_sheet.grandTotal()); }, total,
                          QStringLiteral("grandTotal")),
                      4});
        // Commission and amount due exist once per deal, even when the cases are paid separately,
        // so they stand after the cases and not in each block.
        cells.append({baCommissionInput(), 4});
        cells.append({dueToBaInput(), 4});
    } else {
        // Both layouts fill a row of 12: with several cases Charges, GST, GST Amount and Total
        // Payment take 3 each; with one case Charges is left out, as the case already shows it,
        // and Total Payment takes 6, giving 3 + 3 + 6.
        if (count > 1)
            cells.append({cpsReadOnly(
                              refreshers, QStringLiteral("Charges (all cases)"),
                              [this] { return case_money::money(m_sheet.charges()); }, computed,
                              QStringLiteral("dealCharges")),
                          3});
        cells.append({gstDropdown(
                          QStringLiteral("dealGst"), [this] { return m_sheet.gst; },
                          [this](const QString &rate) {
                              // The deal's rate concerns all its cases, so the sheet is
                              // recalculated without naming a case, and before refresh() shows the
                              // amounts.
                              m_sheet.gst = rate;
                              m_sheet.recalculate();
                              refresh();
                          }),
                      3});
        cells.append({cpsReadOnly(
                          refreshers, QStringLiteral("GST Amount"),
                          [this] { return case_money::money(m_sheet.gstAmount()); }, computed,
                          QStringLiteral("dealGstAmount")),
                      3});
        CpsTextArgs total;
        total.objectName = QStringLiteral("totalPayment");
        total.decimal = total.required = true;
        total.note = QStringLiteral("as on contract date");
        cells.append({cpsTextInput(
                          refreshers, QStringLiteral("Total Payment"),
                          [this]() -> QString & { return m_sheet.totalPayment; }, total, m_saving,
                          [this] {
                              // Runs on each edit of the total and before refresh(), so
                              // instalments changed by it are drawn together with the new total.
                              m_sheet.spreadDeal();
                              refresh();
                          }),
                      count > 1 ? 3 : 6});
        const QList<std::pair<QString, int>> instalments{
            {QStringLiteral("agreement_amount"), 4},
            {QStringLiteral("kyc_amount"), 4},
            {QStringLiteral("el_loc_amount"), 4},
            {QStringLiteral("iepf_approval_amount"), 3}};
        // Captures by reference because it is used only inside this call. The callbacks it creates
        // live on with the page and hold their own copy of the key.
        auto instalment = [&](const QString &key, int width) {
            CpsTextArgs args;
            args.objectName = key;
            args.decimal = true;
            // The share from the agreement comes first; the fixed text about the contract is used
            // for the first instalment only when the schedule gives none.
            args.note = shareNote(m_sheet.dealShares, key);
            if (!args.note && key == QLatin1String("agreement_amount"))
                args.note = QStringLiteral("as per signed contract");
            // The amount is looked up by its key at each use instead of keeping a reference, which
            // could go stale when the sheet's amounts are replaced.
            cells.append({cpsTextInput(
                              refreshers, caseInstalmentLabel(key),
                              [this, key]() -> QString & { return m_sheet.payments[key]; }, args,
                              m_saving, [this] { refresh(); }),
                          width});
        };
        for (const auto &[key, width] : instalments)
            instalment(key, width);
        cells.append({otherPaymentInput(nullptr), 3});
        // Added apart from the list above, so that Other Payment stands between the instalments
        // and the final one.
        instalment(QStringLiteral("final_payment"), 3);
        cells.append({baCommissionInput(), 3});
        cells.append({dueToBaInput(), 3});
    }
    QLabel *warnings =
        recovery_sheet_dialogs::plainLabel(QString(), nullptr, QStringLiteral("paymentWarnings"));
    recovery_sheet_page::tint(warnings, recovery_look::warningAmber);
    QPointer<QLabel> guard(warnings);
    // The label is made empty and gets its lines from refresh(): two warnings give two lines, and
    // with none the label is hidden, so it takes no room on the page.
    refreshers.append([this, guard] {
        if (!guard)
            return;
        const QStringList lines = m_sheet.warnings();
        guard->setText(lines.join(QLatin1Char('\n')));
        guard->setVisible(!lines.isEmpty());
    });
    cells.append({warnings, 12});
    return cpsGrid(cells);
}

// The payment fields of one case, for the mode in which cases are paid separately. It mirrors the
// combined fields, but reads and writes the form instead of the sheet's deal-wide values.
QWidget *PhysicalShareCasePaymentScreen::casePaymentCells(const std::shared_ptr<CaseForm> &form)
{
    const int index = int(m_sheet.cases.indexOf(form));
    QList<RecoveryCell> cells;
    CpsRefreshers &refreshers = m_ui->refreshers;
    // Taken once, at the build. Shares that arrive later, through loadSchedule(), reach the notes
    // because that method rebuilds the page.
    const CaseShareSchedule shares = m_sheet.sharesFor(*form);
    RecoveryReadOnlyOptions computed;
    computed.autoValue = true;
    cells.append({cpsReadOnly(
                      refreshers, QStringLiteral("Charges"),
                      [form] { return case_money::money(form->charges()); }, computed,
                      cpsIndexed(QStringLiteral("caseCharges"), index)),
                  3});
    cells.append(
        {gstDropdown(
             cpsIndexed(QStringLiteral("caseGst"), index), [form] { return form->gstPercent; },
             [this, form](const QString &rate) {
                 // Only this case is recalculated, since its rate has no part in the others; the
                 // total of all cases is read anew in refresh().
                 form->gstPercent = rate;
                 m_sheet.recalculate(form.get());
                 refresh();
             }),
         3});
    cells.append({cpsReadOnly(
                      refreshers, QStringLiteral("GST Amount"),
                      [form] { return case_money::money(form->gstAmount()); }, computed,
                      cpsIndexed(QStringLiteral("caseGstAmount"), index)),
                  3});
    CpsTextArgs total;
    total.objectName = cpsIndexed(QStringLiteral("caseTotal"), index);
    total.decimal = total.required = true;
    cells.append({cpsTextInput(
                      refreshers, QStringLiteral("Total Payment"),
                      [form]() -> QString & { return form->totalPayment; }, total, m_saving,
                      [this, form] {
                          // As with the deal's total, the case's own instalments are worked out
                          // before they are drawn.
                          m_sheet.spreadCase(*form);
                          refresh();
                      }),
                  3});
    // The object names carry the case's number, because the same keys come back in each block. An
    // instalment the case's schedule does not name stays without a note.
    auto instalment = [&](const QString &key, int width) {
        CpsTextArgs args;
        args.objectName = cpsIndexed(key, index);
        args.decimal = true;
        for (const auto &share : shares) {
            if (share.first == key)
                args.note =
                    case_money::percentText(share.second) + QStringLiteral("% of Total Payment");
        }
        cells.append({cpsTextInput(
                          refreshers, caseInstalmentLabel(key),
                          [form, key]() -> QString & { return form->payments[key]; }, args,
                          m_saving, [this] { refresh(); }),
                      width});
    };
    // Four fields of 3 fill one row; Other Payment and the final payment share the next with 6
    // each.
    for (const QString &key :
         {QStringLiteral("agreement_amount"), QStringLiteral("kyc_amount"),
          QStringLiteral("el_loc_amount"), QStringLiteral("iepf_approval_amount")})
        instalment(key, 3);
    cells.append({otherPaymentInput(form), 6});
    instalment(QStringLiteral("final_payment"), 6);
    return cpsGrid(cells);
}
