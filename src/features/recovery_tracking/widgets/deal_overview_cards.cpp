#include "features/recovery_tracking/widgets/deal_overview_cards.h"
#include "core/json.h"

#include "core/widgets/loaded_state.h"
#include "features/recovery_tracking/models/deal_overview.h"
#include "features/recovery_tracking/models/deal_overview_models.h"
#include "features/recovery_tracking/models/status_update_values.h"
#include "features/sheet_kit/recovery_look.h"
#include "features/sheet_kit/widgets/pelliton_page.h"
#include "features/sheet_kit/widgets/pelliton_widgets.h"
#include "features/sheet_kit/widgets/recovery_field.h"
#include "features/sheet_kit/widgets/recovery_grid.h"
#include "features/sheet_kit/widgets/recovery_progress_line.h"
#include "features/sheet_kit/widgets/recovery_table_box.h"
#include "features/sheet_kit/widgets/recovery_table_widgets.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QLabel>
#include <QPalette>
#include <QTableView>
#include <QVBoxLayout>

using namespace status_update_values;

namespace {

QWidget *overviewColumn(QWidget *parent, const char *objectName)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QLatin1String(objectName));
    auto *layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    return w;
}

QLabel *overviewNote(const QString &text, bool red, const char *objectName, QWidget *parent)
{
    QLabel *label = pelliton_widgets::pellitonMessage(
        text, red ? recovery_look::color(recovery_look::errorRed) : QColor(), parent);
    label->setObjectName(QLatin1String(objectName));
    label->setWordWrap(true);
    return label;
}

