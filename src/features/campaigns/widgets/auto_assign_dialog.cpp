/*
 * Lets a user share out a campaign's leads in three steps: choose the source, tick people, decide
 * the split. The choices live in m_split, not in the widgets: handlers change it and call
 * rebuild(), which discards the step widgets and makes new ones from the current state. submit()
 * sends the request through a SendGuard, whose busy signal sets m_busy and so locks the controls.
 * A successful answer is stored in m_result, which turns rebuild() to the result view. Closing
 * goes through finish(), and showAutoAssignDialog() awaits that close and hands the caller the end
 * state.
 */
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
#include "core/widgets/elided_label.h"
#include "core/widgets/tap_area.h"
#include "core/widgets/spinner.h"
#include "core/theme/palette.h"
#include "core/widgets/layout_clear.h"
#include "features/campaigns/widgets/people_picker.h"
#include "features/leads/services/campaign_service.h"

#include <QApplication>
#include <QAbstractButton>
#include <QCheckBox>
#include <QFrame>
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

// Shared by every dialog in the process. submit() copies it when it sends, so a later
// setTimeLimit() does not touch a request already running.
std::chrono::milliseconds g_limit = CampaignService::kAutoAssignLimit;

// A step's heading: the number in a filled circle, the title over a grey subtitle and, when
// given, the step's action at the right.
QWidget *heading(int step, const QString &title, const QString &subtitle, QWidget *action = nullptr)
{
    auto *w = new QWidget;
    // The step number makes the name unique, as in "stepHeading2".
    w->setObjectName(QStringLiteral("stepHeading%1").arg(step));
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 4);
    h->setSpacing(10);
    auto *number = new QLabel(QString::number(step));
    number->setObjectName(QStringLiteral("stepNumber"));
    number->setAlignment(Qt::AlignCenter);
    number->setFixedSize(24, 24);
    // The radius of 12 is half the fixed size of 24, which turns the square label into a circle.
    number->setStyleSheet(QStringLiteral("background:#004B93;color:white;border-radius:12px;"
                                         "font-weight:700;"));
    h->addWidget(number, 0, Qt::AlignTop);
    // Title and subtitle are escaped because the label is rich text; a "<" in either would
    // otherwise be taken as markup.
    auto *l = new QLabel(QStringLiteral("<b>%1</b><br><span style='color:#64748B'>%2</span>")
                             .arg(title.toHtmlEscaped(), subtitle.toHtmlEscaped()));
    l->setTextFormat(Qt::RichText);
    l->setObjectName(QStringLiteral("stepTitle"));
    h->addWidget(l, 1);
    if (action)
        h->addWidget(action, 0, Qt::AlignTop);
    return w;
}

// One source of step 1: an icon, the radio mark, the number of leads large and a label of up
// to two lines. Chosen, it is tinted with a thicker blue border; disabled, drawn at half opacity.
class SourceTile : public QAbstractButton
{
public:
    // The tile does not hold the choice. A click on the chosen tile unchecks it for a moment, then
    // setSource() rebuilds the step and the new tile is checked again from m_split.
    SourceTile(const QString &icon, qsizetype number, const QString &label)
        : m_icon(icon), m_number(number), m_label(label)
    {
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The label is painted by hand and not set as the button's text, so assistive tools need
        // it given here.
        setAccessibleName(label);
    }
    QSize sizeHint() const override { return {150, 104}; }
    QString label() const { return m_label; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Set before the first stroke, so everything drawn after it is faded alike.
        if (!isEnabled())
            p.setOpacity(0.5);
        const QColor blue(palette::brandBlue);
        const bool on = isChecked();
        const qreal pen = on ? 2.0 : 1.0;
        // A pen is centred on its path, so the box is drawn in by half the pen width to keep the
        // border inside the widget: 1 pixel for the chosen tile's pen of 2.
        const QRectF box = QRectF(rect()).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
        p.setPen(QPen(on ? blue : QColor(palette::slate300), pen));
        p.setBrush(on ? QColor(0xE1, 0xEA, 0xF3) : QColor(Qt::white));
        p.drawRoundedRect(box, 10, 10);
        const QColor ink = on ? blue : QColor(0x47, 0x55, 0x69);
        p.setFont(icons::font(20));
        p.setPen(ink);
        p.drawText(QRectF(12, 10, 24, 24), Qt::AlignCenter, icons::glyph(m_icon));
        // The radio mark.
        const QRectF radio(width() - 30, 12, 18, 18);
        p.setPen(QPen(on ? blue : QColor(palette::slate300), 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(radio.adjusted(1, 1, -1, -1));
        // The ring is 18 wide less 1 on each side; the dot is drawn in by 5 on each side, which
        // leaves 8.
        if (on) {
            p.setPen(Qt::NoPen);
            p.setBrush(blue);
            p.drawEllipse(radio.adjusted(5, 5, -5, -5));
        }
        QFont big = font();
        big.setPixelSize(22);
        big.setWeight(QFont::Bold);
        p.setFont(big);
        p.setPen(on ? blue : QColor(0x0F, 0x17, 0x2A));
        p.drawText(QRectF(12, 36, width() - 24, 28), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::number(m_number));
        QFont small = font();
        small.setPixelSize(12);
        p.setFont(small);
        p.setPen(QColor(0x47, 0x55, 0x69));
        const QFontMetrics fm(small);
        // Room for two wrapped lines of the small font, measured from its metrics so that it
        // follows the font in use.
        const QRectF labelBox(12, 66, width() - 24, fm.lineSpacing() * 2 + 2);
        p.drawText(labelBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_label);
    }

private:
    QString m_icon;
    qsizetype m_number;
    QString m_label;
};

// A thin bar filled to a share between 0 and 1.
class ShareBar : public QWidget
{
public:
    // Out-of-range shares are pulled in before they are stored, so 1.2 draws a full bar and cannot
    // run past the track. The "share" property publishes the clamped value, not the one passed in.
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
        // With a share of 0 the grey track stands alone. Otherwise the fill is a part of the
        // width: 0.25 of 200 pixels is 50.
        if (m_share > 0) {
            p.setBrush(QColor(0x00, 0x4B, 0x93));
            p.drawRoundedRect(QRectF(0, 0, width() * m_share, height()), 2, 2);
        }
    }

private:
    double m_share;
};

} // namespace

