#include "features/performance/screens/employee_kra_editor_screen.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/screen_openers.h"
#include "core/send/send_guard.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/control_look.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/perf_save_bar.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "features/performance/screens/kra_sheet.h"
#include "features/performance/screens/perf_page.h"
#include "features/performance/widgets/perf_controls.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using perf_page::text;

QString scorecardPlural(qsizetype n)
{
    return n == 1 ? QString() : QStringLiteral("s");
}

QLabel *scorecardLine(const QString &t, QRgb color, qreal size, int weight)
{
    return performance_common::perfLabel(t, QColor::fromRgba(color), size, weight);
}

// The picked template's id and name, or none for Cancel.
struct PickedTemplate
{
    qint64 id = 0;
    QString name;
};

} // namespace

EmployeeKraEditorScreen::EmployeeKraEditorScreen(qint64 employeeId, QString fullName,
                                                 qint64 cycleId, QString cycleName,
                                                 QWidget *parent)
    : QWidget(parent), m_employee(employeeId), m_fullName(std::move(fullName)), m_cycle(cycleId),
      m_cycleName(std::move(cycleName))
{
    setObjectName(QStringLiteral("employeeKraEditorScreen"));
    m_send = perf_page::sendGuard(this, nullptr, QStringLiteral("the KRAs"), QStringLiteral("saved"));
    m_live = new LiveState(this, this);
    m_sheet = new KraSheet(KraSheet::Form::Employee, this, [this] { changed(); });
    m_sheet->setPerson(m_fullName, m_cycleName);
    m_leave = new LeaveGuard(this);
    m_leave->setQuestionTitle(QStringLiteral("Leave without saving?"), QStringLiteral("Leave"));

    auto *holder = new QWidget;
    m_holder = new QVBoxLayout(holder);
    m_holder->setContentsMargins(0, 0, 0, 0);
    m_state = new LoadedStateView(holder);
    m_state->setLoadingText(QStringLiteral("Loading the scorecard…"));
    QPointer<EmployeeKraEditorScreen> self(this);
    connect(m_state, &LoadedStateView::retryRequested, this, [self] {
        if (self)
            detach(self->load());
    });

    auto *remove = new HeaderIconButton(QStringLiteral("delete"), Qt::white);
    remove->setObjectName(QStringLiteral("removeKras"));
    remove->setToolTip(QStringLiteral("Remove these KRAs"));
    connect(remove, &QAbstractButton::clicked, this, [self] {
        if (self)
            detach(self->unassign());
    });
    m_bar = new PerfSaveBar({}, QStringLiteral("Assign scorecard"));

    WorkforceScaffold::Options o;
    o.title = m_fullName;
    o.subtitle = m_cycleName + QStringLiteral(" · draft");
    o.body = m_state;
    o.actions = {remove};
    o.floatingAction = m_sheet->addKraButton();
    o.bottomBar = m_bar;
    m_page = new WorkforceScaffold(o, this);
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(0, 0, 0, 0);
    m_root->addWidget(m_page);
    render();
    // The first drawing is the initial state; the load starts after it, while still shown.
    QTimer::singleShot(0, this, [self] {
        if (self && self->m_live->isLive())
            detach(self->load());
    });
}

bool EmployeeKraEditorScreen::isChanged() const
{
    return m_leave->isDirty();
}

void EmployeeKraEditorScreen::changed()
{
    m_leave->markDirty();
    render();
}

QString EmployeeKraEditorScreen::leaveText() const
{
    if (m_source == u"template")
        return QStringLiteral("This draft came from a template and has not been written to %1 yet.")
            .arg(m_fullName);
    return QStringLiteral("Nothing on this screen has been saved yet.");
}

QString EmployeeKraEditorScreen::blocker() const
{
    if (m_sheet->kras().isEmpty())
        return QStringLiteral("Add at least one KRA.");
    const QString weight = m_sheet->weightReason();
    if (!weight.isEmpty())
        return weight;
    return m_sheet->kpiReason();
}

QJsonObject EmployeeKraEditorScreen::body() const
{
    return {{"employee", m_employee}, {"cycle", m_cycle}, {"kras", m_sheet->kras()}};
}