QLabel *overviewHeading(const QString &text, QWidget *parent)
{
    QLabel *label = recovery_look::label(text, "subheading", parent);
    label->setObjectName(QStringLiteral("overviewHeading"));
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

// A read-only table whose link cells (FileRole) are file links and whose "Status" cells of
// the history read "Current" in green or "Previous" in red.
QWidget *overviewTable(DealOverviewRowsModel *model, const DealOverviewState &state,
                       const char *objectName, QWidget *parent)
{
    RecoveryTableBox *box = pelliton_widgets::pellitonTable(model, {}, parent);
    box->setObjectName(QLatin1String(objectName));
    model->setParent(box);
    auto *view = qobject_cast<QTableView *>(box->table());
    if (!view)
        return box;
    const auto open = state.openFile;
    for (int r = 0; r < model->rowCount(); ++r) {
        for (int c = 0; c < model->columnCount(); ++c) {
            const QModelIndex index = model->index(r, c);
            const QVariant file = index.data(deal_overview_roles::FileRole);
            const QVariant current = index.data(deal_overview_roles::CurrentRole);
            QWidget *cell = nullptr;
            if (file.isValid()) {
                const QJsonObject stored = file.value<QJsonObject>();
                cell = pelliton_widgets::pellitonFileLink(index.data().toString(), [open, stored] {
                    if (open)
                        open(stored);
                });
                cell->setObjectName(QStringLiteral("overviewFileLink"));
            } else if (current.isValid()) {
                auto *label = new QLabel(index.data().toString());
                label->setObjectName(QStringLiteral("historyStatus"));
                QFont f = label->font();
                f.setBold(true);
                label->setFont(f);
                QPalette p = label->palette();
                p.setColor(QPalette::WindowText,
                           recovery_look::color(current.toBool() ? recovery_look::statusGreen
                                                                 : recovery_look::statusRed));
                label->setPalette(p);
                cell = label;
            }
            if (cell)
                view->setIndexWidget(view->model()->index(r, c), cell);
        }
    }
    view->resizeColumnsToContents();
    return box;
}

QWidget *readOnlyCell(const QString &label, const QString &value)
{
    auto *field = new RecoveryReadOnly(label, value);
    field->setObjectName(QStringLiteral("signUpValue"));
    return field;
}

QList<RecoveryCell> holdingCells(const QJsonObject &c)
{
    return {
        {readOnlyCell(QStringLiteral("Case Type"),
                      text(c.value(QStringLiteral("case_type_label")))),
         3},
        {readOnlyCell(QStringLiteral("First Holder Name"),
                      text(c.value(QStringLiteral("first_holder_name")))),
         3},
        {readOnlyCell(QStringLiteral("Old Company Name"),
                      text(c.value(QStringLiteral("old_company_name")))),
         3},
        {readOnlyCell(QStringLiteral("Current Company Name"),
                      text(c.value(QStringLiteral("current_company_name")))),
         3},
        {readOnlyCell(QStringLiteral("Quantity"), text(c.value(QStringLiteral("quantity")))), 3},
        {readOnlyCell(QStringLiteral("Price"),
                      recovery_table_widgets::recoveryMoney(c.value(QStringLiteral("price")))),
         3}};
}

QList<RecoveryCell> staffCells(const QJsonObject &record, QWidget *acquiredBy)
{
    QList<RecoveryCell> cells{
        {readOnlyCell(QStringLiteral("BA Name"), text(record.value(QStringLiteral("ba_name")))),
         3}};
    if (acquiredBy)
        cells.append({acquiredBy, 3});
    cells.append(
        {readOnlyCell(QStringLiteral("RM Name"), staffName(record.value(QStringLiteral("rm")))),
         3});
    cells.append({readOnlyCell(QStringLiteral("Service Manager"),
                               staffName(record.value(QStringLiteral("service_manager")))),
                  3});
    cells.append({readOnlyCell(QStringLiteral("Account Manager"),
                               staffName(record.value(QStringLiteral("account_manager")))),
                  6});
    cells.append({readOnlyCell(QStringLiteral("Operation Executive"),
                               staffName(record.value(QStringLiteral("operation_executive")))),
                  6});
    return cells;
}

QWidget *slotCell(const QJsonObject &slot, const DealOverviewState &state)
{
    auto *cell = overviewColumn(nullptr, "documentSlot");
    cell->layout()->setSpacing(4);
    const auto open = state.openFile;
    for (const deal_overview::SlotLine &line : deal_overview::slotLines(slot)) {
        std::function<void()> tap;
        if (line.file) {
            const QJsonObject file = *line.file;
            tap = [open, file] {
                if (open)
                    open(file);
            };
        }
        cell->layout()->addWidget(new RecoveryInfo(line.label, line.value, tap, line.placeholder));
    }
    return cell;
}

QWidget *documentList(const QJsonObject &summary, const DealOverviewState &state, QWidget *parent)
{
    auto *column = overviewColumn(parent, "documentList");
    auto *layout = static_cast<QVBoxLayout *>(column->layout());
    QLabel *updated = recovery_look::label(deal_overview::lastUpdatedLine(summary), "note", column);
    updated->setObjectName(QStringLiteral("documentsUpdated"));
    layout->addWidget(updated);
    auto *people = new DealOverviewPeopleModel(summary);
    if (people->rowCount() == 0) {
        delete people;
        layout->addWidget(overviewNote(QStringLiteral("No holder or claimant is on file."), false,
                                       "noPeopleNote", column));
    } else {
        layout->addWidget(overviewTable(people, state, "peopleTable", column));
    }
    const QStringList caseTypes = strings(summary.value(QStringLiteral("case_types")));
    for (const deal_overview::SlotSection &section :
         deal_overview::sections(json::objects(summary.value(QStringLiteral("documents"))))) {
        layout->addWidget(overviewHeading(section.name.toUpper(), column));
        auto *grid = new RecoveryGrid({}, column);
        grid->setObjectName(QStringLiteral("documentSection"));
        if (section.name == QStringLiteral("Case Documents") &&
            !caseTypes.join(QStringLiteral(", ")).isEmpty()) {
            auto *info =
                new RecoveryInfo(QStringLiteral("Case Type"), caseTypes.join(QStringLiteral(", ")));
            info->setObjectName(QStringLiteral("caseTypeLine"));
            grid->addCell({info, 12});
        }
        for (const QJsonObject &slot : section.items)
            grid->addCell({slotCell(slot, state), 4});
        layout->addWidget(grid);
    }
    return column;
}

PellitonCard *overviewCard(const QString &title, QWidget *body, const char *objectName,
                           QWidget *parent)
{
    auto *card = new PellitonCard(title, body, parent);
    card->setObjectName(QLatin1String(objectName));
    return card;
}

} // namespace