// Needs m_wide to be set. It runs in the constructor and again when the result comes in, as the
// wide result is smaller than the steps. In a wide window 700 high the steps get min(760, 652), so
// 652, which keeps a 48 pixel margin.
void AutoAssignDialog::fitToWindow()
{
    const QWidget *window = parentWidget() ? parentWidget()->window() : nullptr;
    // Without a parent m_wide is false too, so the dialog then takes this whole fallback size.
    const QSize room = window ? window->size() : QSize(1280, 800);
    // The narrow layout fills the window completely, for the steps and the result alike.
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
    // Zero or a negative limit restores the default instead of making requests that time out at
    // once.
    g_limit = limit.count() > 0 ? limit : CampaignService::kAutoAssignLimit;
}

// The order matters: the layout choice and the lead lists come first, then the source and its
// count, then the fixed widgets, and rebuild() last, since it writes to nearly all of them.
AutoAssignDialog::AutoAssignDialog(AutoAssignInputs inputs, QWidget *parent)
    : QDialog(parent), m_in(std::move(inputs))
{
    setObjectName(QStringLiteral("autoAssignDialog"));
    setWindowTitle(QStringLiteral("Auto assign leads"));
    // Decided once, on opening. Resizing the window later does not switch between the wide and the
    // narrow layout.
    m_wide = parent && parent->window()->width() >= 900;
    m_split.waitingLeads = m_in.waitingLeads;
    m_split.assignedLeads = m_in.assignedLeads;
    const QString start = m_in.startSource;
    // The requested source wins if it has leads. Otherwise "waiting" is used, unless it is empty
    // and "assigned" is not: 0 waiting and 5 assigned start on "assigned", while two empty lists
    // start on "waiting".
    if (!m_split.leadsFor(start).isEmpty())
        m_split.source = start;
    else if (!m_in.waitingLeads.isEmpty() || m_in.assignedLeads.isEmpty())
        m_split.source = QStringLiteral("waiting");
    else
        m_split.source = QStringLiteral("assigned");
    // The count starts at everything the source offers, so it can be filled in only after the
    // source is chosen.
    m_split.countText = QString::number(m_split.available());

    auto *root = new QVBoxLayout(this);
    QStringList sub{m_in.campaign.name};
    if (!m_in.scopeNote.isEmpty())
        sub.append(m_in.scopeNote);
    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    auto *badge = new QLabel(this);
    badge->setPixmap(icons::icon(QStringLiteral("auto_awesome"), QColor(palette::brandBlue), 22)
                         .pixmap(22, 22));
    badge->setFixedSize(36, 36);
    badge->setAlignment(Qt::AlignCenter);
    badge->setStyleSheet(QStringLiteral("background:#E1EAF3;border-radius:18px;"));
    header->addWidget(badge, 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto *title = new QLabel(QStringLiteral("<b>Auto assign leads</b>"), this);
    title->setObjectName(QStringLiteral("autoAssignTitle"));
    titles->addWidget(title);
    auto *subLine = new ElidedLabel(sub.join(QStringLiteral("  ·  ")), this);
    subLine->setObjectName(QStringLiteral("autoAssignHeader"));
    subLine->setStyleSheet(QStringLiteral("color:#64748B;"));
    titles->addWidget(subLine);
    header->addLayout(titles, 1);
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("autoAssignClose"));
    m_close->setIcon(icons::icon(QStringLiteral("close"), QColor(0x47, 0x55, 0x69), 20));
    m_close->setAutoRaise(true);
    m_close->setToolTip(QStringLiteral("Close"));
    m_close->setAccessibleName(QStringLiteral("Close"));
    // Wired to finish() and not to close(), so that the busy check applies to this button as well.
    connect(m_close, &QToolButton::clicked, this, &AutoAssignDialog::finish);
    header->addWidget(m_close, 0, Qt::AlignTop);
    root->addLayout(header);
    auto *topRule = new QFrame(this);
    topRule->setFrameShape(QFrame::HLine);
    topRule->setStyleSheet(QStringLiteral("color:#E2E8F0;"));
    root->addWidget(topRule);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *bodyHost = new QWidget;
    // rebuild() empties and refills this layout. The header above and the footer below lie outside
    // it, so they keep their widgets for the dialog's whole life.
    m_body = new QVBoxLayout(bodyHost);
    scroll->setWidget(bodyHost);
    root->addWidget(scroll, 1);
    auto *bottomRule = new QFrame(this);
    bottomRule->setFrameShape(QFrame::HLine);
    bottomRule->setStyleSheet(QStringLiteral("color:#E2E8F0;"));
    root->addWidget(bottomRule);
    auto *footer = new QHBoxLayout;
    m_statusIcon = new QLabel(this);
    m_statusIcon->setObjectName(QStringLiteral("autoAssignStatusIcon"));
    m_statusIcon->setFixedSize(20, 20);
    footer->addWidget(m_statusIcon, 0, Qt::AlignTop);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("autoAssignStatus"));
    m_status->setWordWrap(true);
    footer->addWidget(m_status, 1);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("autoAssignCancel"));
    m_cancel->setProperty(theme::variantProperty, QLatin1String(theme::variantText));
    connect(m_cancel, &QPushButton::clicked, this, &AutoAssignDialog::finish);
    footer->addWidget(m_cancel);
    m_spinner = new Spinner(16, 2, QColor(palette::brandBlue), this);
    m_spinner->setObjectName(QStringLiteral("autoAssignSpinner"));
    m_spinner->hide();
    footer->addWidget(m_spinner);
    m_assign = new QPushButton(this);
    m_assign->setObjectName(QStringLiteral("autoAssignSubmit"));
    // A click starts submit() and does not wait for it. The coroutine may therefore outlast the
    // click, and it keeps its own guarded pointer for the time after its wait.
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
    // An empty notifier, because submit() puts the failure text into the footer itself.
    m_send->setNotifier([](const QString &, send::SendGuard::Tone) {});
    m_send->addControls({m_assign, m_cancel, m_close});
    // The one place in this code that writes m_busy. The steps, the footer and the handlers read
    // it to lock themselves while a request runs.
    connect(m_send, &send::SendGuard::busyChanged, this, [this](bool busy) { m_busy = busy; });
    fitToWindow();
    // Comes last: it fills m_body and sets the status, spinner and buttons, so they must exist by
    // now.
    rebuild();
}

// The common exit for the close button, Cancel, "Done", Escape and a time-out.
void AutoAssignDialog::finish()
{
    // A running request cannot be abandoned by closing. It also means the guard must have reported
    // idle before submit() calls this, or the dialog would stay open.
    if (m_busy)
        return;
    done(outcome() ? QDialog::Accepted : QDialog::Rejected);
}