QCoro::Task<> EmployeeKraEditorScreen::load(std::optional<qint64> templateId)
{
    QPointer<EmployeeKraEditorScreen> self(this);
    m_loading = true;
    const int load = m_state->begin();
    render();
    std::optional<QString> failure;
    QJsonObject answer;
    try {
        auto t = HrmsService::fetchKraAssignment(m_employee, m_cycle, templateId);
        const QJsonObject got = co_await std::move(t);
        answer = got;
    } catch (const std::exception &e) {
        failure = app_messages::failureText(e);
    }
    if (!self || !m_state->isCurrent(load))
        co_return;
    m_loading = false;
    if (failure) {
        if (!m_loaded) {
            // Nothing trustworthy is held: no scorecard to save over an assigned one.
            m_state->fail(load, *failure);
        } else {
            m_state->succeed(load, 1);
            if (m_live->isLive())
                workforce_ui::wfSnack(this, *failure, true);
        }
        render();
        co_return;
    }
    const QJsonValue employee = answer.value(QStringLiteral("employee"));
    m_employeeRecord = employee.isObject() ? std::optional<QJsonObject>(employee.toObject()) : std::nullopt;
    const QString source = text(answer, "source");
    m_source = source.isEmpty() ? QStringLiteral("blank") : source;
    m_assigned = answer.value(QStringLiteral("assigned")) == QJsonValue(true);
    m_editable = answer.value(QStringLiteral("can_edit")) == QJsonValue(true);
    m_templateName = perf_page::text(answer.value(QStringLiteral("template")).toObject(), "target_name");
    m_sheet->setKras(answer.value(QStringLiteral("kras")).toArray());
    m_sheet->setEditable(m_editable);
    m_loaded = true;
    if (m_editable && !m_sheet->kras().isEmpty())
        screen_openers::declare(this, QStringLiteral("edit first KPI"), [self] {
            if (self && !self->m_sheet->kras().isEmpty())
                detach(self->m_sheet->editKpi(0, self->m_sheet->kras().first().toObject().value(QStringLiteral("kpis")).toArray().isEmpty()
                                                     ? std::nullopt
                                                     : std::optional<int>(0)));
        });
    if (m_editable)
        screen_openers::declare(this, QStringLiteral("start from a template"), [self] {
            if (self)
                detach(self->startFromTemplate());
        });
    if (templateId)
        m_leave->markDirty();
    else
        m_leave->markClean();
    m_state->succeed(load, 1);
    render();
}

void EmployeeKraEditorScreen::render()
{
    QPointer<EmployeeKraEditorScreen> self(this);
    const bool showing = m_loaded && !m_loading;
    if (auto *sub = qobject_cast<ElidedLabel *>(m_page->subtitleLabel()))
        sub->setFullText(m_cycleName + (m_assigned ? QStringLiteral(" · assigned") : QStringLiteral(" · draft")));
    m_page->setStats(showing ? m_sheet->stats() : QList<WfStat>{});
    if (QWidget *remove = m_page->findChild<QWidget *>(QStringLiteral("removeKras")))
        remove->setVisible(showing && m_assigned && m_editable);
    if (QWidget *add = m_page->findChild<QWidget *>(QStringLiteral("addKra")))
        add->setVisible(showing && m_editable);
    m_leave->setQuestionText(leaveText());

    const QString reason = blocker();
    QString note = reason;
    if (reason.isEmpty()) {
        const qsizetype n = m_sheet->kras().size();
        const int r = m_sheet->reportedCount();
        note = QStringLiteral("%1% across %2 KRA%3").arg(m_sheet->totalWeight()).arg(n).arg(scorecardPlural(n));
        if (r > 0)
            note += QStringLiteral(" — the %1 figure%2 already reported survive").arg(r).arg(scorecardPlural(r));
        note += QLatin1Char('.');
    }
    m_bar->setNote(note);
    m_bar->setButtonLabel(m_assigned ? QStringLiteral("Save changes") : QStringLiteral("Assign scorecard"));
    m_bar->setSaving(m_saving);
    m_bar->setSaveAction(reason.isEmpty() ? PerfSaveBar::Action([self] {
        if (self)
            detach(self->save());
    })
                                          : PerfSaveBar::Action());
    m_bar->setVisible(showing && m_editable);

    if (!m_loaded)
        return;
    QWidget *body = m_sheet->page(headerPanel(), emptyCard());
    if (m_body) {
        m_holder->replaceWidget(m_body, body);
        m_body->hide();
        m_body->deleteLater();
    } else {
        m_holder->addWidget(body);
    }
    m_body = body;
}

