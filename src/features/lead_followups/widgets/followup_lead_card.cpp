/*
 * Draws one lead as a card and runs the actions offered on it. rebuild() clears the card and lays
 * it out again from the lead's JSON and the controller's marks: expanded, saving, focused and the
 * chosen tab. Clicks on the head or a tab change the controller, not the card; its
 * leadMarksChanged signal leads back to rebuild(). m_shownExpanded holds the state drawn last, so
 * that a change of it can be animated. The form coroutines work with a guarded controller pointer,
 * because the card may be gone when they resume.
 */
#include "features/lead_followups/widgets/followup_lead_card.h"

#include "core/async.h"
#include "core/json.h"
#include "core/navigator.h"
#include "core/utils/date_utils.h"
#include "core/utils/link_helper.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/wrapped_label.h"
#include "features/lead_followups/models/followup_controller.h"
#include "features/lead_followups/models/followup_insights.h"
#include "features/lead_followups/widgets/follow_up_form_sheet.h"
#include "features/lead_followups/widgets/followup_look.h"
#include "features/lead_followups/widgets/whatsapp_send_sheet.h"
#include "features/lead_list/services/follow_up_service.h"
#include "features/lead_meetings/lead_meetings_routes.h"
#include "features/lead_meetings/widgets/meeting_list_widget.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace followup_insights;

namespace {

// Colours are 0xAARRGGBB. A fresh lead leaves the switch and gets the violet at the end, which
// also gives the function a result for a value outside the cases.
QRgb followUpColor(FollowUpState s)
{
    switch (s) {
    case FollowUpState::overdue: return 0xFFDC2626;
    case FollowUpState::today: return 0xFF00B853;
    case FollowUpState::upcoming: return 0xFFD97706;
    case FollowUpState::fresh: break;
    }
    return 0xFF7C3AED;
}

using followup_look::hex;
using followup_look::meetingColor;
using followup_look::rgba;

QRgb bandColor(PriorityBand b)
{
    return b == PriorityBand::hot ? 0xFFEA580C : b == PriorityBand::warm ? 0xFFD97706 : 0xFF64748B;
}

// The prefix and text are escaped, so a "<" in them shows as a character. The icon goes into the
// rich text as it is, so pass a fixed glyph there and not data of the lead.
QLabel *chip(QWidget *parent, const QString &icon, const QString &text, QRgb color,
             const QString &prefix = {})
{
    QString html = icon + QStringLiteral("&nbsp;");
    if (!prefix.isEmpty())
        html += QStringLiteral("<span style='color:%1;font-weight:600'>%2</span>&nbsp;&nbsp;")
                    .arg(rgba(color, 0.75), prefix.toHtmlEscaped());
    // Formatted by itself before it is appended, so a "%1" inside the prefix is not taken for a
    // placeholder.
    html += QStringLiteral("<b>%1</b>").arg(text.toHtmlEscaped());
    auto *l = new QLabel(html, parent);
    l->setTextFormat(Qt::RichText);
    l->setStyleSheet(QStringLiteral("QLabel{color:%1;background:%2;border:1px solid %3;"
                                    "border-radius:10px;padding:3px 9px;}")
                         .arg(hex(color), rgba(color, 0.08), rgba(color, 0.22)));
    return l;
}

QList<QJsonObject> followUpsOf(const QJsonObject &lead)
{
    return json::objects(lead.value(QStringLiteral("followups")));
}

} // namespace