void AutoAssignDialog::setSource(const QString &key)
{
    if (m_busy || m_split.leadsFor(key).isEmpty())
        return;
    m_split.source = key;
    // The old count belonged to the old source: going from 40 waiting to 12 assigned leads puts
    // "12" in the field, whatever was typed before.
    m_split.countText = QString::number(m_split.available());
    // In number mode the shares are lead counts that fitted the previous source, so they are
    // redone. Percentages hold for any number of leads and stay as typed.
    if (m_split.mode == AutoAssignSplit::Mode::Number)
        m_split.evenOut();
    rebuild();
}

void AutoAssignDialog::setMode(AutoAssignSplit::Mode mode)
{
    if (m_busy)
        return;
    m_split.mode = mode;
    // Needs the new mode in place. The share texts change their meaning with it: "50" is half the
    // leads in one mode and fifty leads in another.
    m_split.evenOut();
    rebuild();
}

// Serves the tick box, the person's tile and the remove button in step 3, so one call both adds
// and removes. The id is checked again here, so a person who may not get leads is refused
// whichever of them calls.
void AutoAssignDialog::toggle(const CampaignPerson &person)
{
    if (m_busy || !m_in.people.assignableIds.contains(person.id))
        return;
    // People are compared by id, because the person passed in is a copy made when the row was
    // built.
    const bool picked = std::any_of(m_split.picked.begin(), m_split.picked.end(),
                                    [&](const CampaignPerson &p) { return p.id == person.id; });
    if (picked)
        m_split.unpick(person.id);
    else
        m_split.pick(person);
    rebuild();
}

// Builds step 1 from the current state. The widget has no parent yet; it gets one when rebuild()
// adds it to the body.
QWidget *AutoAssignDialog::sourceStep()
{
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    v->addWidget(heading(1, QStringLiteral("Which leads"),
                         QStringLiteral("The oldest leads go out first.")));
    auto *tilesHost = new QWidget;
    tilesHost->setObjectName(QStringLiteral("sourceTiles"));
    auto *tiles = new QHBoxLayout(tilesHost);
    tiles->setContentsMargins(0, 0, 0, 0);
    tiles->setSpacing(10);
    if (m_wide)
        tilesHost->setFixedWidth(470);
    const bool admin = m_in.people.isAdmin;
    // With 12 waiting and 5 assigned leads the tiles show 12, 5 and 17. Admins and others see the
    // same sources under different labels.
    const struct
    {
        QString key;
        QString label;
        qsizetype n;
        const char *icon;
    } sources[] = {
        {QStringLiteral("waiting"),
         admin ? QStringLiteral("Not assigned yet") : QStringLiteral("With me"),
         m_in.waitingLeads.size(), "inbox"},
        {QStringLiteral("assigned"),
         admin ? QStringLiteral("Already assigned") : QStringLiteral("With my team"),
         m_in.assignedLeads.size(), "swap_horiz"},
        {QStringLiteral("both"), QStringLiteral("Both"),
         m_in.waitingLeads.size() + m_in.assignedLeads.size(), "select_all"}};
    QPointer<AutoAssignDialog> self(this);
    for (const auto &s : sources) {
        auto *b = new SourceTile(QString::fromLatin1(s.icon), s.n, s.label);
        b->setObjectName(QStringLiteral("source_") + s.key);
        b->setCheckable(true);
        b->setChecked(m_split.source == s.key);
        // An empty source is shown but cannot be chosen, which matches the check in setSource().
        b->setEnabled(s.n > 0 && !m_busy);
        // Copied for the lambda, because the array of sources is gone by the time anyone clicks.
        const QString key = s.key;
        connect(b, &QAbstractButton::clicked, this, [self, key] {
            if (self)
                self->setSource(key);
        });
        tiles->addWidget(b);
    }
    // Wide: the tiles at the left, the note and the count row beside them; narrow: one above
    // the other.
    QVBoxLayout *side = v;
    if (m_wide) {
        auto *row = new QHBoxLayout;
        row->setSpacing(16);
        row->addWidget(tilesHost, 0, Qt::AlignTop);
        side = new QVBoxLayout;
        row->addLayout(side, 1);
        v->addLayout(row);
    } else {
        v->addWidget(tilesHost);
    }
    // Sums up who holds the leads as one line: the three largest holders by name, the rest as one
    // entry. Holders with 9, 5, 4, 2 and 1 leads give three named entries and "2 more 3", which is
    // two people with three leads between them.
    const auto holders = [](const QList<Lead> &leads) {
        QList<QPair<QString, int>> counts;
        for (const Lead &l : leads) {
            // Leads without a holder name are counted together as "Someone".
            const QString name = l.assignedUserName.value_or(QStringLiteral("Someone"));
            auto it = std::find_if(counts.begin(), counts.end(),
                                   [&](const auto &p) { return p.first == name; });
            if (it == counts.end())
                counts.append({name, 1});
            else
                ++it->second;
        }
        // A stable sort keeps equal counts in the order first seen, so the line does not reshuffle
        // from one rebuild to the next.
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
    // Picks the note's text and tone. The amber tone is for choices that can take leads away from
    // someone; the blue one only informs.
    if (m_split.source == u"waiting") {
        note = admin ? QStringLiteral("Leads still in the campaign pool. Nobody below you can see them yet.")
                     : QStringLiteral("Leads you hold yourself and haven't handed on yet.");
    } else if (m_split.source == u"assigned") {
        note = QStringLiteral("These are taken back from whoever has them now and shared again.\nNow with: ") +
               holders(m_in.assignedLeads);
        warn = true;
    } else {
        note = QStringLiteral("Leads already with someone you pick stay with them, up to that person's share. The rest move.");
        // "Both" turns amber only if somebody holds leads now. With an empty assigned list nothing
        // can be taken back, and there would be no holders to name.
        if (!m_in.assignedLeads.isEmpty()) {
            note += QStringLiteral("\nNow with: ") + holders(m_in.assignedLeads);
            warn = true;
        }
    }
    auto *noteLabel = new QLabel(note);
    noteLabel->setObjectName(QStringLiteral("sourceNote"));
    noteLabel->setWordWrap(true);
    noteLabel->setStyleSheet(warn ? QStringLiteral("color:#92400E;padding:2px;")
                                  : QStringLiteral("color:#075985;padding:2px;"));
    auto *noteBox = new QWidget;
    noteBox->setObjectName(QStringLiteral("sourceNoteBox"));
    noteBox->setAttribute(Qt::WA_StyledBackground);
    // The selector names the box, so its background and radius do not spread to the label and icon
    // inside it.
    noteBox->setStyleSheet(warn ? QStringLiteral("#sourceNoteBox{background:#FEF3C7;border-radius:6px;}")
                                : QStringLiteral("#sourceNoteBox{background:#E0F2FE;border-radius:6px;}"));
    auto *noteRow = new QHBoxLayout(noteBox);
    noteRow->setContentsMargins(8, 4, 4, 4);
    auto *noteIcon = new QLabel;
    const QColor noteInk = warn ? QColor(0x92, 0x40, 0x0E) : QColor(0x07, 0x59, 0x85);
    noteIcon->setPixmap(icons::icon(warn ? QStringLiteral("swap_horiz") : QStringLiteral("info"),
                                    noteInk, 18)
                            .pixmap(18, 18));
    noteRow->addWidget(noteIcon, 0, Qt::AlignTop);
    noteRow->addWidget(noteLabel, 1);
    side->addWidget(noteBox);
    // In this mode the number of leads follows from the shares, so a separate count field would
    // compete with them.
    if (m_split.mode == AutoAssignSplit::Mode::Number) {
        side->addWidget(new QLabel(QStringLiteral("How many: set by the numbers in step 3.")));
    } else {
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("How many now")));
        auto *count = new QLineEdit(m_split.countText);
        count->setObjectName(QStringLiteral("autoAssignCount"));
        // Accepts digits and also an empty text, so the field can be cleared while typing.
        // typedCount() returns an optional for that reason.
        count->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), count));
        count->setEnabled(!m_busy);
        count->setMaximumWidth(90);
        // textEdited reports typing but not text set by code, so filling the new field during a
        // rebuild cannot set off another rebuild.
        connect(count, &QLineEdit::textEdited, this, [self](const QString &t) {
            if (!self)
                return;
            self->m_split.countText = t;
            // Deferred, because a rebuild right here would remove the field while it is still
            // handling the key.
            self->rebuildSoon();
        });
        row->addWidget(count);
        const qint64 avail = m_split.available();
        row->addWidget(new QLabel(QStringLiteral("of %1").arg(avail)));
        const std::optional<qint64> typed = m_split.typedCount();
        // An empty field holds no number and so differs from avail as well, which brings the
        // button up. It goes away once the full number stands in the field.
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
        side->addLayout(row);
        // Shown for a valid number below the maximum: 15 typed with 40 available leaves 25 for
        // this line. With 40 typed nothing is left over, and with 50 the number is out of range.
        if (typed && *typed >= 1 && *typed <= avail && avail - m_split.count() > 0) {
            auto *rest = new QLabel(QStringLiteral("The other %1 stay as they are for now.")
                                        .arg(AutoAssignSplit::leads(avail - m_split.count())));
            rest->setObjectName(QStringLiteral("countRest"));
            side->addWidget(rest);
        }
    }
    // In the wide layout this pushes the note and the count row to the top of their own column. In
    // the narrow one, side is the step's main layout and needs no filler.
    if (side != v)
        side->addStretch(1);
    return w;
}

