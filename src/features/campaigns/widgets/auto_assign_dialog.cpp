#include "features/campaigns/widgets/auto_assign_dialog.h"
#include "core/send/send_guard.h"
#include <QJsonArray>

#include "core/app_error.h"
#include <cmath>
#include <algorithm>
#include <QToolButton>
#include <QPainter>
#include "core/theme/icons.h"
#include "core/async.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/dialog_backdrop.h"
#include "features/campaigns/widgets/people_picker.h"
#include "features/leads/services/campaign_service.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>
#include <qcoro/qcorosignal.h>

namespace {

std::chrono::milliseconds g_limit = CampaignService::kAutoAssignLimit;

QLabel *heading(int step, const QString &title, const QString &subtitle)
{
    auto *l = new QLabel(QStringLiteral("<b>%1. %2</b><br><span style='color:#64748B'>%3</span>")
                             .arg(step)
                             .arg(title.toHtmlEscaped(), subtitle.toHtmlEscaped()));
    l->setTextFormat(Qt::RichText);
    return l;
}

// A thin bar filled to a share between 0 and 1.
class ShareBar : public QWidget
{
public:
    explicit ShareBar(double share) : m_share(std::clamp(share, 0.0, 1.0))
    {
        setObjectName(QStringLiteral("shareBar"));
        setProperty("share", m_share);
        setFixedHeight(4);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xE2, 0xE8, 0xF0));
        p.drawRoundedRect(rect(), 2, 2);
        if (m_share > 0) {
            p.setBrush(QColor(0x00, 0x4B, 0x93));
            p.drawRoundedRect(QRectF(0, 0, width() * m_share, height()), 2, 2);
        }
    }

private:
    double m_share;
};

void clearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
}

} // namespace

void AutoAssignDialog::fitToWindow()
{
    const QWidget *window = parentWidget() ? parentWidget()->window() : nullptr;
    const QSize room = window ? window->size() : QSize(1280, 800);
    if (!m_wide) {
        setFixedSize(room);
        return;
    }
    // The result needs less room than the steps.
    setFixedSize(m_result ? QSize(560, std::min(560, room.height() - 48))
                          : QSize(1060, std::min(760, room.height() - 48)));
}

void AutoAssignDialog::setTimeLimit(std::chrono::milliseconds limit)
{
    g_limit = limit.count() > 0 ? limit : CampaignService::kAutoAssignLimit;
}

AutoAssignDialog::AutoAssignDialog(AutoAssignInputs inputs, QWidget *parent)
    : QDialog(parent), m_in(std::move(inputs))
{
    setObjectName(QStringLiteral("autoAssignDialog"));
    setWindowTitle(QStringLiteral("Auto assign leads"));
    m_wide = parent && parent->window()->width() >= 900;
    m_split.waitingLeads = m_in.waitingLeads;
    m_split.assignedLeads = m_in.assignedLeads;
    const QString start = m_in.startSource;
    if (!m_split.leadsFor(start).isEmpty())
        m_split.source = start;
    else if (!m_in.waitingLeads.isEmpty() || m_in.assignedLeads.isEmpty())
        m_split.source = QStringLiteral("waiting");
    else
        m_split.source = QStringLiteral("assigned");
    m_split.countText = QString::number(m_split.available());

    auto *root = new QVBoxLayout(this);
    QStringList sub{m_in.campaign.name};
    if (!m_in.scopeNote.isEmpty())
        sub.append(m_in.scopeNote);
    auto *title = new QLabel(QStringLiteral("<b>Auto assign leads</b><br>") +
                                 sub.join(QStringLiteral("  ·  ")).toHtmlEscaped(),
                             this);
    title->setObjectName(QStringLiteral("autoAssignHeader"));
    root->addWidget(title);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *bodyHost = new QWidget;
    m_body = new QVBoxLayout(bodyHost);
    scroll->setWidget(bodyHost);
    root->addWidget(scroll, 1);
    auto *footer = new QHBoxLayout;
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("autoAssignStatus"));
    m_status->setWordWrap(true);
    footer->addWidget(m_status, 1);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("autoAssignCancel"));
    m_cancel->setProperty(theme::variantProperty, QLatin1String(theme::variantText));
    connect(m_cancel, &QPushButton::clicked, this, &AutoAssignDialog::finish);
    footer->addWidget(m_cancel);
    m_assign = new QPushButton(this);
    m_assign->setObjectName(QStringLiteral("autoAssignSubmit"));
    QPointer<AutoAssignDialog> self(this);
    connect(m_assign, &QPushButton::clicked, this, [self] {
        if (self)
            detach(self->submit());
    });
    footer->addWidget(m_assign);
    root->addLayout(footer);
    // The dialog shows its own failures in the footer, and the page tells a time-out.
    m_send = new send::SendGuard(this, {QStringLiteral("the leads"), QStringLiteral("assigned")});
    m_send->setShowsErrors(false);
    m_send->setNotifier([](const QString &, send::SendGuard::Tone) {});
    m_send->addControls({m_assign, m_cancel});
    connect(m_send, &send::SendGuard::busyChanged, this, [this](bool busy) { m_busy = busy; });
    fitToWindow();
    rebuild();
}