QWidget *EmployeeKraEditorScreen::headerPanel()
{
    QPointer<EmployeeKraEditorScreen> self(this);
    QList<QWidget *> children;
    auto *who = new QWidget;
    auto *row = new QHBoxLayout(who);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new WfAvatar(QJsonObject{{"full_name", m_fullName}}, 42), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(6);
    texts->addWidget(scorecardLine(m_fullName, 0xFF0F172A, 15, theme::weightBold));
    auto *chips = new QHBoxLayout;
    chips->setSpacing(6);
    if (m_employeeRecord)
        for (const char *key : {"employee_code", "designation", "department"}) {
            const QString t = text(*m_employeeRecord, key);
            if (!t.isEmpty())
                chips->addWidget(new WfMetaChip(t));
        }
    chips->addStretch(1);
    texts->addLayout(chips);
    row->addLayout(texts, 1);
    children << who;
    WfNote *note = nullptr;
    if (m_source == u"assigned")
        note = new WfNote(QStringLiteral("Already assigned. Edits merge onto what is there — an actual already filled in survives a corrected target."),
                          WfTone::Ok);
    else if (m_source == u"template")
        note = new WfNote(QStringLiteral("Draft prefilled from %1. Nothing is saved until you press Save, and everything here can be changed first.")
                              .arg(m_templateName),
                          WfTone::Info);
    else
        note = new WfNote(QStringLiteral("No template matches this employee. Add the KRAs they are measured on, or start from any template."),
                          WfTone::Warn);
    note->setObjectName(QStringLiteral("sourceNote"));
    children << note;
    if (m_editable) {
        auto *start = new QPushButton(icons::icon(QStringLiteral("content_copy"), QColor::fromRgba(0xFF004B93), 18),
                                      QStringLiteral("Start from a template"));
        start->setObjectName(QStringLiteral("startFromTemplate"));
        workforce_ui::wfSecondaryButton(start, QColor::fromRgba(0xFF004B93));
        // Off while the template list failed: its line below asks for it again.
        start->setEnabled(m_templatesFailure.isEmpty());
        connect(start, &QPushButton::clicked, this, [self] {
            if (self)
                detach(self->startFromTemplate());
        });
        children << start;
        if (!m_templatesFailure.isEmpty()) {
            auto *failure = new ErrorRetryBlock(ErrorRetryBlock::Style::Compact,
                                                QStringLiteral("Templates could not be loaded: ") +
                                                    m_templatesFailure);
            failure->setObjectName(QStringLiteral("templatesFailure"));
            failure->setRetryEnabled(!m_templatesLoading);
            connect(failure, &ErrorRetryBlock::retryRequested, this, [self, failure] {
                if (!self)
                    return;
                failure->setRetryEnabled(false);
                detach(self->startFromTemplate());
            });
            children << failure;
        }
    } else {
        auto *ro = new WfNote(QStringLiteral("Read-only: the cycle is closed, or you may not assign to this employee."),
                              WfTone::Warn);
        ro->setObjectName(QStringLiteral("readOnlyNote"));
        children << ro;
    }
    return new PerfPanel({QStringLiteral("Who this is for"), QStringLiteral("person"), children});
}