// Builds step 2. The search text and the level filter decide which rows are drawn but do not touch
// m_split.picked, so a ticked person stays picked while hidden.
QWidget *AutoAssignDialog::peopleStep()
{
    const qsizetype k = m_split.picked.size();
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    QPointer<AutoAssignDialog> self(this);
    QPushButton *clearPicks = nullptr;
    if (k > 0) {
        clearPicks = new QPushButton(QStringLiteral("Clear"));
        clearPicks->setObjectName(QStringLiteral("clearPicked"));
        clearPicks->setProperty(theme::variantProperty, QLatin1String(theme::variantText));
        clearPicks->setEnabled(!m_busy);
        connect(clearPicks, &QPushButton::clicked, this, [self] {
            if (!self || self->m_busy)
                return;
            // Works on a copy, because unpick() changes the list that the loop would otherwise be
            // walking.
            const QList<CampaignPerson> picked = self->m_split.picked;
            for (const CampaignPerson &p : picked)
                self->m_split.unpick(p.id);
            self->m_split.evenOut();
            self->rebuild();
        });
    }
    v->addWidget(heading(2, QStringLiteral("Who gets them"),
                         k > 0 ? QStringLiteral("%1 picked").arg(k)
                               : QStringLiteral("Tick one or more people."),
                         clearPicks));
    // Without anyone to pick, the search, the chips and the list would have nothing to act on, so
    // the step ends after this message.
    if (m_in.people.tree.isEmpty() || m_in.people.assignableIds.isEmpty()) {
        v->addWidget(new QLabel(QStringLiteral("There is nobody under you to assign leads to.")));
        v->addStretch(1);
        return w;
    }
    // Filled from m_query, as the field itself is replaced after each key.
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
    // Counts the people who can get leads, not everybody in the tree, so the figure on a chip may
    // be smaller than the number of rows it shows.
    QHash<QString, int> perLevel;
    for (const PeopleRow &r : all)
        if (m_in.people.assignableIds.contains(r.person.id))
            ++perLevel[r.person.level];
    int levelsHeld = 0;
    for (const auto &l : levels)
        levelsHeld += perLevel.value(l.first) > 0 ? 1 : 0;
    // One level alone leaves nothing to choose between: five executives and nobody else give no
    // chips, five executives and one officer give two besides "Everyone".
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
            // A copy, since code is a structured binding that refers into the local list of
            // levels, and that list ends with this method.
            const QString c = code;
            connect(chip, &QPushButton::clicked, this, [self, c] {
                if (!self)
                    return;
                // A second click on the active chip removes the filter. The rebuild then sets the
                // checked state of every chip from m_levelFilter.
                self->m_levelFilter = self->m_levelFilter == c ? QString() : c;
                self->rebuild();
            });
            chips->addWidget(chip);
        }
        chips->addStretch(1);
        v->addLayout(chips);
    }
    // Trimmed, so a search of spaces counts as none. Lower case on both sides makes the match
    // ignore case, in the name or in the login.
    const QString q = m_query.trimmed().toLower();
    const bool narrowed = !q.isEmpty() || !m_levelFilter.isEmpty();
    QList<PeopleRow> rows;
    for (const PeopleRow &r : all) {
        if (!m_levelFilter.isEmpty() && r.person.level != m_levelFilter)
            continue;
        if (!q.isEmpty() && !r.person.name.toLower().contains(q) &&
            !r.person.login.toLower().contains(q))
            continue;
        // A filtered list may show a person without the superior above them, so the indentation is
        // dropped; it would point at the wrong parent.
        rows.append({r.person, narrowed ? 0 : r.depth});
    }
    // "Tick all" acts on these: people who pass the filter and may get leads. Others keep the
    // state they have.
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
        // An empty list would count as fully picked here with 0 of 0, which the test around this
        // block rules out.
        const bool allPicked = pickedShown == shownAssignable.size();
        QString text = allPicked ? QStringLiteral("Untick all") : QStringLiteral("Tick all");
        if (narrowed)
            text += QStringLiteral(" %1 shown").arg(shownAssignable.size());
        auto *tickAll = new QCheckBox(text);
        tickAll->setObjectName(QStringLiteral("tickAll"));
        tickAll->setTristate(true);
        // With 5 shown and 2 of them picked the box is half ticked, and a click then ticks the
        // other 3.
        tickAll->setCheckState(allPicked ? Qt::Checked
                                         : (pickedShown > 0 ? Qt::PartiallyChecked : Qt::Unchecked));
        tickAll->setEnabled(!m_busy);
        // Goes by the captured allPicked and not by the box's own new state: a tristate box steps
        // through three states on a click, while the choice here is between ticking and unticking.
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
                    // The person and an empty share text are added together, so both lists know
                    // the id. Evening out waits until the loop is done, when everyone who shares
                    // is known.
                    self->m_split.picked.append(p);
                    self->m_split.shares[p.id] = QString();
                }
            }
            self->m_split.evenOut();
            self->rebuild();
        });
        v->addWidget(tickAll);
    }
    // The person list scrolls on its own: 320 high in the narrow layout, the rest of the
    // column in the wide one.
    auto *listScroll = new QScrollArea;
    listScroll->setObjectName(QStringLiteral("autoAssignPeopleList"));
    listScroll->setWidgetResizable(true);
    listScroll->setFrameShape(QFrame::NoFrame);
    listScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (m_wide)
        listScroll->setMinimumHeight(120);
    else
        listScroll->setFixedHeight(320);
    auto *listHost = new QWidget;
    auto *list = new QVBoxLayout(listHost);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    listScroll->setWidget(listHost);
    v->addWidget(listScroll, 1);
    if (rows.isEmpty())
        list->addWidget(new QLabel(QStringLiteral("Nobody found")));
    for (const PeopleRow &row : rows) {
        const CampaignPerson &p = row.person;
        // People who may not get leads still appear, which keeps the tree readable, but their box
        // is disabled.
        const bool pickable = m_in.people.assignableIds.contains(p.id);
        const bool picked = std::any_of(m_split.picked.begin(), m_split.picked.end(),
                                        [&](const CampaignPerson &q) { return q.id == p.id; });
        auto *line = new QHBoxLayout;
        // Each level moves the row in by 22 pixels on top of a margin of 4, so depth 2 starts at
        // 48.
        line->setContentsMargins(row.depth * 22 + 4, 2, 4, 2);
        if (row.depth > 0) {
            auto *turn = new QLabel;
            turn->setPixmap(icons::icon(QStringLiteral("subdirectory_arrow_right"),
                                        QColor(0x94, 0xA3, 0xB8), 14)
                                .pixmap(14, 14));
            line->addWidget(turn);
        }
        auto *box = new QCheckBox(p.name);
        if (p.level == u"TL") {
            QFont f = box->font();
            f.setWeight(QFont::Bold);
            box->setFont(f);
        }
        box->setObjectName(QStringLiteral("pick_%1").arg(p.id));
        box->setChecked(picked);
        box->setEnabled(pickable && !m_busy);
        // Copied for the handlers, because p refers to the local rows, which are gone when a click
        // comes.
        const CampaignPerson person = p;
        // clicked comes from the user; the setChecked() above does not emit it, so building the
        // list toggles nobody.
        connect(box, &QCheckBox::clicked, this, [self, person] {
            if (self)
                self->toggle(person);
        });
        line->addWidget(box);
        line->addWidget(makeLevelBadge(p));
        // A person missing from heldCounts reads as 0, and the label is left out for 0.
        if (const int held = m_in.heldCounts.value(p.id); held > 0) {
            auto *holds = new QLabel(QStringLiteral("holds %1").arg(held));
            holds->setToolTip(QStringLiteral("Leads of this campaign with them now"));
            line->addWidget(holds);
        }
        line->addStretch(1);
        // A tap anywhere on the tile ticks as the box does (assignable people only).
        auto *host = new TapArea([self, person, pickable] {
            if (self && pickable)
                self->toggle(person);
        });
        host->setObjectName(QStringLiteral("personTile"));
        host->setProperty("personId", p.id);
        host->setLayout(line);
        if (picked) {
            // A QWidget subclass does not paint a stylesheet background by itself; this attribute
            // asks for it.
            host->setAttribute(Qt::WA_StyledBackground);
            host->setStyleSheet(QStringLiteral("#personTile{background:#F1F5FB;border-radius:6px;}"));
        }
        if (!pickable) {
            // Not assignable: drawn at 45 % opacity.
            box->setStyleSheet(QStringLiteral("color:rgba(15,23,42,115);"));
        }
        list->addWidget(host);
    }
    list->addStretch(1);
    return w;
}