void AutoAssignDialog::finish()
{
    if (m_busy)
        return;
    done(outcome() ? QDialog::Accepted : QDialog::Rejected);
}

void AutoAssignDialog::setSource(const QString &key)
{
    if (m_busy || m_split.leadsFor(key).isEmpty())
        return;
    m_split.source = key;
    m_split.countText = QString::number(m_split.available());
    if (m_split.mode == AutoAssignSplit::Mode::Number)
        m_split.evenOut();
    rebuild();
}

void AutoAssignDialog::setMode(AutoAssignSplit::Mode mode)
{
    if (m_busy)
        return;
    m_split.mode = mode;
    m_split.evenOut();
    rebuild();
}

void AutoAssignDialog::toggle(const CampaignPerson &person)
{
    if (m_busy || !m_in.people.assignableIds.contains(person.id))
        return;
    const bool picked = std::any_of(m_split.picked.begin(), m_split.picked.end(),
                                    [&](const CampaignPerson &p) { return p.id == person.id; });
    if (picked)
        m_split.unpick(person.id);
    else
        m_split.pick(person);
    rebuild();
}

QWidget *AutoAssignDialog::sourceStep()
{
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    v->addWidget(heading(1, QStringLiteral("Which leads"),
                         QStringLiteral("The oldest leads go out first.")));
    auto *tiles = new QHBoxLayout;
    const bool admin = m_in.people.isAdmin;
    const struct
    {
        QString key;
        QString label;
        qsizetype n;
    } sources[] = {
        {QStringLiteral("waiting"),
         admin ? QStringLiteral("Not assigned yet") : QStringLiteral("With me"),
         m_in.waitingLeads.size()},
        {QStringLiteral("assigned"),
         admin ? QStringLiteral("Already assigned") : QStringLiteral("With my team"),
         m_in.assignedLeads.size()},
        {QStringLiteral("both"), QStringLiteral("Both"),
         m_in.waitingLeads.size() + m_in.assignedLeads.size()}};
    QPointer<AutoAssignDialog> self(this);
    for (const auto &s : sources) {
        auto *b = new QPushButton(QStringLiteral("%1\n%2").arg(s.n).arg(s.label));
        b->setObjectName(QStringLiteral("source_") + s.key);
        b->setCheckable(true);
        b->setChecked(m_split.source == s.key);
        b->setEnabled(s.n > 0 && !m_busy);
        const QString key = s.key;
        connect(b, &QPushButton::clicked, this, [self, key] {
            if (self)
                self->setSource(key);
        });
        tiles->addWidget(b);
    }
    v->addLayout(tiles);
    const auto holders = [](const QList<Lead> &leads) {
        QList<QPair<QString, int>> counts;
        for (const Lead &l : leads) {
            const QString name = l.assignedUserName.value_or(QStringLiteral("Someone"));
            auto it = std::find_if(counts.begin(), counts.end(),
                                   [&](const auto &p) { return p.first == name; });
            if (it == counts.end())
                counts.append({name, 1});
            else
                ++it->second;
        }
        std::stable_sort(counts.begin(), counts.end(),
                         [](const auto &a, const auto &b) { return a.second > b.second; });
        QStringList parts;
        int moreNames = 0;
        int moreLeads = 0;
        for (int i = 0; i < counts.size(); ++i) {
            if (i < 3) {
                parts.append(QStringLiteral("%1 %2").arg(counts.at(i).first).arg(counts.at(i).second));
            } else {
                ++moreNames;
                moreLeads += counts.at(i).second;
            }
        }
        if (moreNames > 0)
            parts.append(QStringLiteral("%1 more %2").arg(moreNames).arg(moreLeads));
        return parts.join(QStringLiteral("  ·  "));
    };
    QString note;
    bool warn = false;
    if (m_split.source == u"waiting") {
        note = admin ? QStringLiteral("Leads still in the campaign pool. Nobody below you can see them yet.")
                     : QStringLiteral("Leads you hold yourself and haven't handed on yet.");
    } else if (m_split.source == u"assigned") {
        note = QStringLiteral("These are taken back from whoever has them now and shared again.\nNow with: ") +
               holders(m_in.assignedLeads);
        warn = true;
    } else {
        note = QStringLiteral("Leads already with someone you pick stay with them, up to that person's share. The rest move.");
        if (!m_in.assignedLeads.isEmpty()) {
            note += QStringLiteral("\nNow with: ") + holders(m_in.assignedLeads);
            warn = true;
        }
    }
    auto *noteLabel = new QLabel(note);
    noteLabel->setObjectName(QStringLiteral("sourceNote"));
    noteLabel->setWordWrap(true);
    noteLabel->setStyleSheet(warn ? QStringLiteral("background:#FEF3C7;color:#92400E;padding:6px;border-radius:6px;")
                                  : QStringLiteral("background:#E0F2FE;color:#075985;padding:6px;border-radius:6px;"));
    v->addWidget(noteLabel);
    if (m_split.mode == AutoAssignSplit::Mode::Number) {
        v->addWidget(new QLabel(QStringLiteral("How many: set by the numbers in step 3.")));
    } else {
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("How many now")));
        auto *count = new QLineEdit(m_split.countText);
        count->setObjectName(QStringLiteral("autoAssignCount"));
        count->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), count));
        count->setEnabled(!m_busy);
        count->setMaximumWidth(90);
        connect(count, &QLineEdit::textEdited, this, [self](const QString &t) {
            if (!self)
                return;
            self->m_split.countText = t;
            self->rebuildSoon();
        });
        row->addWidget(count);
        const qint64 avail = m_split.available();
        row->addWidget(new QLabel(QStringLiteral("of %1").arg(avail)));
        const std::optional<qint64> typed = m_split.typedCount();
        if (avail > 0 && typed != avail) {
            auto *all = new QPushButton(QStringLiteral("All %1").arg(avail));
            all->setObjectName(QStringLiteral("countAll"));
            all->setEnabled(!m_busy);
            connect(all, &QPushButton::clicked, this, [self, avail] {
                if (!self)
                    return;
                self->m_split.countText = QString::number(avail);
                self->rebuild();
            });
            row->addWidget(all);
        }
        row->addStretch(1);
        v->addLayout(row);
        if (typed && *typed >= 1 && *typed <= avail && avail - m_split.count() > 0) {
            auto *rest = new QLabel(QStringLiteral("The other %1 stay as they are for now.")
                                        .arg(AutoAssignSplit::leads(avail - m_split.count())));
            rest->setObjectName(QStringLiteral("countRest"));
            v->addWidget(rest);
        }
    }
    return w;
}