QWidget *EmployeeKraEditorScreen::emptyCard()
{
    if (!m_sheet->kras().isEmpty())
        return nullptr;
    QPointer<EmployeeKraEditorScreen> self(this);
    auto *inner = new QWidget;
    inner->setObjectName(QStringLiteral("emptyScorecard"));
    auto *col = new QVBoxLayout(inner);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    col->addWidget(new WfNote(QStringLiteral("No KRAs yet. Start from a template — it is faster and keeps people in one department comparable — or write the result areas this person is measured on."),
                              WfTone::Info));
    if (m_editable) {
        auto *buttons = new QHBoxLayout;
        auto *start = new QPushButton(QStringLiteral("Start from a template"));
        start->setObjectName(QStringLiteral("emptyStartFromTemplate"));
        workforce_ui::wfPrimaryButton(start, QColor::fromRgba(0xFF004B93));
        start->setEnabled(m_templatesFailure.isEmpty());
        connect(start, &QPushButton::clicked, this, [self] {
            if (self)
                detach(self->startFromTemplate());
        });
        auto *scratch = new QPushButton(QStringLiteral("Write one from scratch"));
        scratch->setObjectName(QStringLiteral("writeFromScratch"));
        workforce_ui::wfSecondaryButton(scratch, QColor::fromRgba(0xFF004B93));
        connect(scratch, &QPushButton::clicked, this, [self] {
            if (self)
                detach(self->m_sheet->editKra(std::nullopt));
        });
        buttons->addWidget(start);
        buttons->addWidget(scratch);
        buttons->addStretch(1);
        col->addLayout(buttons);
    }
    return new WfCard(inner, {});
}

QCoro::Task<> EmployeeKraEditorScreen::startFromTemplate()
{
    QPointer<EmployeeKraEditorScreen> self(this);
    if (m_loading || !m_editable || m_templatesLoading)
        co_return;
    m_templatesLoading = true;
    std::optional<QString> failure;
    QJsonArray templates;
    try {
        auto t = HrmsService::fetchKraTemplates();
        const QJsonArray got = co_await std::move(t);
        templates = got;
    } catch (const std::exception &e) {
        failure = app_messages::failureText(e);
    }
    if (!self)
        co_return;
    m_templatesLoading = false;
    // A failed list is told under the button with Retry; a later answer takes it away.
    const bool wasFailed = !m_templatesFailure.isEmpty();
    m_templatesFailure = failure.value_or(QString());
    if (failure || wasFailed)
        render();
    if (failure || !m_live->isLive())
        co_return;
    if (templates.isEmpty()) {
        workforce_ui::wfSnack(this, QStringLiteral("No templates yet. Write one under KRA Templates first."));
        co_return;
    }

    auto *dialog = new QDialog(window());
    dialog->setObjectName(QStringLiteral("kraTemplatePick"));
    dialog->setFixedWidth(420);
    auto *col = new QVBoxLayout(dialog);
    col->setContentsMargins(18, 18, 18, 14);
    col->setSpacing(10);
    col->addWidget(scorecardLine(QStringLiteral("Start from which template?"), 0xFF0F172A, 16, theme::weightBold));
    auto *list = new QWidget;
    auto *cards = new QVBoxLayout(list);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(8);
    auto picked = std::make_shared<std::optional<PickedTemplate>>();
    QPointer<QDialog> d(dialog);
    for (const QJsonValue &v : templates) {
        const QJsonObject t = v.toObject();
        const auto tid = perf_page::id(t.value(QStringLiteral("id")));
        if (!tid)
            continue;
        const QJsonValue tw = t.value(QStringLiteral("total_weight"));
        const int total = tw.isDouble() ? int(tw.toDouble()) : 0;
        const qsizetype k = t.value(QStringLiteral("kras")).toArray().size();
        const QString name = text(t, "target_name");
        auto *inner = new QWidget;
        auto *c = new QVBoxLayout(inner);
        c->setContentsMargins(0, 0, 0, 0);
        c->setSpacing(6);
        c->addWidget(scorecardLine(name, 0xFF0F172A, 14, theme::weightBold));
        c->addWidget(new WeightMeter(total, QStringLiteral("assigned"), true));
        c->addWidget(scorecardLine(QStringLiteral("%1 KRA(s)").arg(k), 0xFF64748B, 12.5, theme::weightRegular));
        WfCard::Options o;
        o.accent = QColor::fromRgba(total == 100 ? 0xFF0E9F6E : 0xFFB45309);
        const qint64 idValue = *tid;
        o.onTap = [picked, d, idValue, name] {
            *picked = PickedTemplate{idValue, name};
            if (d)
                d->accept();
        };
        auto *card = new WfCard(inner, o);
        card->setObjectName(QStringLiteral("templateCard"));
        cards->addWidget(card);
    }
    cards->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(list);
    scroll->setMinimumHeight(std::min<int>(420, 110 * int(templates.size())));
    col->addWidget(scroll, 1);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("templatePickCancel"));
    workforce_ui::wfSecondaryButton(cancel);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    col->addWidget(cancel, 0, Qt::AlignRight);
    auto shown = workforce_ui::wfShowDialog(dialog, this);
    co_await std::move(shown);
    if (d)
        d->deleteLater();
    if (!self || !m_live->isLive() || !picked->has_value())
        co_return;
    const PickedTemplate choice = **picked;
    if (!m_sheet->kras().isEmpty()) {
        workforce_ui::ConfirmOptions ask;
        ask.title = QStringLiteral("Replace what is here?");
        ask.message = QStringLiteral("%1's current KRAs on this screen will be replaced by %2. Nothing is saved until you press Save.")
                          .arg(m_fullName, choice.name);
        ask.confirmLabel = QStringLiteral("Replace");
        ask.icon = QStringLiteral("content_copy");
        ask.tint = QColor::fromRgba(0xFFB45309);
        auto confirm = workforce_ui::wfConfirm(this, ask);
        const bool yes = co_await std::move(confirm);
        if (!self || !yes)
            co_return;
    }
    co_await load(choice.id);
}