namespace followup_card {

// Takes the first character of at most two words: "asha  rao mehta" gives "AR", "asha" gives "A".
// A blank name gives "?", so the avatar is never empty.
QString initials(const QString &name)
{
    const QStringList parts = name.trimmed().split(QRegularExpression(QStringLiteral("\\s+")),
                                                   Qt::SkipEmptyParts);
    QString out;
    for (int i = 0; i < parts.size() && i < 2; ++i)
        out += parts[i].left(1).toUpper();
    return out.isEmpty() ? QStringLiteral("?") : out;
}

// Joins the parts that are there, for example a phone and a company as "555 0100  ·  Acme". With
// none of the four the result is empty, and rebuild() then leaves the line out.
QString contactLine(const QJsonObject &lead)
{
    QStringList parts;
    const QString phone = json::text(lead, QStringLiteral("phone"));
    const QString company = json::text(lead, QStringLiteral("company_name"));
    const QString ba = json::text(lead, QStringLiteral("associate_name"));
    const QString user = json::text(lead, QStringLiteral("assigned_to"));
    if (!phone.isEmpty())
        parts << phone;
    if (!company.isEmpty())
        parts << company;
    if (!ba.isEmpty())
        parts << QStringLiteral("BA: ") + ba;
    if (!user.isEmpty())
        parts << QStringLiteral("👤 ") + user;
    return parts.join(QStringLiteral("  ·  "));
}

// The plural "s" is dropped for exactly one, so one follow-up and no meetings read "1 follow-up ·
// 0 meetings". A missing meetings value counts as 0.
QString historyText(const QJsonObject &lead)
{
    const int n = static_cast<int>(followUpsOf(lead).size());
    const int m = static_cast<int>(lead.value(QStringLiteral("meetings")).toArray().size());
    return QStringLiteral("%1 follow-up%2 · %3 meeting%4")
        .arg(n)
        .arg(n == 1 ? "" : "s")
        .arg(m)
        .arg(m == 1 ? "" : "s");
}

// Builds up to three parts: when the entry was logged, by whom, and the next date. Each part is
// left out when its value is missing or cannot be read.
QString historyMeta(const QJsonObject &f)
{
    QStringList parts;
    const QString logged =
        date_utils::formatIst(f.value(QStringLiteral("created_at")), QStringLiteral("dd MMM yyyy, hh:mm a"));
    if (!logged.isEmpty())
        parts << QStringLiteral("Logged ") + logged;
    QString author;
    const QJsonValue by = f.value(QStringLiteral("created_by"));
    // An author is shown just for an object, where the full name goes before the username. A bare
    // id or null gives no "by" part.
    if (by.isObject()) {
        author = json::text(by.toObject(), QStringLiteral("full_name"));
        if (author.isEmpty())
            author = json::text(by.toObject(), QStringLiteral("username"));
    }
    if (!author.isEmpty())
        parts << QStringLiteral("by ") + author;
    const QDate next = json::date(f.value(QStringLiteral("follow_up_date")));
    if (next.isValid()) {
        QString s = QStringLiteral("→ next on ") +
                    QLocale::c().toString(next, QStringLiteral("dd MMM yyyy"));
        const QString timeText = json::text(f, QStringLiteral("follow_up_time"));
        // The time may come with or without seconds: "14:30:00" and "14:30" both show as "02:30
        // PM". Any other text drops the time and keeps the date.
        QTime t = QTime::fromString(timeText, QStringLiteral("HH:mm:ss"));
        if (!t.isValid())
            t = QTime::fromString(timeText, QStringLiteral("HH:mm"));
        if (t.isValid())
            s += QStringLiteral(", ") + QLocale::c().toString(t, QStringLiteral("hh:mm AP"));
        parts << s;
    }
    return parts.join(QStringLiteral("  ·  "));
}

// The date follows the label when there is one, as in " · 05 Mar"; otherwise the label stands
// alone.
QString followUpChipText(const QJsonObject &lead)
{
    const FollowUpInsight f = followUpInsightOf(lead);
    QString s = f.label();
    if (f.date.isValid())
        s += QStringLiteral(" · ") + QLocale::c().toString(f.date, QStringLiteral("dd MMM"));
    return s;
}

} // namespace followup_card