QWidget *AutoAssignDialog::peopleStep()
{
    const qsizetype k = m_split.picked.size();
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    v->addWidget(heading(2, QStringLiteral("Who gets them"),
                         k > 0 ? QStringLiteral("%1 picked").arg(k)
                               : QStringLiteral("Tick one or more people.")));
    if (m_in.people.tree.isEmpty() || m_in.people.assignableIds.isEmpty()) {
        v->addWidget(new QLabel(QStringLiteral("There is nobody under you to assign leads to.")));
        return w;
    }
    QPointer<AutoAssignDialog> self(this);
    auto *search = new QLineEdit(m_query);
    search->setObjectName(QStringLiteral("autoAssignPeopleSearch"));
    search->setPlaceholderText(QStringLiteral("Search people"));
    search->setEnabled(!m_busy);
    connect(search, &QLineEdit::textEdited, this, [self](const QString &t) {
        if (!self)
            return;
        self->m_query = t;
        self->rebuildSoon();
    });
    v->addWidget(search);
    // Level chips when the assignable people belong to two levels or more.
    const QList<PeopleRow> all = flattenPeople(m_in.people.tree);
    const QList<QPair<QString, QString>> levels{{QStringLiteral("TL"), QStringLiteral("Managers")},
                                                {QStringLiteral("OFFICER"), QStringLiteral("Officers")},
                                                {QStringLiteral("USER"), QStringLiteral("Executives")}};
    QHash<QString, int> perLevel;
    for (const PeopleRow &r : all)
        if (m_in.people.assignableIds.contains(r.person.id))
            ++perLevel[r.person.level];
    int levelsHeld = 0;
    for (const auto &l : levels)
        levelsHeld += perLevel.value(l.first) > 0 ? 1 : 0;
    if (levelsHeld >= 2) {
        auto *chips = new QHBoxLayout;
        auto *everyone = new QPushButton(QStringLiteral("Everyone"));
        everyone->setObjectName(QStringLiteral("levelEveryone"));
        everyone->setCheckable(true);
        everyone->setChecked(m_levelFilter.isEmpty());
        connect(everyone, &QPushButton::clicked, this, [self] {
            if (!self)
                return;
            self->m_levelFilter.clear();
            self->rebuild();
        });
        chips->addWidget(everyone);
        for (const auto &[code, label] : levels) {
            if (perLevel.value(code) == 0)
                continue;
            auto *chip = new QPushButton(QStringLiteral("%1 (%2)").arg(label).arg(perLevel.value(code)));
            chip->setObjectName(QStringLiteral("level_") + code);
            chip->setCheckable(true);
            chip->setChecked(m_levelFilter == code);
            const QString c = code;
            connect(chip, &QPushButton::clicked, this, [self, c] {
                if (!self)
                    return;
                self->m_levelFilter = self->m_levelFilter == c ? QString() : c;
                self->rebuild();
            });
            chips->addWidget(chip);
        }
        chips->addStretch(1);
        v->addLayout(chips);
    }
    const QString q = m_query.trimmed().toLower();
    const bool narrowed = !q.isEmpty() || !m_levelFilter.isEmpty();
    QList<PeopleRow> rows;
    for (const PeopleRow &r : all) {
        if (!m_levelFilter.isEmpty() && r.person.level != m_levelFilter)
            continue;
        if (!q.isEmpty() && !r.person.name.toLower().contains(q) &&
            !r.person.login.toLower().contains(q))
            continue;
        rows.append({r.person, narrowed ? 0 : r.depth});
    }
    QList<CampaignPerson> shownAssignable;
    for (const PeopleRow &r : rows)
        if (m_in.people.assignableIds.contains(r.person.id))
            shownAssignable.append(r.person);
    const auto isPicked = [this](qint64 id) {
        return std::any_of(m_split.picked.begin(), m_split.picked.end(),
                           [id](const CampaignPerson &q) { return q.id == id; });
    };
    if (!shownAssignable.isEmpty()) {
        int pickedShown = 0;
        for (const CampaignPerson &p : shownAssignable)
            pickedShown += isPicked(p.id) ? 1 : 0;
        const bool allPicked = pickedShown == shownAssignable.size();
        QString text = allPicked ? QStringLiteral("Untick all") : QStringLiteral("Tick all");
        if (narrowed)
            text += QStringLiteral(" %1 shown").arg(shownAssignable.size());
        auto *tickAll = new QCheckBox(text);
        tickAll->setObjectName(QStringLiteral("tickAll"));
        tickAll->setTristate(true);
        tickAll->setCheckState(allPicked ? Qt::Checked
                                         : (pickedShown > 0 ? Qt::PartiallyChecked : Qt::Unchecked));
        tickAll->setEnabled(!m_busy);
        connect(tickAll, &QCheckBox::clicked, this, [self, shownAssignable, allPicked] {
            if (!self || self->m_busy)
                return;
            for (const CampaignPerson &p : shownAssignable) {
                const bool picked = std::any_of(
                    self->m_split.picked.begin(), self->m_split.picked.end(),
                    [&p](const CampaignPerson &q) { return q.id == p.id; });
                if (allPicked && picked)
                    self->m_split.unpick(p.id);
                else if (!allPicked && !picked) {
                    self->m_split.picked.append(p);
                    self->m_split.shares[p.id] = QString();
                }
            }
            self->m_split.evenOut();
            self->rebuild();
        });
        v->addWidget(tickAll);
    }
    if (rows.isEmpty())
        v->addWidget(new QLabel(QStringLiteral("Nobody found")));
    for (const PeopleRow &row : rows) {
        const CampaignPerson &p = row.person;
        const bool pickable = m_in.people.assignableIds.contains(p.id);
        const bool picked = std::any_of(m_split.picked.begin(), m_split.picked.end(),
                                        [&](const CampaignPerson &q) { return q.id == p.id; });
        auto *line = new QHBoxLayout;
        line->setContentsMargins(row.depth * 22 + 4, 0, 0, 0);
        auto *box = new QCheckBox(p.name);
        box->setObjectName(QStringLiteral("pick_%1").arg(p.id));
        box->setChecked(picked);
        box->setEnabled(pickable && !m_busy);
        const CampaignPerson person = p;
        connect(box, &QCheckBox::clicked, this, [self, person] {
            if (self)
                self->toggle(person);
        });
        line->addWidget(box);
        line->addWidget(makeLevelBadge(p));
        if (const int held = m_in.heldCounts.value(p.id); held > 0) {
            auto *holds = new QLabel(QStringLiteral("holds %1").arg(held));
            holds->setToolTip(QStringLiteral("Leads of this campaign with them now"));
            line->addWidget(holds);
        }
        line->addStretch(1);
        auto *host = new QWidget;
        host->setLayout(line);
        v->addWidget(host);
    }
    return w;
}