QCoro::Task<> EmployeeKraEditorScreen::save()
{
    QPointer<EmployeeKraEditorScreen> self(this);
    const QString reason = blocker();
    if (!reason.isEmpty()) {
        workforce_ui::wfSnack(this, reason, true);
        co_return;
    }
    if (m_saving || !m_loaded || !m_editable)
        co_return;
    m_saving = true;
    render();
    const qint64 employee = m_employee;
    const qint64 cycle = m_cycle;
    const QJsonArray kras = m_sheet->kras();
    send::SendStep step = [employee, cycle, kras](QString) {
        return send::outcomeOf(HrmsService::saveKraAssignment(employee, cycle, kras));
    };
    auto sending = m_send->run(send::fingerprint(QJsonObject{{"kras", kras}}), step);
    const send::Outcome sent = co_await std::move(sending);
    if (!self || !perf_page::saveWent(sent, m_saving, [this] { render(); }))
        co_return;
    if (!m_live->isLive())
        co_return;
    const QString message = text(sent.reply, "message");
    workforce_ui::wfSnack(this, message.isEmpty() ? QStringLiteral("Saved") : message);
    m_leave->markClean();
    if (Navigator *nav = Navigator::of(this))
        nav->closeRoute(this, true);
}

QCoro::Task<> EmployeeKraEditorScreen::unassign()
{
    QPointer<EmployeeKraEditorScreen> self(this);
    if (!m_assigned || !m_editable)
        co_return;
    const qsizetype n = m_sheet->kras().size();
    const int k = m_sheet->kpiCount();
    auto ask = workforce_ui::wfConfirmDelete(
        this, QStringLiteral("Remove these KRAs?"),
        QStringLiteral("%1 will have no KRAs for %2 — all %3 of them and their %4 KPI%5 go. The server refuses this once anything has been reported against them.")
            .arg(m_fullName, m_cycleName)
            .arg(n)
            .arg(k)
            .arg(scorecardPlural(k)),
        QStringLiteral("Remove all"));
    const bool yes = co_await std::move(ask);
    if (!self || !yes)
        co_return;
    const qint64 employee = m_employee;
    const qint64 cycle = m_cycle;
    send::SendStep step = [employee, cycle](QString) {
        return send::outcomeOf(HrmsService::deleteKraAssignment(employee, cycle));
    };
    auto sending = m_send->run(send::fingerprint(QByteArray("unassign")), step);
    const send::Outcome sent = co_await std::move(sending);
    if (!self || !m_live->isLive() || !sent.ok())
        co_return;
    workforce_ui::wfSnack(this, QStringLiteral("KRAs removed"));
    m_leave->markClean();
    if (Navigator *nav = Navigator::of(this))
        nav->closeRoute(this, true);
}