// Builds step 3 from the mode, the picked people and their share texts. The lead counts come from
// m_split each time, so a figure shown here cannot lag behind what was typed.
QWidget *AutoAssignDialog::splitStep()
{
    using M = AutoAssignSplit::Mode;
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    const M mode = m_split.mode;
    QPointer<AutoAssignDialog> self(this);
    QPushButton *even = nullptr;
    // Offered where shares can differ: not in equal mode, and not for a single person, who has
    // nobody to be even with.
    if (mode != M::Equal && m_split.picked.size() >= 2) {
        even = new QPushButton(QStringLiteral("Even out"));
        even->setObjectName(QStringLiteral("evenOut"));
        even->setIcon(icons::icon(QStringLiteral("balance"), QColor(palette::brandBlue), 18));
        even->setProperty(theme::variantProperty, QLatin1String(theme::variantText));
        even->setEnabled(!m_busy);
        connect(even, &QPushButton::clicked, this, [self] {
            if (!self || self->m_busy)
                return;
            self->m_split.evenOut();
            self->rebuild();
        });
    }
    v->addWidget(heading(3, QStringLiteral("How to split"),
                         mode == M::Equal     ? QStringLiteral("Everyone gets the same number of leads.")
                         : mode == M::Percent ? QStringLiteral("Give each person a percentage. Together they make 100%.")
                                              : QStringLiteral("Type exactly how many leads each person gets."),
                         even));
    // Three equal segments on a grey track; the chosen one raised and blue.
    auto *track = new QWidget;
    track->setObjectName(QStringLiteral("splitPicker"));
    track->setAttribute(Qt::WA_StyledBackground);
    track->setStyleSheet(QStringLiteral(
        "#splitPicker{background:#F1F5F9;border-radius:8px;}"
        "#splitPicker QPushButton{border:none;background:transparent;color:#475569;padding:6px;"
        "border-radius:6px;}"
        "#splitPicker QPushButton:checked{background:white;color:#004B93;font-weight:700;"
        "border:1px solid #CBD5E1;}"));
    auto *modes = new QHBoxLayout(track);
    modes->setContentsMargins(3, 3, 3, 3);
    modes->setSpacing(3);
    const struct
    {
        M mode;
        QString label;
        const char *name;
        const char *icon;
    } segments[] = {{M::Equal, QStringLiteral("Equally"), "splitEqual", "drag_handle"},
                    {M::Percent, QStringLiteral("By %"), "splitPercent", "percent"},
                    {M::Number, QStringLiteral("By number"), "splitNumber", "tag"}};
    for (const auto &s : segments) {
        auto *b = new QPushButton(s.label);
        b->setObjectName(QString::fromLatin1(s.name));
        b->setIcon(icons::icon(QString::fromLatin1(s.icon),
                               mode == s.mode ? QColor(palette::brandBlue) : QColor(0x47, 0x55, 0x69), 18));
        b->setCheckable(true);
        b->setChecked(mode == s.mode);
        b->setEnabled(!m_busy);
        // Copied for the lambda, as the array of segments ends with this method.
        const M m = s.mode;
        connect(b, &QPushButton::clicked, this, [self, m] {
            if (self)
                self->setMode(m);
        });
        modes->addWidget(b, 1);
    }
    v->addWidget(track);
    // Ends the step early, so the code below can count on at least one picked person.
    if (m_split.picked.isEmpty()) {
        auto *none = new QLabel(QStringLiteral("Tick people in step 2 to see who gets how many."));
        none->setObjectName(QStringLiteral("noPicksBox"));
        none->setAlignment(Qt::AlignCenter);
        none->setWordWrap(true);
        none->setStyleSheet(QStringLiteral("background:#F1F5F9;color:#64748B;border-radius:8px;padding:18px;"));
        v->addWidget(none);
        v->addStretch(1);
        return w;
    }
    // The share rows and the total row in one bordered box, divided by rules.
    auto *sharesBox = new QFrame;
    sharesBox->setObjectName(QStringLiteral("sharesBox"));
    sharesBox->setStyleSheet(QStringLiteral("#sharesBox{border:1px solid #E2E8F0;border-radius:8px;}"));
    auto *boxed = new QVBoxLayout(sharesBox);
    boxed->setContentsMargins(10, 6, 10, 6);
    const auto rule = [] {
        auto *line = new QFrame;
        line->setFrameShape(QFrame::HLine);
        line->setStyleSheet(QStringLiteral("color:#E2E8F0;"));
        return line;
    };
    // Runs parallel to m_split.picked: entry i is the number of leads for person i.
    const QList<qint64> counts = m_split.counts();
    // The total is the base for percentages and bars, while sum adds up the rows as shown, so that
    // the last line can be compared with what is available.
    const qint64 total = m_split.count();
    qint64 sum = 0;
    for (qsizetype i = 0; i < m_split.picked.size(); ++i) {
        const CampaignPerson &p = m_split.picked.at(i);
        // value() gives 0 past the end of the list, so a person without a count shows 0 instead of
        // reading out of range.
        const qint64 c = counts.value(i);
        sum += c;
        auto *row = new QHBoxLayout;
        row->addWidget(new ElidedLabel(p.name), 1);
        row->addWidget(makeLevelBadge(p));
        if (mode != M::Equal) {
            // Shows the text as it was typed, not a number made from it; a half-typed "12." would
            // otherwise lose its point at the next rebuild.
            auto *share = new QLineEdit(m_split.shares.value(p.id));
            share->setObjectName(QStringLiteral("share_%1").arg(p.id));
            share->setAlignment(Qt::AlignRight);
            share->setMaximumWidth(80);
            share->setEnabled(!m_busy);
            // Lead counts take digits only, percentages also one decimal point: "33.5" can be
            // typed in percent mode but not in number mode. Empty text is allowed in both.
            share->setValidator(new QRegularExpressionValidator(
                QRegularExpression(mode == M::Number ? QStringLiteral("\\d*")
                                                     : QStringLiteral("\\d*\\.?\\d*")),
                share));
            const qint64 id = p.id;
            connect(share, &QLineEdit::textEdited, this, [self, id](const QString &t) {
                if (!self)
                    return;
                // Stores the text alone. The counts, the total and the status line follow from it
                // in the rebuild queued next.
                self->m_split.shares[id] = t;
                self->rebuildSoon();
            });
            row->addWidget(share);
            if (mode == M::Percent)
                row->addWidget(new QLabel(QStringLiteral("%")));
        }
        QString figure = QStringLiteral("<b>%1</b>").arg(AutoAssignSplit::leads(c));
        // Gives the share as a percentage, so 5 of 20 leads is 25. Percent mode leaves it out
        // because the field beside it already shows one, and the test on total avoids dividing by
        // zero.
        if (mode != M::Percent && total > 0)
            figure += QStringLiteral(" <span style='color:#64748B'>%1%</span>")
                          .arg(AutoAssignSplit::fmt(100.0 * double(c) / double(total)));
        auto *fig = new QLabel(figure);
        fig->setObjectName(QStringLiteral("shareCount_%1").arg(p.id));
        fig->setMinimumWidth(64);
        fig->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(fig);
        auto *remove = new QToolButton;
        remove->setIcon(icons::icon(QStringLiteral("close"), QColor(0x64, 0x74, 0x8B), 18));
        remove->setAutoRaise(true);
        remove->setToolTip(QStringLiteral("Remove"));
        remove->setAccessibleName(QStringLiteral("Remove"));
        remove->setEnabled(!m_busy);
        const CampaignPerson person = p;
        connect(remove, &QPushButton::clicked, this, [self, person] {
            // Everyone in this list is picked, so toggle() can only remove the person here.
            if (self)
                self->toggle(person);
        });
        row->addWidget(remove);
        auto *host = new QWidget;
        auto *stack = new QVBoxLayout(host);
        stack->setContentsMargins(0, 0, 0, 4);
        stack->setSpacing(4);
        stack->addLayout(row);
        // The same guard against a total of 0 as above; the bar is then empty.
        stack->addWidget(new ShareBar(total > 0 ? double(c) / double(total) : 0.0));
        // Puts a line between people but none above the first.
        if (i > 0)
            boxed->addWidget(rule());
        boxed->addWidget(host);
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
        // A small tolerance, because typed decimals rarely add up to exactly 100 in floating
        // point: 99.995 is still green, 99.9 is red.
        const bool whole = std::abs(pct - 100.0) <= 0.01;
        pctLabel->setStyleSheet(QStringLiteral("font-weight:600;color:%1;").arg(whole ? QStringLiteral("#047857")
                                                                                      : QStringLiteral("#DC2626")));
        totalLine->addWidget(pctLabel);
    }
    totalLine->addStretch(1);
    auto *totalRow = new QLabel(QStringLiteral("%1 of %2").arg(sum).arg(AutoAssignSplit::leads(m_split.available())));
    totalRow->setObjectName(QStringLiteral("shareTotal"));
    // Numbers typed per person can add up to more than there is: 45 handed out of 40 turns the
    // line red.
    if (sum > m_split.available())
        totalRow->setStyleSheet(QStringLiteral("color:#DC2626;font-weight:600;"));
    totalLine->addWidget(totalRow);
    boxed->addWidget(rule());
    boxed->addWidget(totalHost);
    v->addWidget(sharesBox);
    v->addStretch(1);
    return w;
}