QWidget *AutoAssignDialog::splitStep()
{
    using M = AutoAssignSplit::Mode;
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    const M mode = m_split.mode;
    v->addWidget(heading(3, QStringLiteral("How to split"),
                         mode == M::Equal     ? QStringLiteral("Everyone gets the same number of leads.")
                         : mode == M::Percent ? QStringLiteral("Give each person a percentage. Together they make 100%.")
                                              : QStringLiteral("Type exactly how many leads each person gets.")));
    auto *modes = new QHBoxLayout;
    QPointer<AutoAssignDialog> self(this);
    const struct
    {
        M mode;
        QString label;
        const char *name;
    } segments[] = {{M::Equal, QStringLiteral("Equally"), "splitEqual"},
                    {M::Percent, QStringLiteral("By %"), "splitPercent"},
                    {M::Number, QStringLiteral("By number"), "splitNumber"}};
    for (const auto &s : segments) {
        auto *b = new QPushButton(s.label);
        b->setObjectName(QString::fromLatin1(s.name));
        b->setCheckable(true);
        b->setChecked(mode == s.mode);
        b->setEnabled(!m_busy);
        const M m = s.mode;
        connect(b, &QPushButton::clicked, this, [self, m] {
            if (self)
                self->setMode(m);
        });
        modes->addWidget(b);
    }
    if (mode != M::Equal && m_split.picked.size() >= 2) {
        auto *even = new QPushButton(QStringLiteral("Even out"));
        even->setObjectName(QStringLiteral("evenOut"));
        even->setEnabled(!m_busy);
        connect(even, &QPushButton::clicked, this, [self] {
            if (!self)
                return;
            self->m_split.evenOut();
            self->rebuild();
        });
        modes->addWidget(even);
    }
    v->addLayout(modes);
    if (m_split.picked.isEmpty()) {
        v->addWidget(new QLabel(QStringLiteral("Tick people in step 2 to see who gets how many.")));
        return w;
    }
    const QList<qint64> counts = m_split.counts();
    const qint64 total = m_split.count();
    qint64 sum = 0;
    for (qsizetype i = 0; i < m_split.picked.size(); ++i) {
        const CampaignPerson &p = m_split.picked.at(i);
        const qint64 c = counts.value(i);
        sum += c;
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(p.name), 1);
        row->addWidget(makeLevelBadge(p));
        if (mode != M::Equal) {
            auto *share = new QLineEdit(m_split.shares.value(p.id));
            share->setObjectName(QStringLiteral("share_%1").arg(p.id));
            share->setAlignment(Qt::AlignRight);
            share->setMaximumWidth(80);
            share->setEnabled(!m_busy);
            share->setValidator(new QRegularExpressionValidator(
                QRegularExpression(mode == M::Number ? QStringLiteral("\\d*")
                                                     : QStringLiteral("\\d*\\.?\\d*")),
                share));
            const qint64 id = p.id;
            connect(share, &QLineEdit::textEdited, this, [self, id](const QString &t) {
                if (!self)
                    return;
                self->m_split.shares[id] = t;
                self->rebuildSoon();
            });
            row->addWidget(share);
            if (mode == M::Percent)
                row->addWidget(new QLabel(QStringLiteral("%")));
        }
        QString figure = QStringLiteral("<b>%1</b>").arg(AutoAssignSplit::leads(c));
        if (mode != M::Percent && total > 0)
            figure += QStringLiteral(" <span style='color:#64748B'>%1%</span>")
                          .arg(AutoAssignSplit::fmt(100.0 * double(c) / double(total)));
        auto *fig = new QLabel(figure);
        fig->setObjectName(QStringLiteral("shareCount_%1").arg(p.id));
        row->addWidget(fig);
        auto *remove = new QToolButton;
        remove->setIcon(icons::icon(QStringLiteral("close"), QColor(0x64, 0x74, 0x8B), 18));
        remove->setAutoRaise(true);
        remove->setToolTip(QStringLiteral("Remove"));
        remove->setAccessibleName(QStringLiteral("Remove"));
        remove->setEnabled(!m_busy);
        const CampaignPerson person = p;
        connect(remove, &QPushButton::clicked, this, [self, person] {
            if (self)
                self->toggle(person);
        });
        row->addWidget(remove);
        auto *host = new QWidget;
        auto *stack = new QVBoxLayout(host);
        stack->setContentsMargins(0, 0, 0, 4);
        stack->setSpacing(4);
        stack->addLayout(row);
        stack->addWidget(new ShareBar(total > 0 ? double(c) / double(total) : 0.0));
        v->addWidget(host);
    }
    // The total row: the percentages in percent mode, green at 100, and the leads handed out.
    auto *totalHost = new QWidget;
    totalHost->setObjectName(QStringLiteral("shareTotalRow"));
    auto *totalLine = new QHBoxLayout(totalHost);
    totalLine->setContentsMargins(0, 4, 0, 0);
    auto *totalLabel = new QLabel(QStringLiteral("<b>Total</b>"));
    totalLine->addWidget(totalLabel);
    if (mode == M::Percent) {
        const double pct = m_split.amountTotal();
        auto *pctLabel = new QLabel(AutoAssignSplit::fmt(pct) + QStringLiteral("%"));
        pctLabel->setObjectName(QStringLiteral("sharePercentTotal"));
        const bool whole = std::abs(pct - 100.0) <= 0.01;
        pctLabel->setStyleSheet(QStringLiteral("font-weight:600;color:%1;").arg(whole ? QStringLiteral("#047857")
                                                                                      : QStringLiteral("#DC2626")));
        totalLine->addWidget(pctLabel);
    }
    totalLine->addStretch(1);
    auto *totalRow = new QLabel(QStringLiteral("%1 of %2").arg(sum).arg(AutoAssignSplit::leads(m_split.available())));
    totalRow->setObjectName(QStringLiteral("shareTotal"));
    if (sum > m_split.available())
        totalRow->setStyleSheet(QStringLiteral("color:#DC2626;font-weight:600;"));
    totalLine->addWidget(totalRow);
    v->addWidget(totalHost);
    return w;
}