FollowUpLeadCard::FollowUpLeadCard(const QJsonObject &lead, FollowUpController *controller,
                                   Rights rights, std::function<void(const QJsonObject &)> aiBrief,
                                   QWidget *parent)
    : QFrame(parent), m_lead(lead), m_id(json::integer(lead, QStringLiteral("id"), 0)),
      m_controller(controller), m_rights(rights), m_aiBrief(std::move(aiBrief))
{
    setObjectName(QStringLiteral("followUpLeadCard"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // A card made open (the focused lead) opens without the animation.
    m_shownExpanded = controller && controller->isExpanded(m_id);
    if (controller)
        connect(controller, &FollowUpController::leadMarksChanged, this, [this](qint64 id) {
            // The signal names the lead that changed, so a change of another lead does not rebuild
            // this card.
            if (id == m_id)
                rebuild();
        });
    rebuild();
}

CardArrow::CardArrow(qreal angle, QWidget *parent) : QWidget(parent), m_angle(angle)
{
    setObjectName(QStringLiteral("followUpArrow"));
    setFixedSize(18, 18);
    // Mouse events pass through the arrow, so a click on it still counts as a click on the card's
    // head.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CardArrow::setAngle(qreal angle)
{
    m_angle = angle;
    update();
}

// Starts from the angle shown now. The animation deletes itself when it stops, and as a child of
// the arrow it also ends with the arrow if a rebuild removes that first.
void CardArrow::turnTo(qreal angle)
{
    auto *turn = new QPropertyAnimation(this, "angle", this);
    turn->setDuration(250);
    turn->setStartValue(m_angle);
    turn->setEndValue(angle);
    turn->start(QAbstractAnimation::DeleteWhenStopped);
}

void CardArrow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The origin moves to the middle of the widget, (9, 9) for its 18 by 18 pixels, before the
    // rotation; in the other order the chevron would swing around the corner. At 0 degrees it
    // points down, at 180 up.
    p.translate(width() / 2.0, height() / 2.0);
    p.rotate(m_angle);
    QPainterPath chevron;
    chevron.moveTo(-4.5, -2);
    chevron.lineTo(0, 2.5);
    chevron.lineTo(4.5, -2);
    p.setPen(QPen(QColor(0x64, 0x74, 0x8B), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(chevron);
}

namespace {

// Opens (or closes) panel by its height in 260 ms; done runs at the end.
void animateHeight(QWidget *panel, int from, int to, std::function<void()> done = {})
{
    // Set before the animation starts, so an opening panel does not show at full height for a
    // moment.
    panel->setMaximumHeight(from);
    auto *grow = new QPropertyAnimation(panel, "maximumHeight", panel);
    grow->setDuration(260);
    grow->setEasingCurve(QEasingCurve::OutCubic);
    grow->setStartValue(from);
    grow->setEndValue(to);
    // The panel is both the parent of the animation and the context of this connection, so done is
    // not called for a panel that has been destroyed.
    QObject::connect(grow, &QPropertyAnimation::finished, panel, [panel, done] {
        if (done)
            done();
    });
    grow->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace

// Runs in a fixed order: compare the controller's state with the one drawn last, clear the old
// widgets, then draw the saving bar, the main part and the details. It is called for each mark
// change of the lead, so a widget pointer taken from the card before a rebuild must not be used
// after it.
void FollowUpLeadCard::rebuild()
{
    const bool expanded = m_controller && m_controller->isExpanded(m_id);
    // True just when the card opens or closes. A saving mark or a tab change on an open card keeps
    // it false, and the card is redrawn without movement.
    const bool turned = expanded != m_shownExpanded;
    // Read before m_shownExpanded is overwritten; the arrow below needs the old state.
    const bool wasExpanded = m_shownExpanded;
    m_shownExpanded = expanded;
    // Closing: the old details stay while they shrink away.
    QPointer<QWidget> closing = turned && !expanded ? m_details : QPointer<QWidget>();
    // Deletion is deferred because a rebuild can be started from a click on one of these widgets,
    // which must survive its own signal. The closing panel is spared and put back at the end.
    clearLayout(m_layout, LayoutClear::DeleteLater, {closing});
    // Cleared for the closing case too; from here on the old panel is reached through closing
    // alone.
    m_details = nullptr;
    const bool saving = m_controller && m_controller->isSavingLead(m_id);
    const bool focused = m_controller && m_controller->focusLeadId() == m_id;
    const FollowUpInsight f = followUpInsightOf(m_lead);
    const MeetingInsight m = meetingInsightOf(m_lead);
    const int score = priorityScoreOf(m_lead);
    const PriorityBand band = bandOf(score);
    // One colour for the follow-up state, shared by the left edge, the avatar and the follow-up
    // chip.
    const QRgb fColor = followUpColor(f.state);
    // The selector names the card's object, so the border is not inherited by the frames and
    // labels inside it.
    setStyleSheet(QStringLiteral("QFrame#followUpLeadCard{background:white;border-radius:12px;"
                                 "border:%1;}")
                      .arg(focused ? QStringLiteral("1.5px solid ") + rgba(0xFF004B93, 0.5)
                                   : QStringLiteral("1px solid #E2E8F0")));

    if (saving) {
        auto *bar = new QProgressBar(this);
        bar->setObjectName(QStringLiteral("followUpSaving"));
        // A range of 0 to 0 makes the bar a busy indicator without a percentage.
        bar->setRange(0, 0);
        bar->setFixedHeight(3);
        bar->setTextVisible(false);
        m_layout->addWidget(bar);
    }

    auto *main = new QFrame(this);
    main->setObjectName(QStringLiteral("followUpCardMain"));
    main->setStyleSheet(QStringLiteral("QFrame#followUpCardMain{border-left:4px solid %1;"
                                       "border-top-left-radius:12px;}")
                            .arg(hex(fColor)));
    auto *v = new QVBoxLayout(main);
    v->setContentsMargins(14, 12, 14, 10);
    v->setSpacing(8);

    // The head is the area that reacts to a click, see mouseReleaseEvent(). The action bar is
    // added to main instead, so the space around its buttons does not toggle the card.
    m_head = new QWidget(main);
    auto *hv = new QVBoxLayout(m_head);
    hv->setContentsMargins(0, 0, 0, 0);
    hv->setSpacing(8);
    auto *header = new QHBoxLayout;
    // The fallback is for a missing or null name, and the avatar then shows "UL".
    const QString nameRaw = m_lead.contains(QStringLiteral("name")) &&
                                    !m_lead.value(QStringLiteral("name")).isNull()
                                ? json::text(m_lead, QStringLiteral("name"))
                                : QStringLiteral("Unknown lead");
    auto *avatar = new QLabel(followup_card::initials(nameRaw), m_head);
    avatar->setObjectName(QStringLiteral("followUpAvatar"));
    avatar->setFixedSize(40, 40);
    avatar->setAlignment(Qt::AlignCenter);
    avatar->setStyleSheet(QStringLiteral("QLabel{background:%1;color:%2;border-radius:20px;"
                                         "font-weight:700;}")
                              .arg(rgba(fColor, 0.12), hex(fColor)));
    header->addWidget(avatar, 0, Qt::AlignTop);
    auto *who = new QVBoxLayout;
    who->setSpacing(2);
    auto *nameRow = new QHBoxLayout;
    auto *name = new QLabel(nameRaw, m_head);
    name->setObjectName(QStringLiteral("followUpLeadName"));
    name->setStyleSheet(QStringLiteral("font-weight:700;font-size:14px;color:#0F172A;"));
    nameRow->addWidget(name);
    // The number is cut to a whole one: 3 gives three stars, 3.7 also three. A missing value or
    // one that is not a number reads as 0 and adds no label.
    const int stars = static_cast<int>(m_lead.value(QStringLiteral("lead_star")).toDouble());
    if (stars > 0) {
        auto *s = new QLabel(QString(stars, QChar(0x2605)), m_head);
        s->setObjectName(QStringLiteral("followUpStars"));
        s->setStyleSheet(QStringLiteral("color:#F59E0B;"));
        nameRow->addWidget(s);
    }
    auto *status = new QLabel(leadStatusLabel(m_lead.value(QStringLiteral("status"))), m_head);
    status->setObjectName(QStringLiteral("followUpStatus"));
    status->setStyleSheet(QStringLiteral("QLabel{background:#F1F5F9;color:#475569;border-radius:6px;"
                                         "padding:1px 6px;font-size:11px;}"));
    nameRow->addWidget(status);
    nameRow->addStretch(1);
    who->addLayout(nameRow);
    const QString contact = followup_card::contactLine(m_lead);
    if (!contact.isEmpty()) {
        auto *c = new QLabel(m_head);
        c->setObjectName(QStringLiteral("followUpContact"));
        c->setStyleSheet(QStringLiteral("color:#64748B;font-size:12px;"));
        // Long contact lines are cut at 520 pixels with an ellipsis; the tooltip keeps the whole
        // text.
        c->setText(c->fontMetrics().elidedText(contact, Qt::ElideRight, 520));
        c->setToolTip(contact);
        who->addWidget(c);
    }
    header->addLayout(who, 1);
    auto *scorePill = new QLabel(band == PriorityBand::hot ? QStringLiteral("🔥 %1").arg(score)
                                                           : QString::number(score),
                                 m_head);
    scorePill->setObjectName(QStringLiteral("followUpScore"));
    scorePill->setToolTip(QString::fromUtf8(followup_card::kScoreTip));
    scorePill->setStyleSheet(QStringLiteral("QLabel{color:%1;background:%2;border-radius:10px;"
                                            "padding:3px 10px;font-weight:700;}")
                                 .arg(hex(bandColor(band)), rgba(bandColor(band), 0.10)));
    header->addWidget(scorePill, 0, Qt::AlignTop);
    // Starts at the old position when the state changed: opening begins at 0 and turns to 180,
    // closing begins at 180 and turns to 0. Without a change the arrow is drawn at its final angle
    // at once.
    auto *arrow = new CardArrow(turned ? (wasExpanded ? 180 : 0) : (expanded ? 180 : 0), m_head);
    if (turned)
        arrow->turnTo(expanded ? 180 : 0);
    header->addWidget(arrow, 0, Qt::AlignTop);
    hv->addLayout(header);

    auto *chips = new QHBoxLayout;
    chips->setSpacing(6);
    auto *fChip = chip(m_head, QStringLiteral("📝"), followup_card::followUpChipText(m_lead), fColor,
                       QStringLiteral("Follow-up"));
    fChip->setObjectName(QStringLiteral("followUpChip"));
    // No meeting is tested first, so the online or on-site icon is chosen just when there is a
    // meeting state to show.
    const QString mIcon = m.state == MeetingState::none ? QStringLiteral("🚫")
                          : m.isOnline()               ? QStringLiteral("🎥")
                                                       : QStringLiteral("📍");
    auto *mChip = chip(m_head, mIcon, m.label(), meetingColor(m.state), QStringLiteral("Meeting"));
    mChip->setObjectName(QStringLiteral("meetingChip"));
    auto *hChip = chip(m_head, QStringLiteral("🕘"), followup_card::historyText(m_lead), 0xFF64748B);
    hChip->setObjectName(QStringLiteral("historyChip"));
    chips->addWidget(fChip);
    chips->addWidget(mChip);
    chips->addWidget(hChip);
    chips->addStretch(1);
    hv->addLayout(chips);

    auto *next = new QLabel(QStringLiteral("✨ ") + nextActionOf(m_lead), m_head);
    next->setObjectName(QStringLiteral("followUpNextAction"));
    next->setWordWrap(true);
    next->setStyleSheet(QStringLiteral("color:#004B93;font-weight:600;"));
    hv->addWidget(next);
    const QString lastNote = json::text(m_lead, QStringLiteral("last_note"));
    if (!lastNote.isEmpty()) {
        auto *note = new QLabel(m_head);
        note->setObjectName(QStringLiteral("followUpLastNote"));
        note->setWordWrap(true);
        // Plain text keeps markup in a note from being interpreted.
        note->setTextFormat(Qt::PlainText);
        QString shown = QStringLiteral("🗒 Last note: ") + lastNote;
        // A closed card shortens the line to 220 characters, counted with the "Last note" prefix,
        // and adds an ellipsis; an open card shows it whole.
        if (!expanded && shown.size() > 220)
            shown = shown.left(220) + QStringLiteral("…");
        note->setText(shown);
        note->setStyleSheet(QStringLiteral("color:#475569;font-style:italic;"));
        hv->addWidget(note);
    }
    m_head->setCursor(Qt::PointingHandCursor);
    v->addWidget(m_head);

    auto *line = new QFrame(main);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color:#E2E8F0;"));
    v->addWidget(line);
    v->addWidget(actionBar());
    m_layout->addWidget(main);
    // The details are built for an open card alone, so a closed one does not carry the history
    // rows.
    if (expanded) {
        m_details = details();
        m_layout->addWidget(m_details);
        if (turned) {
            QWidget *panel = m_details;
            // Grows from 0 to the size hint. The limit is lifted at the end; otherwise the panel
            // could not get taller later, for example when a narrower card wraps its texts onto
            // more lines.
            animateHeight(panel, 0, panel->sizeHint().height(),
                          [panel] { panel->setMaximumHeight(QWIDGETSIZE_MAX); });
        }
    } else if (closing) {
        // The old panel is back in the layout while it shrinks. If another rebuild comes in that
        // time, the panel is cleared like the other widgets and its animation goes with it.
        m_layout->addWidget(closing);
        QWidget *panel = closing;
        animateHeight(panel, panel->height(), 0, [panel] {
            // Hidden at once, because deleteLater() waits for the event loop.
            panel->hide();
            panel->deleteLater();
        });
    }
}

void FollowUpLeadCard::mouseReleaseEvent(QMouseEvent *event)
{
    // The click position is in the card's coordinates and has to be mapped into the head before
    // the test. Other buttons, clicks outside the head and a card without a controller go on to
    // QFrame.
    if (m_head && m_controller && event->button() == Qt::LeftButton &&
        m_head->rect().contains(m_head->mapFrom(this, event->position().toPoint()))) {
        // Return right after this call: it can lead to rebuild(), which replaces m_head.
        m_controller->toggleLeadExpanded(m_id);
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

// Puts the buttons in a row that scrolls sideways, so they stay reachable when the card is
// narrower than the row. It is built anew with each rebuild.
QWidget *FollowUpLeadCard::actionBar()
{
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    auto *row = new QWidget(scroll);
    row->setStyleSheet(QStringLiteral("background:transparent;"));
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    // Both helpers capture by reference and are used inside this function alone. The action is
    // moved into the connection and runs much later, so it must not capture locals of this
    // function by reference.
    auto icon = [&](const QString &name, const QString &glyph, const QString &tip, QRgb color,
                    std::function<void()> action) {
        auto *b = new QToolButton(row);
        b->setObjectName(name);
        b->setText(glyph);
        b->setToolTip(tip);
        b->setFixedSize(34, 34);
        b->setStyleSheet(QStringLiteral("QToolButton{color:%1;background:%2;border:none;"
                                        "border-radius:8px;font-size:15px;}")
                             .arg(hex(color), rgba(color, 0.08)));
        connect(b, &QToolButton::clicked, this, std::move(action));
        h->addWidget(b);
    };
    auto text = [&](const QString &name, const QString &label, bool primary,
                    std::function<void()> action) {
        auto *b = new QPushButton(label, row);
        b->setObjectName(name);
        b->setMinimumHeight(34);
        b->setStyleSheet(primary ? QStringLiteral("QPushButton{color:white;background:#004B93;"
                                                  "border:none;border-radius:8px;font-weight:700;"
                                                  "padding:0 12px;}")
                                 : QStringLiteral("QPushButton{color:#004B93;background:%1;"
                                                  "border:none;border-radius:8px;font-weight:700;"
                                                  "padding:0 12px;}")
                                       .arg(rgba(0xFF004B93, 0.06)));
        connect(b, &QPushButton::clicked, this, std::move(action));
        h->addWidget(b);
    };
    icon(QStringLiteral("followUpCall"), QStringLiteral("📞"), QStringLiteral("Call"), 0xFF004B93,
         [this] { call(); });
    icon(QStringLiteral("followUpWhatsApp"), QStringLiteral("💬"), QStringLiteral("WhatsApp"),
         0xFF00B853, [this] { whatsApp(); });
    icon(QStringLiteral("followUpEmail"), QStringLiteral("✉"), QStringLiteral("Email"), 0xFFEA580C,
         [this] { email(); });
    // Without the right the button is not created at all, rather than shown disabled.
    if (m_rights.editFollowUps)
        text(QStringLiteral("followUpAdd"), QStringLiteral("+ Follow-up"), true,
             [this] { detach(openFollowUpForm()); });
    if (m_rights.editMeetings)
        text(QStringLiteral("followUpMeeting"), QStringLiteral("📅 Meeting"), false,
             [this] { detach(openMeetingForm()); });
    // Shown regardless of the rights; without a callback a click does nothing.
    text(QStringLiteral("followUpAiBrief"), QStringLiteral("✨ AI brief"), false, [this] {
        if (m_aiBrief)
            m_aiBrief(m_lead);
    });
    h->addStretch(1);
    scroll->setWidget(row);
    // The 14 extra pixels are height for the horizontal scroll bar. A row 34 pixels high gives a
    // bar of 48.
    scroll->setFixedHeight(row->sizeHint().height() + 14);
    return scroll;
}

// Builds the panel under the card: the two tabs, then either the meetings or the follow-up
// history, newest first. The panel has no layout place of its own until rebuild() adds it.
QWidget *FollowUpLeadCard::details()
{
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("followUpDetails"));
    panel->setStyleSheet(QStringLiteral("QFrame#followUpDetails{background:#F8FAFC;"
                                        "border-bottom-left-radius:12px;"
                                        "border-bottom-right-radius:12px;}"));
    auto *v = new QVBoxLayout(panel);
    v->setContentsMargins(16, 10, 16, 14);
    v->setSpacing(8);
    const QList<QJsonObject> followUps = followUpsOf(m_lead);
    const QJsonArray meetings = m_lead.value(QStringLiteral("meetings")).toArray();
    // The chosen tab is kept in the controller and not in the panel, so it survives a rebuild.
    // Without a controller the follow-ups are shown.
    const bool meetingsTab = m_controller && m_controller->showsMeetings(m_id);
    auto *tabs = new QHBoxLayout;
    auto tab = [&](const QString &name, const QString &label, bool selected, bool toMeetings) {
        auto *b = new QPushButton(label, panel);
        b->setObjectName(name);
        b->setCheckable(false);
        b->setStyleSheet(selected ? QStringLiteral("QPushButton{background:#004B93;color:white;"
                                                   "border-radius:14px;padding:4px 12px;}")
                                  : QStringLiteral("QPushButton{background:white;color:#334155;"
                                                   "border:1px solid #CBD5E1;border-radius:14px;"
                                                   "padding:4px 12px;}"));
        // toMeetings is captured by value because the helper's parameters are gone by the time of
        // the click.
        connect(b, &QPushButton::clicked, this, [this, toMeetings] {
            if (m_controller)
                m_controller->setShowsMeetings(m_id, toMeetings);
        });
        tabs->addWidget(b);
    };
    tab(QStringLiteral("followUpsTab"), QStringLiteral("Follow-ups (%1)").arg(followUps.size()),
        !meetingsTab, false);
    tab(QStringLiteral("meetingsTab"), QStringLiteral("Meetings (%1)").arg(meetings.size()),
        meetingsTab, true);
    tabs->addStretch(1);
    v->addLayout(tabs);
    if (meetingsTab) {
        if (meetings.isEmpty()) {
            auto *empty = new QLabel(QStringLiteral("No meetings scheduled yet."), panel);
            empty->setStyleSheet(QStringLiteral("color:#64748B;"));
            v->addWidget(empty);
        } else {
            // The list widget gets the lead's id, not the array read above; that array serves for
            // the count on the tab and the empty text.
            v->addWidget(new MeetingListWidget(m_id, panel));
        }
        return panel;
    }
    // Sorted as a copy, so the order inside m_lead stays as it came.
    QList<QJsonObject> sorted = followUps;
    date_utils::sortNewestFirst(sorted);
    if (sorted.isEmpty()) {
        auto *empty = new QLabel(QStringLiteral("No follow-ups recorded yet."), panel);
        empty->setStyleSheet(QStringLiteral("color:#64748B;"));
        v->addWidget(empty);
    }
    for (int i = 0; i < sorted.size(); ++i) {
        const QJsonObject &f = sorted[i];
        auto *row = new QWidget(panel);
        row->setObjectName(QStringLiteral("followUpHistoryRow"));
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        auto *dot = new QLabel(QStringLiteral("●"), row);
        dot->setStyleSheet(QStringLiteral("color:#004B93;font-size:10px;"));
        h->addWidget(dot, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        const QString noteText = json::text(f, QStringLiteral("note"));
        // An entry without a note shows "-", so its row still has a first line above the date and
        // author.
        auto *note = wrappedLabel(noteText.isEmpty() ? QStringLiteral("-") : noteText, {}, {}, row);
        texts->addWidget(note);
        auto *meta = wrappedLabel(followup_card::historyMeta(f), QStringLiteral("color:#64748B;font-size:11px;"), QStringLiteral("followUpHistoryMeta"), row);
        texts->addWidget(meta);
        h->addLayout(texts, 1);
        // The left line joins a row to the next one and is left out on the last: with three
        // entries, rows 0 and 1 have it. A single entry has none.
        if (i + 1 < sorted.size())
            row->setStyleSheet(QStringLiteral("QWidget#followUpHistoryRow{border-left:2px solid %1;}")
                                   .arg(rgba(0xFF004B93, 0.2)));
        v->addWidget(row);
    }
    return panel;
}

// The message on show is taken down first, so a repeated click shows the newest text.
void FollowUpLeadCard::toast(const QString &message)
{
    SnackBar::hideCurrent(this);
    SnackBar::show(this, message, 2000);
}

void FollowUpLeadCard::call()
{
    // A text without any digit, such as "n/a", is not blank but leaves nothing to dial, so it gets
    // the same message as a missing number.
    const QString phone = json::text(m_lead, QStringLiteral("phone"));
    // "tel:" is built from the digits and "+" alone.
    if (phone.trimmed().isEmpty() || link_helper::phoneUrl(phone).isEmpty()) {
        toast(QStringLiteral("No phone number on this lead"));
        return;
    }
    link_helper::callPhone(phone);
}

void FollowUpLeadCard::whatsApp()
{
    const QString phone = json::text(m_lead, QStringLiteral("phone"));
    if (phone.trimmed().isEmpty()) {
        toast(QStringLiteral("No phone number on this lead"));
        return;
    }
    detach(whatsapp_send_sheet::open(this, json::text(m_lead, QStringLiteral("name")), phone,
                                     whatsapp_send_sheet::mergeValuesOf(m_lead)));
}

// Tells two failures apart: no e-mail at all, and a text that cannot be turned into a mail link.
// Nothing is opened in either case.
void FollowUpLeadCard::email()
{
    const QString email = json::text(m_lead, QStringLiteral("email"));
    if (email.trimmed().isEmpty()) {
        toast(QStringLiteral("No email on this lead"));
        return;
    }
    // Only a plain address becomes a "mailto:".
    const QUrl url = link_helper::mailUrl(email);
    if (url.isEmpty()) {
        toast(QStringLiteral("This lead's email is not a valid address"));
        return;
    }
    link_helper::openMail(this, url);
}

// Opens the form with a save callback that marks the lead as saving, adds the follow-up through
// the service and enters it in the controller. The form calls it when the user saves, and again
// for another try after a failure.
QCoro::Task<> FollowUpLeadCard::openFollowUpForm()
{
    // The callback captures this guarded pointer and the id, not the card: startSavingLead() may
    // cause a rebuild, and the card or the controller may be gone when the service answers.
    QPointer<FollowUpController> controller = m_controller;
    const qint64 id = m_id;
    const QString name = json::text(m_lead, QStringLiteral("name"));
    FollowUpFormSheet::SaveFn save = [controller, id](QString note, QDate date,
                                                      std::optional<QTime> time,
                                                      QString key) -> QCoro::Task<> {
        const QString dateText = date.toString(QStringLiteral("yyyy-MM-dd"));
        // No chosen time stays none and does not become an empty text.
        const std::optional<QString> timeText =
            time ? std::optional<QString>(FollowUpService::timeParam(*time)) : std::nullopt;
        if (controller)
            controller->startSavingLead(id);
        try {
            // The key comes from the form's send guard and is passed on unchanged, so the service
            // can tell a repeated create from a new one.
            auto adding = FollowUpService::addFollowUp(dateText, id, note, timeText, key);
            co_await std::move(adding);
        } catch (...) {
            // The saving mark has to go on failure too, or the card would keep its busy bar.
            if (controller)
                controller->stopSavingLead(id);
            // Thrown on so that the form learns of the failure and stays open; swallowed here, it
            // would look like a finished save.
            throw;
        }
        if (controller) {
            // The entry is added before the mark is taken off, so the new follow-up is already in
            // the controller when the busy bar goes.
            controller->addFollowupLocally(dateText, timeText, id, note);
            controller->stopSavingLead(id);
        }
    };
    // The form is opened over the top-level window and not over the card, which may be removed
    // while the form is open.
    auto opening = follow_up_form_sheet::showFollowUpFormSheet(window(), name, std::move(save));
    co_await std::move(opening);
}

// Pushes the meeting form with the lead's id and waits until it is left. Without a navigator, or
// without that route, the button does nothing.
QCoro::Task<> FollowUpLeadCard::openMeetingForm()
{
    // Taken before the await, as the code after it must not touch members of a card that may be
    // gone.
    QPointer<FollowUpController> controller = m_controller;
    Navigator *nav = Navigator::of(this);
    if (!nav || !nav->hasRoute(lead_meetings_routes::meetingForm))
        co_return;
    auto pushing = nav->push(lead_meetings_routes::meetingForm,
                             {{lead_meetings_routes::argLeadId, m_id}});
    co_await std::move(pushing);
    // Saved or not, the dashboard reloads.
    if (controller)
        co_await controller->fetchData();
}