// Reads m_result without a check, so it may be called only when a result is there; rebuild() tests
// that first.
QWidget *AutoAssignDialog::resultView()
{
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    const AutoAssignResult &r = *m_result;
    auto *check = new QLabel;
    check->setObjectName(QStringLiteral("autoAssignResultCheck"));
    check->setPixmap(icons::icon(QStringLiteral("check"), Qt::white, 32).pixmap(32, 32));
    check->setAlignment(Qt::AlignCenter);
    check->setFixedSize(56, 56);
    check->setStyleSheet(QStringLiteral("background:#16A34A;border-radius:28px;"));
    v->addWidget(check, 0, Qt::AlignHCenter);
    auto *title = new QLabel(QStringLiteral("<b>%1 assigned</b>").arg(AutoAssignSplit::leads(r.assigned)));
    title->setObjectName(QStringLiteral("autoAssignResultTitle"));
    title->setAlignment(Qt::AlignCenter);
    v->addWidget(title);
    const auto grey = [](const QString &text) {
        auto *l = new QLabel(text);
        l->setAlignment(Qt::AlignCenter);
        l->setWordWrap(true);
        l->setStyleSheet(QStringLiteral("color:#64748B;"));
        return l;
    };
    // assigned counts leads that stayed with their holder too. With 30 assigned and 26 moved, this
    // line speaks of the other 4.
    if (r.assigned - r.moved > 0)
        v->addWidget(grey(AutoAssignSplit::leads(r.assigned - r.moved) +
                          QStringLiteral(" were already with the right person.")));
    if (r.remaining > 0) {
        // The wording follows where the leftover leads are: with their present holders, in the
        // pool, or with the user who opened the dialog.
        const QString phrase = m_split.source != u"waiting" ? QStringLiteral("stay where they are")
                               : m_in.people.isAdmin       ? QStringLiteral("stay in the pool")
                                                           : QStringLiteral("stay with you");
        v->addWidget(grey(AutoAssignSplit::leads(r.remaining) + u' ' + phrase +
                          QStringLiteral(" for later.")));
    }
    // The extra column appears once any person's moved and total figures differ. If they agree for
    // everybody, it would just repeat the last column.
    const bool newColumn = std::any_of(r.perUser.begin(), r.perUser.end(),
                                       [](const AutoAssignResult::PerUser &u) { return u.moved != u.count; });
    QString table = QStringLiteral("<table width='100%' border='1' cellspacing='0' cellpadding='6' "
                                   "style='border-color:#E2E8F0;border-style:solid;'>"
                                   "<tr style='background-color:#F1F5F9;'><th align=left>Person</th>") +
                    (newColumn ? QStringLiteral("<th align=right>New to them</th>") : QString()) +
                    QStringLiteral("<th align=right>Leads</th></tr>");
    // Names are escaped because the table is HTML. Each cell fills its own placeholder, so a "%1"
    // inside a name is not replaced by a figure that follows.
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
    // Queued, so the current key event finishes first. With the dialog as context object, a call
    // still waiting is dropped when the dialog is destroyed. Several quick edits queue several
    // rebuilds, each drawn from the state at that moment.
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self)
                self->rebuild();
        },
        Qt::QueuedConnection);
}