QWidget *AutoAssignDialog::resultView()
{
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    const AutoAssignResult &r = *m_result;
    auto *title = new QLabel(QStringLiteral("<b>%1 assigned</b>").arg(AutoAssignSplit::leads(r.assigned)));
    title->setObjectName(QStringLiteral("autoAssignResultTitle"));
    v->addWidget(title);
    if (r.assigned - r.moved > 0)
        v->addWidget(new QLabel(AutoAssignSplit::leads(r.assigned - r.moved) +
                                QStringLiteral(" were already with the right person.")));
    if (r.remaining > 0) {
        const QString phrase = m_split.source != u"waiting" ? QStringLiteral("stay where they are")
                               : m_in.people.isAdmin       ? QStringLiteral("stay in the pool")
                                                           : QStringLiteral("stay with you");
        v->addWidget(new QLabel(AutoAssignSplit::leads(r.remaining) + u' ' + phrase +
                                QStringLiteral(" for later.")));
    }
    const bool newColumn = std::any_of(r.perUser.begin(), r.perUser.end(),
                                       [](const AutoAssignResult::PerUser &u) { return u.moved != u.count; });
    QString table = QStringLiteral("<table width='100%'><tr><th align=left>Person</th>") +
                    (newColumn ? QStringLiteral("<th align=right>New to them</th>") : QString()) +
                    QStringLiteral("<th align=right>Leads</th></tr>");
    for (const AutoAssignResult::PerUser &u : r.perUser)
        table += QStringLiteral("<tr><td>%1</td>").arg(u.name.toHtmlEscaped()) +
                 (newColumn ? QStringLiteral("<td align=right>%1</td>").arg(u.moved) : QString()) +
                 QStringLiteral("<td align=right>%1</td></tr>").arg(u.count);
    table += QStringLiteral("</table>");
    auto *t = new QLabel(table);
    t->setObjectName(QStringLiteral("autoAssignResultTable"));
    v->addWidget(t);
    v->addStretch(1);
    return w;
}