namespace deal_overview_cards {

QWidget *pending(const DealOverviewState &state, QWidget *parent)
{
    if (state.contentShown())
        return nullptr;
    auto *view = new LoadedStateView(new QWidget, parent);
    view->setObjectName(QStringLiteral("overviewState"));
    auto *line = new RecoveryProgressLine;
    line->setObjectName(QStringLiteral("overviewLoading"));
    line->setFixedHeight(2);
    view->setLoadingWidget(line);
    view->setFailureIcon(QStringLiteral("cloud_off"));
    const auto retry = state.retry;
    QObject::connect(view, &LoadedStateView::retryRequested, view, [retry] {
        if (retry)
            retry();
    });
    const int load = view->begin();
    if (state.error)
        view->fail(load, *state.error);
    return view;
}

QWidget *signUpCard(const DealOverviewState &state, DealOverviewFormCells cells, QWidget *parent)
{
    auto *body = overviewColumn(nullptr, "signUpBody");
    auto *layout = static_cast<QVBoxLayout *>(body->layout());
    if (state.deal && state.contentShown()) {
        const QJsonObject &record = *state.record;
        const QList<QJsonObject> caseList = deal_overview::cases(record);
        QList<RecoveryCell> top{{cells.dealCode, 3}};
        if (cells.folioNo)
            top.append({cells.folioNo, 3});
        if (caseList.size() <= 1) {
            if (!caseList.isEmpty())
                top.append(holdingCells(caseList.first()));
            top.append(staffCells(record, cells.acquiredBy));
            auto *grid = new RecoveryGrid(top, body);
            grid->setObjectName(QStringLiteral("signUpGrid"));
            layout->addWidget(grid);
        } else {
            auto *grid = new RecoveryGrid(top, body);
            grid->setObjectName(QStringLiteral("signUpGrid"));
            layout->addWidget(grid);
            for (qsizetype i = 0; i < caseList.size(); ++i) {
                layout->addWidget(
                    overviewHeading(deal_overview::caseHeading(int(i) + 1, caseList.at(i)), body));
                auto *caseGrid = new RecoveryGrid(holdingCells(caseList.at(i)), body);
                caseGrid->setObjectName(QStringLiteral("caseGrid"));
                layout->addWidget(caseGrid);
            }
            auto *staff = new RecoveryGrid(staffCells(record, cells.acquiredBy), body);
            staff->setObjectName(QStringLiteral("staffGrid"));
            layout->addWidget(staff);
        }
        if (cells.viewMore)
            layout->addWidget(cells.viewMore, 0, Qt::AlignLeft);
        return overviewCard(QStringLiteral("Update SignUp Status"), body, "signUpCard", parent);
    }
    delete cells.folioNo;
    delete cells.acquiredBy;
    delete cells.viewMore;
    auto *grid = new RecoveryGrid({{cells.dealCode, 3}}, body);
    grid->setObjectName(QStringLiteral("signUpGrid"));
    layout->addWidget(grid);
    if (state.deal) {
        if (QWidget *wait = pending(state, body))
            layout->addWidget(wait);
    }
    return overviewCard(QStringLiteral("Update SignUp Status"), body, "signUpCard", parent);
}

QWidget *documentsCard(const DealOverviewState &state, QWidget *parent)
{
    auto *body = overviewColumn(nullptr, "documentsBody");
    if (QWidget *wait = pending(state, body)) {
        body->layout()->addWidget(wait);
    } else {
        const QList<QJsonObject> groups = deal_overview::caseGroups(*state.record);
        if (groups.isEmpty())
            body->layout()->addWidget(
                overviewNote(QStringLiteral("Document not attached against this deal code"), true,
                             "noDocumentsNote", body));
        for (const QJsonObject &group : groups) {
            if (groups.size() > 1)
                body->layout()->addWidget(overviewHeading(
                    text(group.value(QStringLiteral("deal_code"))).toUpper(), body));
            const auto summary = json::optObject(group.value(QStringLiteral("documents")));
            if (!summary)
                body->layout()->addWidget(
                    overviewNote(QStringLiteral("Document not attached against this deal code"),
                                 true, "noDocumentsNote", body));
            else
                body->layout()->addWidget(documentList(*summary, state, body));
        }
    }
    return overviewCard(QStringLiteral("Document Attachment Holder Details"), body, "documentsCard",
                        parent);
}

QWidget *couriersCard(const DealOverviewState &state, QWidget *parent)
{
    auto *body = overviewColumn(nullptr, "couriersBody");
    if (QWidget *wait = pending(state, body)) {
        body->layout()->addWidget(wait);
    } else {
        const QList<QJsonObject> rows = deal_overview::couriers(*state.record);
        if (rows.isEmpty())
            body->layout()->addWidget(
                overviewNote(QStringLiteral("No courier entered against this deal code yet."),
                             false, "noCouriersNote", body));
        else
            body->layout()->addWidget(
                overviewTable(new DealOverviewCourierModel(rows), state, "courierTable", body));
    }
    return overviewCard(QStringLiteral("Courier Details"), body, "couriersCard", parent);
}

QWidget *historyCard(const DealOverviewState &state, QWidget *parent)
{
    auto *body = overviewColumn(nullptr, "historyBody");
    if (QWidget *wait = pending(state, body)) {
        body->layout()->addWidget(wait);
    } else {
        const QList<QJsonObject> rows = deal_overview::updates(state.record);
        if (rows.isEmpty()) {
            body->layout()->addWidget(overviewNote(
                QStringLiteral("No status has been filled against this deal code yet."), false,
                "noHistoryNote", body));
        } else {
            auto *model = new DealOverviewHistoryModel(
                rows, state.deal ? dealName(*state.deal) : QString(), state.correctingId);
            body->layout()->addWidget(overviewTable(model, state, "historyTable", body));
        }
    }
    return overviewCard(QStringLiteral("Old Filled Details"), body, "historyCard", parent);
}

} // namespace deal_overview_cards