// Draws the whole dialog from m_result, m_split, m_error and m_busy, so a handler needs to change
// one of these and call this, nothing more. Pointers to step widgets must not be kept, since each
// call replaces them.
void AutoAssignDialog::rebuild()
{
    // Every edit rebuilds the steps: the field being typed in keeps the focus and the cursor.
    QString focusName;
    int cursor = -1;
    // Has to happen before the body is cleared. A field in some other window is left alone,
    // because the dialog must be its ancestor.
    if (auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        edit && isAncestorOf(edit)) {
        // The field is found again by name after the rebuild, so each field needs a name that is
        // unique and stays the same, such as "share_" with the person's id.
        focusName = edit->objectName();
        cursor = edit->cursorPosition();
    }
    // Many calls come from a signal of a widget inside this layout, such as a ticked box, so the
    // clearing must not destroy that sender while its signal is still running.
    clearLayout(m_body, LayoutClear::Retire);
    // Once there is a result the steps are over: the footer shrinks to a single "Done" button and
    // the code below is skipped. A click on that button reaches submit(), which then closes the
    // dialog.
    if (m_result) {
        fitToWindow();
        m_body->addWidget(resultView());
        m_status->clear();
        m_statusIcon->hide();
        m_spinner->hide();
        m_cancel->hide();
        m_close->setEnabled(true);
        m_assign->setIcon(QIcon());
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
        // The people keep a fixed width, and the split gets the rest in a scroll area of its own,
        // so a long list of shares does not move the people list.
        people->setFixedWidth(440);
        h->addWidget(people);
        auto *splitScroll = new QScrollArea;
        splitScroll->setObjectName(QStringLiteral("autoAssignSplitScroll"));
        splitScroll->setWidgetResizable(true);
        splitScroll->setFrameShape(QFrame::NoFrame);
        splitScroll->setWidget(splitStep());
        h->addWidget(splitScroll, 1);
        m_body->addWidget(columns, 1);
    } else {
        m_body->addWidget(peopleStep());
        m_body->addWidget(splitStep());
        m_body->addStretch(1);
    }
    // Shown at once and not when the event loop next runs, because a field that is not visible yet
    // cannot take the focus restored below.
    for (int i = 0; i < m_body->count(); ++i)
        if (QWidget *w = m_body->itemAt(i)->widget())
            w->show();
    if (!focusName.isEmpty())
        if (auto *edit = findChild<QLineEdit *>(focusName); edit && edit->isEnabled()) {
            edit->setFocus();
            // The new text may be shorter than the old one, so the cursor is held to its length:
            // position 5 in a text of 2 becomes 2.
            edit->setCursorPosition(std::min(cursor, int(edit->text().size())));
        }
    const QString problem = m_split.problem();
    const qsizetype k = m_split.picked.size();
    // A failed send comes before an unfinished choice, and that before the ready line. m_error
    // stays until the next submit() clears it, so the message outlasts further edits. The icon and
    // its colour below use the same order and must be changed along with it.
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
    // The narrow layout has no Cancel button; the close button in the header does its work there.
    m_cancel->setVisible(m_wide);
    m_cancel->setEnabled(!m_busy);
    m_close->setEnabled(!m_busy);
    m_spinner->setVisible(m_busy);
    const QString statusIcon = !m_error.isEmpty() ? QStringLiteral("error")
                               : !problem.isEmpty() ? QStringLiteral("info")
                                                    : QStringLiteral("check_circle");
    const QColor statusInk = !m_error.isEmpty() ? QColor(0xDC, 0x26, 0x26)
                             : !problem.isEmpty() ? QColor(0xB4, 0x53, 0x09)
                                                  : QColor(0x04, 0x78, 0x57);
    m_statusIcon->setPixmap(icons::icon(statusIcon, statusInk, 18).pixmap(18, 18));
    m_statusIcon->show();
    m_assign->setIcon(m_busy ? QIcon() : icons::icon(QStringLiteral("auto_awesome"), Qt::white, 18));
    m_assign->setText(m_busy              ? QStringLiteral("Assigning...")
                      : problem.isEmpty() ? QStringLiteral("Assign ") + AutoAssignSplit::leads(m_split.count())
                                          : QStringLiteral("Assign"));
    // The same two conditions are tested again in submit(), so a click that slips through does
    // nothing.
    m_assign->setEnabled(problem.isEmpty() && !m_busy);
}