// After a key, once the field has settled its cursor.
void AutoAssignDialog::rebuildSoon()
{
    QPointer<AutoAssignDialog> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self)
                self->rebuild();
        },
        Qt::QueuedConnection);
}

void AutoAssignDialog::rebuild()
{
    // Every edit rebuilds the steps: the field being typed in keeps the focus and the cursor.
    QString focusName;
    int cursor = -1;
    if (auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        edit && isAncestorOf(edit)) {
        focusName = edit->objectName();
        cursor = edit->cursorPosition();
    }
    clearLayout(m_body);
    if (m_result) {
        fitToWindow();
        m_body->addWidget(resultView());
        m_status->clear();
        m_cancel->hide();
        m_assign->setText(QStringLiteral("Done"));
        m_assign->setEnabled(true);
        return;
    }
    m_body->addWidget(sourceStep());
    if (m_wide) {
        auto *columns = new QWidget;
        auto *h = new QHBoxLayout(columns);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(16);
        QWidget *people = peopleStep();
        people->setFixedWidth(440);
        h->addWidget(people, 0, Qt::AlignTop);
        h->addWidget(splitStep(), 1, Qt::AlignTop);
        m_body->addWidget(columns);
    } else {
        m_body->addWidget(peopleStep());
        m_body->addWidget(splitStep());
    }
    m_body->addStretch(1);
    for (int i = 0; i < m_body->count(); ++i)
        if (QWidget *w = m_body->itemAt(i)->widget())
            w->show();
    if (!focusName.isEmpty())
        if (auto *edit = findChild<QLineEdit *>(focusName); edit && edit->isEnabled()) {
            edit->setFocus();
            edit->setCursorPosition(std::min(cursor, int(edit->text().size())));
        }
    const QString problem = m_split.problem();
    const qsizetype k = m_split.picked.size();
    if (!m_error.isEmpty()) {
        m_status->setStyleSheet(QStringLiteral("color:#DC2626;"));
        m_status->setText(m_error);
    } else if (!problem.isEmpty()) {
        m_status->setStyleSheet(QStringLiteral("color:#B45309;"));
        m_status->setText(problem);
    } else {
        m_status->setStyleSheet(QStringLiteral("color:#047857;"));
        m_status->setText(QStringLiteral("Ready: %1 to %2 %3")
                              .arg(AutoAssignSplit::leads(m_split.count()))
                              .arg(k)
                              .arg(k == 1 ? QStringLiteral("person") : QStringLiteral("people")));
    }
    m_cancel->setEnabled(!m_busy);
    m_assign->setText(m_busy              ? QStringLiteral("Assigning...")
                      : problem.isEmpty() ? QStringLiteral("Assign ") + AutoAssignSplit::leads(m_split.count())
                                          : QStringLiteral("Assign"));
    m_assign->setEnabled(problem.isEmpty() && !m_busy);
}