// Sends the split and shows how it went. Everything the request needs is copied out of the dialog
// before the wait, since the dialog may be gone when the answer arrives.
QCoro::Task<> AutoAssignDialog::submit()
{
    // The submit button doubles as "Done" after a success, so a further click closes and does not
    // assign again.
    if (m_result) {
        finish();
        co_return;
    }
    if (m_busy || !m_split.problem().isEmpty())
        co_return;
    QPointer<AutoAssignDialog> self(this);
    m_error.clear();
    // Carries the reply from the step to this coroutine. Shared ownership lets the step write to
    // it even if the dialog has been destroyed meanwhile.
    auto result = std::make_shared<std::optional<AutoAssignResult>>();
    const qint64 cid = m_in.campaign.id;
    // Read together before the first wait, so the count, the ids and the shares describe one and
    // the same state of the split.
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
    // Used for the fingerprint and not as the request body. Whatever changes the request has to
    // appear here too, or two different requests would get the same fingerprint. A missing count
    // goes in as null.
    const QJsonObject what{{QStringLiteral("campaign"), cid},   {QStringLiteral("by_number"), byNumber},
                           {QStringLiteral("count"), count ? QJsonValue(*count) : QJsonValue()},
                           {QStringLiteral("lead_ids"), idsJson}, {QStringLiteral("shares"), sharesJson},
                           {QStringLiteral("source"), source}};
    // Captures values and no dialog pointer, so it can run on without the dialog. A coroutine
    // lambda reads its captures from the closure object, so that object has to live until the step
    // has finished.
    send::SendStep step = [cid, byNumber, count, leadIds, shares, source, limit,
                           result](QString) -> QCoro::Task<send::Outcome> {
        auto task = CampaignService::autoAssign(cid, byNumber, count, leadIds, shares, source, limit);
        AutoAssignResult reply = co_await std::move(task);
        *result = reply;
        co_return send::Outcome::done();
    };
    // A QCoro task starts running when it is called, so the guard can report busy before the
    // rebuild that follows. The other way round, that rebuild would still draw the idle state.
    QCoro::Task<send::Outcome> sending = m_send->run(send::fingerprint(what), step);
    rebuild(); // "Assigning..." while it runs
    const send::Outcome outcome = co_await std::move(sending);
    // Nothing of the dialog may be touched before this test, as it can be destroyed during the
    // wait. An ignored send changes neither the result nor the error.
    if (!self || outcome.kind == send::Outcome::Kind::Ignored)
        co_return;
    // Other failures stay in the dialog for another try; a time-out closes it, since the same
    // leads could otherwise be sent twice.
    if (outcome.timedOut && !outcome.ok()) {
        // The server may have assigned them: nothing may go again before the campaign reloads.
        m_unknown = true;
        finish();
        co_return;
    }
    // A result is taken only if the guard reports success and a reply was stored. Otherwise the
    // message goes to the footer without its leading "Exception: ", which is the 11 characters cut
    // off. The picks and shares stay as they were, so the user can correct them and send again.
    if (outcome.ok() && result->has_value())
        m_result = *result;
    else
        m_error = outcome.message.startsWith(QLatin1String("Exception: ")) ? outcome.message.mid(11)
                                                                           : outcome.message;
    // Draws either the result or the steps with the error in the footer.
    rebuild();
}

// QDialog calls this for Escape and for a close request of the window, so both respect the busy
// check. finish() ends with done() and not reject(), which would lead straight back here.
void AutoAssignDialog::reject()
{
    finish();
}

// Completes when the dialog has finished. The inputs are taken by value and moved on, so the
// caller need not keep them alive during the wait.
QCoro::Task<AutoAssignEnd> showAutoAssignDialog(QWidget *context, AutoAssignInputs inputs)
{
    // The context can be destroyed while the dialog is open, and as its parent it takes the dialog
    // with it. Both are held by guarded pointers that become null in that case.
    QPointer<QWidget> guard(context);
    QPointer<AutoAssignDialog> dialog = new AutoAssignDialog(std::move(inputs), context);
    DialogBackdrop::present(dialog, context);
    co_await qCoro(dialog.data(), &QDialog::finished);
    AutoAssignEnd end = AutoAssignEnd::Cancelled;
    if (dialog) {
        // Read before the deletion is requested. If the dialog is already gone, the end stays
        // Cancelled.
        end = dialog->end();
        // Deferred, because this code may be running inside the dialog's own finished signal,
        // where a direct delete would destroy the sender.
        dialog->deleteLater();
    }
    // When the context is gone the answer is Cancelled whatever the dialog said, so the caller is
    // not told to update a page that no longer exists.
    co_return guard ? end : AutoAssignEnd::Cancelled;
}