QCoro::Task<> AutoAssignDialog::submit()
{
    if (m_result) {
        finish();
        co_return;
    }
    if (m_busy || !m_split.problem().isEmpty())
        co_return;
    QPointer<AutoAssignDialog> self(this);
    m_error.clear();
    auto result = std::make_shared<std::optional<AutoAssignResult>>();
    const qint64 cid = m_in.campaign.id;
    const bool byNumber = m_split.byNumber();
    const std::optional<qint64> count = m_split.requestCount();
    const QList<qint64> leadIds = m_split.requestLeadIds();
    const QList<QPair<qint64, double>> shares = m_split.requestShares();
    const QString source = m_split.source;
    const std::chrono::milliseconds limit = g_limit;
    QJsonArray sharesJson;
    for (const auto &share : shares)
        sharesJson.append(QJsonArray{share.first, share.second});
    QJsonArray idsJson;
    for (qint64 id : leadIds)
        idsJson.append(id);
    const QJsonObject what{{QStringLiteral("campaign"), cid},   {QStringLiteral("by_number"), byNumber},
                           {QStringLiteral("count"), count ? QJsonValue(*count) : QJsonValue()},
                           {QStringLiteral("lead_ids"), idsJson}, {QStringLiteral("shares"), sharesJson},
                           {QStringLiteral("source"), source}};
    send::SendStep step = [cid, byNumber, count, leadIds, shares, source, limit,
                           result](QString) -> QCoro::Task<send::Outcome> {
        auto task = CampaignService::autoAssign(cid, byNumber, count, leadIds, shares, source, limit);
        AutoAssignResult reply = co_await std::move(task);
        *result = reply;
        co_return send::Outcome::done();
    };
    QCoro::Task<send::Outcome> sending = m_send->run(send::fingerprint(what), step);
    rebuild(); // "Assigning..." while it runs
    const send::Outcome outcome = co_await std::move(sending);
    if (!self || outcome.kind == send::Outcome::Kind::Ignored)
        co_return;
    if (outcome.timedOut && !outcome.ok()) {
        // The server may have assigned them: nothing may go again before the campaign reloads.
        m_unknown = true;
        finish();
        co_return;
    }
    if (outcome.ok() && result->has_value())
        m_result = *result;
    else
        m_error = outcome.message.startsWith(QLatin1String("Exception: ")) ? outcome.message.mid(11)
                                                                           : outcome.message;
    rebuild();
}

void AutoAssignDialog::reject()
{
    finish();
}

QCoro::Task<AutoAssignEnd> showAutoAssignDialog(QWidget *context, AutoAssignInputs inputs)
{
    QPointer<QWidget> guard(context);
    QPointer<AutoAssignDialog> dialog = new AutoAssignDialog(std::move(inputs), context);
    DialogBackdrop::present(dialog, context);
    co_await qCoro(dialog.data(), &QDialog::finished);
    AutoAssignEnd end = AutoAssignEnd::Cancelled;
    if (dialog) {
        end = dialog->end();
        dialog->deleteLater();
    }
    co_return guard ? end : AutoAssignEnd::Cancelled;
}
