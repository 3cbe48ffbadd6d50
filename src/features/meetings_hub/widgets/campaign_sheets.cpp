/*
 * Lets the user create, edit, pick and delete campaigns and file meetings under them, through
 * coroutines that open a dialog or sheet, await its result and then act on it. The form hands the
 * saved campaign through its sheet host to editCampaign, which the picker also uses to create one
 * on the spot. Moves by picker and by tick list meet in sendMove. Writes run through a SendGuard
 * with a fingerprint of the request, and moves and deletes add a check that reads the records
 * again. Widgets are tested for still being there after an await, before they are touched.
 */
#include "features/meetings_hub/widgets/campaign_sheets.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/widgets/pill.h"
#include "core/navigator.h"
#include "core/send/send_guard.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/widgets/effects.h"
#include "core/utils/date_utils.h"
#include "core/widgets/date_pick_dialog.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/loaded_state.h"
#include "features/meetings/services/crm_meetings_service.h"
#include "features/meetings/widgets/meetings_kit.h"
#include "features/meetings/widgets/meetings_look.h"
#include "features/meetings/widgets/meetings_send.h"
#include "features/meetings_hub/widgets/hub_kit.h"

#include <QCheckBox>
#include <QDialog>
#include <QJsonArray>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVariantAnimation>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QFrame *divider(QWidget *parent)
{
    auto *l = new QFrame(parent);
    l->setFixedHeight(1);
    l->setStyleSheet(QStringLiteral("background:#E2E8F0;border:none;"));
    return l;
}

// One tappable row of the picker: a tinted icon box, a title over a subtitle and, for the campaign
// the meeting is in now, a highlight with "Current" and a check mark. The row does nothing by
// itself; CrmCampaignPicker::rebuild sets onTap.
class Tile : public hub_kit::TapFrame
{
public:
    Tile(const QColor &color, const QString &icon, const QString &title, const QString &subtitle, bool current,
         QWidget *parent)
        : TapFrame(parent)
    {
        // The object name carries the style rule below: the #campaignTile selector keeps the
        // highlight on the row itself, so the child labels do not get a background of their own.
        setObjectName(QStringLiteral("campaignTile"));
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_StyledBackground);
        if (current)
            setStyleSheet(QStringLiteral("#campaignTile{background:rgba(0,75,147,0.06);border-radius:8px;}"));
        auto *h = new QHBoxLayout(this);
        h->setContentsMargins(10, 8, 10, 8);
        auto *box = new QLabel(this);
        box->setFixedSize(30, 30);
        box->setAlignment(Qt::AlignCenter);
        box->setPixmap(icons::icon(icon, color, 16).pixmap(16, 16));
        box->setStyleSheet(QStringLiteral("background:%1;border-radius:8px;").arg(mtg::css(color, 0.1)));
        h->addWidget(box);
        auto *c = new QVBoxLayout;
        c->setSpacing(1);
        // The title's object name is what CrmCampaignPicker::tileTitles searches for, so the two
        // strings have to change together.
        c->addWidget(crm_meetings_ui::plainLabel(title, QStringLiteral("font-size:13.5px;font-weight:600;color:#1E293B;"),
                                                 QStringLiteral("campaignTileTitle"), false));
        c->addWidget(crm_meetings_ui::plainLabel(subtitle, QStringLiteral("font-size:11.5px;color:#64748B;"), {}, false));
        h->addLayout(c, 1);
        if (current) {
            h->addWidget(crm_meetings_ui::plainLabel(QStringLiteral("Current"),
                                                     QStringLiteral("font-size:11.5px;font-weight:600;color:#004B93;"), {}, false));
            auto *check = new QLabel(this);
            check->setPixmap(icons::icon(QStringLiteral("check"), QColor(mtg::brandBlue), 16).pixmap(16, 16));
            h->addWidget(check);
        }
    }
};

// Adds an "s" for each count other than 1, so 0 gives "0 meetings", 1 gives "1 meeting" and 3
// gives "3 meetings". Words with an irregular plural do not fit.
QString plural(qint64 n, const QString &word)
{
    return QString::number(n) + QLatin1Char(' ') + word + (n == 1 ? QString() : QStringLiteral("s"));
}

// A dialog of at most w by h that keeps 16 px from the window's edges when the window is
// smaller (its size follows the backdrop it sits on, which covers the window).
class FramedDialog : public QDialog
{
public:
    FramedDialog(int w, int h, QWidget *parent) : QDialog(parent), m_w(w), m_h(h)
    {
        setMaximumSize(w, h);
    }

    // Hint and minimum are the same size, so a layout or backdrop that honours the hints gives the
    // dialog its full allowed size instead of shrinking it to its content.
    QSize sizeHint() const override { return minimumSizeHint(); }
    QSize minimumSizeHint() const override
    {
        // The room is the parent when that is the backdrop, otherwise the parent's whole window.
        // The backdrop is recognised by its object name, so renaming it would silently switch to
        // the window's size.
        const QWidget *room = parentWidget() && parentWidget()->objectName() == QLatin1String("dialogBackdrop")
                                  ? parentWidget()
                                  : (parentWidget() ? parentWidget()->window() : nullptr);
        if (!room)
            return {m_w, m_h};
        // The 32 is 16 px on both sides. A 440 by 560 dialog in a 400 by 500 room becomes 368 by
        // 468, and in a 1200 by 900 room it stays 440 by 560. The outer max keeps a room narrower
        // than 32 px from giving a negative size.
        return {std::max(0, std::min(m_w, room->width() - 32)), std::max(0, std::min(m_h, room->height() - 32))};
    }

private:
    int m_w;
    int m_h;
};

// A white dialog of at most w by h holding content; the content closes it through
// accept/reject.
QDialog *framedDialog(QWidget *content, int w, int h, QWidget *context)
{
    // The dialog is parented to the context's window, not to the context itself. With a null
    // context it has no parent, and its size hint is then the full w by h until it gets one.
    auto *dialog = new FramedDialog(w, h, context ? context->window() : nullptr);
    dialog->setObjectName(QStringLiteral("campaignDialog"));
    dialog->setStyleSheet(QStringLiteral("#campaignDialog{background:white;border-radius:16px;}"));
    auto *col = new QVBoxLayout(dialog);
    col->setContentsMargins(0, 0, 0, 0);
    // Adding the content to the dialog's layout makes it a child of the dialog, so callers can
    // create it without a parent and need not delete it.
    col->addWidget(content);
    return dialog;
}

} // namespace

// ---------------------------------------------------------------- form sheet

CampaignPriorityTile::CampaignPriorityTile(QString code, QWidget *parent)
    : QAbstractButton(parent), m_code(std::move(code))
{
    // The label serves both as the visible text and as the end of the object name, so the name
    // follows the style's label and not the code.
    const CampaignPriorityStyle st = CampaignPriorityStyle::of(m_code);
    setObjectName(QStringLiteral("priority") + st.label);
    setText(st.label);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(56);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_anim = new QVariantAnimation(this);
    // m_mix runs from 0 (plain) to 1 (chosen), and paintEvent derives its colours and border width
    // from it. The animation just moves this number and asks for a repaint.
    connect(m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_mix = v.toReal();
        update();
    });
}

// Moves the tile towards its chosen or plain look. The early return matters because refresh()
// calls this on each tile after any change, dates included, and a fade under way must not restart
// for that.
void CampaignPriorityTile::setChosen(bool chosen)
{
    if (chosen == m_chosen)
        return;
    m_chosen = chosen;
    m_anim->stop();
    const int ms = effects::duration(150);
    // With animations off, or while the tile is not on screen yet, the end state is set at once.
    // This is the path the form's constructor takes, so an edited campaign opens with its priority
    // already shown.
    if (ms <= 0 || !isVisible()) {
        m_mix = chosen ? 1 : 0;
        update();
        return;
    }
    m_anim->setDuration(ms);
    // The fade starts from the current mix and not from the far end. A tile unselected at 0.4 runs
    // from 0.4 back to 0 without a jump.
    m_anim->setStartValue(m_mix);
    m_anim->setEndValue(chosen ? 1.0 : 0.0);
    m_anim->start();
}

QSize CampaignPriorityTile::sizeHint() const
{
    return {96, 56};
}

void CampaignPriorityTile::paintEvent(QPaintEvent *)
{
    const CampaignPriorityStyle st = CampaignPriorityStyle::of(m_code);
    // Mixes two colours channel by channel by m_mix, alpha included: at 0.25 a channel going from
    // 0.8 to 0.4 comes out at 0.7.
    const auto blend = [this](const QColor &a, const QColor &b) {
        const qreal t = m_mix;
        return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                                a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
    };
    // The chosen background is the priority colour at 8 % over white: a channel of 0.25 becomes 1
    // - 0.08 * 0.75 = 0.94, while a full channel stays at 1.
    const QColor plainBack(Qt::white);
    // The tint laid over white, so the blend stays opaque.
    const QColor chosenBack = QColor::fromRgbF(1 - 0.08 * (1 - st.color.redF()), 1 - 0.08 * (1 - st.color.greenF()),
                                               1 - 0.08 * (1 - st.color.blueF()));
    // The outline grows from 1 px to 1.4 px. A pen is centred on its path, so the box is inset by
    // half the width (0.5 to 0.7 px); without that the outer half of the line would be cut off at
    // the widget's edge.
    const qreal border = 1.0 + 0.4 * m_mix;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    p.setPen(QPen(blend(QColor(0xFFE2E8F0), st.color), border));
    p.setBrush(blend(plainBack, chosenBack));
    p.drawRoundedRect(box, 10, 10);
    QFont iconFont = icons::font(18);
    QFont label;
    // Point sizes are three quarters of pixels at 96 dpi, so this sets 9.375 pt.
    label.setPointSizeF(12.5 * 0.75); // 12.5 px
    label.setWeight(QFont::Bold);
    const QFontMetrics lm(label);
    // Icon, gap and label are centred as one block. In a 56 px tile with a 15 px label line the
    // block is 18 + 4 + 15 = 37 px high and starts at (56 - 37) / 2 = 9.
    const int gap = 4;
    const int total = 18 + gap + lm.height();
    const int top = (height() - total) / 2;
    p.setFont(iconFont);
    p.setPen(blend(QColor(mtg::muted), st.color));
    p.drawText(QRect(0, top, width(), 18), Qt::AlignCenter, icons::glyph(st.icon));
    p.setFont(label);
    p.setPen(blend(QColor(0xFF1E293B), st.color));
    p.drawText(QRect(4, top + 18 + gap, width() - 8, lm.height()), Qt::AlignCenter,
               lm.elidedText(text(), Qt::ElideRight, width() - 8));
    // A custom painted button gets no focus mark from the style, so keyboard users depend on this
    // dotted frame, drawn inside the border.
    if (hasFocus()) {
        p.setPen(QPen(st.color, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(3, 3, -3, -3), 8, 8);
    }
}

// Builds the form for a new campaign when campaign is empty and for editing when it is set. The
// widgets are filled from the campaign first; the send guard and leave guard come after them, and
// refresh() runs last.
CrmCampaignFormSheet::CrmCampaignFormSheet(std::optional<CrmCampaign> campaign, QWidget *parent)
    : QWidget(parent), m_campaign(std::move(campaign))
{
    setObjectName(QStringLiteral("crmCampaignFormSheet"));
    m_live = new LiveState(this, this);
    if (m_campaign) {
        // A priority outside the three known codes is shown and later saved as MEDIUM, so that one
        // tile is always marked. HIGH and LOW pass through unchanged.
        m_priority = m_campaign->priority;
        if (m_priority != QLatin1String("HIGH") && m_priority != QLatin1String("LOW"))
            m_priority = QStringLiteral("MEDIUM");
        m_status = m_campaign->status;
        m_start = m_campaign->startDate;
        m_end = m_campaign->endDate;
    }
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *header = hub_kit::closingSheetHeader(
        QStringLiteral("flag"),
        editing() ? QStringLiteral("Edit campaign") : QStringLiteral("New campaign"),
        QStringLiteral("Group meetings and work the important ones first"), this);
    outer->addWidget(header);
    // sheetBody hands the column of the form's body back through this pointer, so it is null until
    // the next call returns and the fields can be added only after it.
    QVBoxLayout *col = nullptr;
    outer->addWidget(crm_meetings_ui::sheetBody(&col, 6), 1);
    col->addWidget(mtg_kit::fieldLabel(QStringLiteral("Name")));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("campaignName"));
    crm_meetings_ui::mtgInputDecoration(m_name, QStringLiteral("e.g. Q3 portfolio reviews"));
    if (m_campaign)
        m_name->setText(m_campaign->name);
    col->addWidget(m_name);
    col->addSpacing(8);
    col->addWidget(mtg_kit::fieldLabel(QStringLiteral("Priority")));
    auto *prio = new QHBoxLayout;
    prio->setSpacing(8);
    // The handler captures code by value: the loop variable refers into a temporary list that is
    // gone long before a tile is clicked. The order of the codes is the order on screen.
    for (const QString &code : {QStringLiteral("HIGH"), QStringLiteral("MEDIUM"), QStringLiteral("LOW")}) {
        auto *tile = new CampaignPriorityTile(code, this);
        connect(tile, &QAbstractButton::clicked, this, [this, code] { setPriority(code); });
        m_priorityTiles.append(tile);
        prio->addWidget(tile, 1);
    }
    col->addLayout(prio);
    col->addSpacing(8);
    col->addWidget(mtg_kit::fieldLabel(QStringLiteral("Duration (optional)")));
    auto *dates = new QHBoxLayout;
    dates->setSpacing(8);
    m_startField = new MtgPickerField(QStringLiteral("play_arrow"), QStringLiteral("Start date"), true, this);
    m_startField->setObjectName(QStringLiteral("campaignStart"));
    m_endField = new MtgPickerField(QStringLiteral("flag_circle"), QStringLiteral("End date"), true, this);
    m_endField->setObjectName(QStringLiteral("campaignEnd"));
    m_clearDates = new QToolButton(this);
    m_clearDates->setObjectName(QStringLiteral("campaignClearDates"));
    m_clearDates->setToolTip(QStringLiteral("Clear dates"));
    m_clearDates->setAutoRaise(true);
    m_clearDates->setIcon(icons::icon(QStringLiteral("close"), QColor(mtg::muted), 16));
    dates->addWidget(m_startField, 1);
    dates->addWidget(m_endField, 1);
    dates->addWidget(m_clearDates);
    col->addLayout(dates);
    // Both date fields share one coroutine, told apart by the flag. A slot cannot await, so the
    // task is detached and pick() itself has to cope with the form closing meanwhile.
    connect(m_startField, &MtgPickerField::tapped, this, [this] { detach(pick(true)); });
    connect(m_endField, &MtgPickerField::tapped, this, [this] { detach(pick(false)); });
    connect(m_clearDates, &QToolButton::clicked, this, [this] { setDates(std::nullopt, std::nullopt); });
    col->addSpacing(8);
    col->addWidget(mtg_kit::fieldLabel(QStringLiteral("Description (optional)")));
    m_description = new QPlainTextEdit(this);
    m_description->setObjectName(QStringLiteral("campaignDescription"));
    crm_meetings_ui::mtgInputDecoration(m_description, QStringLiteral("What this campaign is for, who it targets"));
    m_description->setPlaceholderText(QStringLiteral("What this campaign is for, who it targets"));
    // The box is kept between two and four text lines plus 16 px for padding: with a line spacing
    // of 16 px that is 48 to 80 px.
    const int ls = m_description->fontMetrics().lineSpacing();
    m_description->setMinimumHeight(ls * 2 + 16);
    m_description->setMaximumHeight(ls * 4 + 16);
    if (m_campaign)
        m_description->setPlainText(m_campaign->description);
    col->addWidget(m_description);
    // The status can be changed only on an existing campaign. For a new one m_statusToggle is not
    // created here, which is why setStatus tests it, and save() passes the status to the update
    // call alone.
    if (editing()) {
        col->addSpacing(8);
        col->addWidget(mtg_kit::fieldLabel(QStringLiteral("Status")));
        m_statusToggle = new MtgToggle({{QStringLiteral("ACTIVE"), QStringLiteral("Active"), QStringLiteral("bolt"), {}},
                                        {QStringLiteral("COMPLETED"), QStringLiteral("Completed"), QStringLiteral("task_alt"), {}},
                                        {QStringLiteral("ARCHIVED"), QStringLiteral("Archived"), QStringLiteral("inventory_2"), {}}},
                                       m_status, true, this);
        m_statusToggle->setObjectName(QStringLiteral("campaignStatus"));
        connect(m_statusToggle, &MtgToggle::changed, this, [this](const QVariant &v) { setStatus(v.toString()); });
        col->addWidget(m_statusToggle);
    }
    col->addStretch();
    outer->addWidget(divider(this));
    outer->addLayout(crm_meetings_ui::formFooter(&m_cancel, &m_save, QStringLiteral("campaignCancel"),
                                                 QStringLiteral("campaignSave"),
                                                 editing() ? QStringLiteral("Save changes") : QStringLiteral("Create campaign")));
    // The guard holds both footer buttons as its controls and reports through busyChanged, which
    // drives the busy look of the save button. save() asks the same guard whether a send is
    // running.
    m_send = meetings_send::makeGuard(this, this, {QStringLiteral("the campaign"), QStringLiteral("saved")});
    m_send->addControls({m_save, m_cancel});
    connect(m_send, &send::SendGuard::busyChanged, m_save, [this](bool busy) { crm_meetings_ui::setButtonBusy(m_save, busy); });
    m_leave = new LeaveGuard(this);
    // Cancel goes through the leave guard, which setPriority, setStatus and setDates mark as
    // dirty, instead of closing the sheet directly.
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_leave->leave(); });
    connect(m_save, &QPushButton::clicked, this, [this] { detach(save()); });
    if (!editing())
        m_name->setFocus();
    // Needs the tiles, both date fields and the clear button, so it has to stay after their
    // creation.
    refresh();
}

void CrmCampaignFormSheet::setPriority(const QString &priority)
{
    m_priority = priority;
    m_leave->markDirty();
    refresh();
}

// Reached from the toggle's own signal, then written back to the toggle so that its selection and
// m_status agree. No refresh() is needed, as that does not draw the status.
void CrmCampaignFormSheet::setStatus(const QString &status)
{
    m_status = status;
    if (m_statusToggle)
        m_statusToggle->setSelected(status);
    m_leave->markDirty();
}

// Takes both ends at once, so a caller that changes one passes the other along; two empty values
// clear the range. The order of the dates is not tested here but in save(), which lets the user
// set them in either order.
void CrmCampaignFormSheet::setDates(std::optional<QDate> start, std::optional<QDate> end)
{
    m_start = start;
    m_end = end;
    if (m_leave)
        m_leave->markDirty();
    refresh();
}

// Brings the tiles and date fields in line with the members. It changes no value and does not mark
// the form dirty, so it can be called at any time once the widgets exist.
void CrmCampaignFormSheet::refresh()
{
    for (CampaignPriorityTile *tile : std::as_const(m_priorityTiles))
        tile->setChosen(tile->code() == m_priority);
    // A fixed English locale keeps the month names in the language of the rest of the form,
    // whatever the system uses: "5 Mar 2025". The second argument of setText is true when the
    // field shows just its placeholder.
    const QLocale en(QLocale::English);
    m_startField->setText(m_start ? en.toString(*m_start, QStringLiteral("d MMM yyyy")) : QStringLiteral("Start date"), !m_start);
    m_endField->setText(m_end ? en.toString(*m_end, QStringLiteral("d MMM yyyy")) : QStringLiteral("End date"), !m_end);
    m_clearDates->setVisible(m_start || m_end);
}

// Works out where the date dialog opens and which days it offers. The field's own date wins, then
// the start date, then today, so an empty end field opens at the chosen start.
CrmCampaignFormSheet::PickRange CrmCampaignFormSheet::pickRange(bool start, const QDate &today) const
{
    const std::optional<QDate> own = start ? m_start : m_end;
    const QDate initial = own ? *own : (m_start ? *m_start : today);
    // The range normally begins on 1 January two years back: for a today of 10 June 2025 that is 1
    // January 2023. A campaign dated 3 May 2021 moves it back to that day.
    QDate first(today.year() - 2, 1, 1);
    // A campaign that started long ago keeps its own dates pickable.
    if (initial < first)
        first = initial;
    const QDate last(2100, 1, 1);
    // A stored date beyond the last day is pulled back to it, so the initial date lies within
    // first and last.
    return {std::min(initial, last), first, last};
}

QCoro::Task<> CrmCampaignFormSheet::pick(bool start)
{
    if (QWidget *f = focusWidget())
        f->clearFocus();
    QPointer<CrmCampaignFormSheet> self(this);
    const PickRange r = pickRange(start, date_utils::todayIst());
    auto task = date_pick::pickDate(this, r.initial, r.first, r.last);
    const std::optional<QDate> picked = co_await std::move(task);
    // The form may have been closed while the date dialog was open. self is tested first because
    // m_live is a member and may not be read once the form is gone. An empty answer means nothing
    // was picked, and the dates stay as they are.
    if (!self || !m_live->isLive() || !picked)
        co_return;
    // The other end is read now and not before the await, so it has its present value when the two
    // are stored together.
    if (start)
        setDates(picked, m_end);
    else
        setDates(m_start, picked);
}

// Checks the input, sends it through the guard and closes the sheet with the saved campaign.
// Failed checks end with a message and leave the form open, as does a send whose outcome is not
// ok.
QCoro::Task<> CrmCampaignFormSheet::save()
{
    if (m_send->isBusy())
        co_return;
    const QString name = m_name->text().trimmed();
    if (name.isEmpty()) {
        crm_campaign_sheets::_snack(this, QStringLiteral("Give the campaign a name"));
        co_return;
    }
    // Compared only when both ends are set, so an open-ended range passes. Equal dates pass too,
    // as a campaign of one day.
    if (m_start && m_end && *m_end < *m_start) {
        crm_campaign_sheets::_snack(this, QStringLiteral("The end date cannot be before the start date"));
        co_return;
    }
    QPointer<CrmCampaignFormSheet> self(this);
    CrmCampaignFields fields;
    fields.name = name;
    fields.description = m_description->toPlainText().trimmed();
    fields.priority = m_priority;
    fields.startDate = m_start;
    fields.endDate = m_end;
    const std::optional<qint64> id = m_campaign ? std::optional<qint64>(m_campaign->id) : std::nullopt;
    const QString status = m_status;
    // An Outcome tells how the send went but the saved campaign has to come back separately. The
    // step writes it here, and sharing the pointer keeps it alive for both the step and this
    // coroutine, whichever ends last.
    auto saved = std::make_shared<std::optional<CrmCampaign>>();
    // The step captures copies and not the form, so it sends what was on screen when save was
    // pressed and does not touch the widget. An id selects the update call; without one a campaign
    // is created.
    send::SendStep step = [fields, id, status, saved](QString) -> QCoro::Task<send::Outcome> {
        try {
            if (id) {
                auto t = CrmMeetingsService::updateCampaign(*id, fields, status);
                CrmCampaign c = co_await std::move(t);
                *saved = c;
            } else {
                auto t = CrmMeetingsService::createCampaign(fields);
                CrmCampaign c = co_await std::move(t);
                *saved = c;
            }
        } catch (const std::exception &e) {
            // Exceptions from the service are turned into an Outcome here, so the guard gets a
            // result rather than a throw.
            co_return meetings_send::failure(e);
        }
        co_return send::Outcome::done();
    };
    // The fingerprint is taken from the values being sent, with missing dates as empty strings, so
    // changing a field changes the input to it.
    const QJsonObject body{{QStringLiteral("name"), name},
                           {QStringLiteral("priority"), m_priority},
                           {QStringLiteral("status"), status},
                           {QStringLiteral("description"), fields.description},
                           {QStringLiteral("start"), m_start ? m_start->toString(Qt::ISODate) : QString()},
                           {QStringLiteral("end"), m_end ? m_end->toString(Qt::ISODate) : QString()}};
    // The empty last argument means there is no check step, unlike for moves and deletes.
    QCoro::Task<send::Outcome> running = m_send->run(send::fingerprint(body), step, {});
    const send::Outcome outcome = co_await std::move(running);
    // A campaign is needed besides an ok outcome, because **saved below reads through the
    // optional.
    if (!self || !m_live->isLive() || !outcome.ok() || !*saved)
        co_return;
    // The form is marked clean before it closes, so the leave guard no longer has unsaved changes
    // on record when done() ends the sheet. The value passed to done() is what editCampaign
    // unpacks.
    m_leave->markClean();
    if (SheetHost *s = SheetHost::of(this))
        s->done(QVariant::fromValue(**saved));
}

// ---------------------------------------------------------------- picker

CrmCampaignPicker::CrmCampaignPicker(std::optional<qint64> current, QWidget *parent)
    : QWidget(parent), m_current(current)
{
    // Builds the frame of the picker: header, search, list with loading state, and footer. It does
    // not move or close anything itself; it emits chosen or cancelled and leaves the rest to the
    // code that put it in a dialog.
    setObjectName(QStringLiteral("crmCampaignPicker"));
    m_live = new LiveState(this, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *header = new MtgSheetHeader(QStringLiteral("drive_file_move"), QStringLiteral("Move to campaign"),
                                      QStringLiteral("Pick where the meeting should be filed"), this);
    connect(header, &MtgSheetHeader::closeRequested, this, &CrmCampaignPicker::cancelled);
    outer->addWidget(header);
    outer->addWidget(divider(this));
    auto *sw = new QWidget(this);
    auto *sl = new QVBoxLayout(sw);
    sl->setContentsMargins(16, 10, 16, 6);
    m_search = mtgSearchField(QStringLiteral("Search campaigns"), sw);
    m_search->setObjectName(QStringLiteral("campaignSearch"));
    // Searching filters the campaigns already held and does not fetch again, so it just redraws
    // the rows.
    connect(m_search, &QLineEdit::textChanged, this, [this] { rebuild(); });
    sl->addWidget(m_search);
    outer->addWidget(sw);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *inner = new QWidget;
    m_list = new QVBoxLayout(inner);
    m_list->setContentsMargins(12, 4, 12, 4);
    m_list->setSpacing(2);
    scroll->setWidget(inner);
    m_state = new LoadedStateView(scroll, this);
    m_state->setObjectName(QStringLiteral("pickerState"));
    m_state->setFixedHeight(360);
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    outer->addWidget(m_state);
    outer->addWidget(divider(this));
    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(12, 8, 12, 8);
    auto *create = new QPushButton(icons::icon(QStringLiteral("add"), QColor(mtg::brandBlue), 16), QStringLiteral("New campaign"), this);
    create->setObjectName(QStringLiteral("pickerNewCampaign"));
    crm_meetings_ui::mtgTextButton(create, QColor(mtg::brandBlue));
    connect(create, &QPushButton::clicked, this, [this] { detach(this->create()); });
    footer->addWidget(create);
    footer->addStretch();
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("pickerCancel"));
    crm_meetings_ui::mtgTextButton(cancel);
    connect(cancel, &QPushButton::clicked, this, &CrmCampaignPicker::cancelled);
    footer->addWidget(cancel);
    outer->addLayout(footer);
    // No campaigns are held yet, so this first rebuild leaves the list empty; load() fetches them
    // and draws the rows.
    rebuild();
    detach(load());
}

// Fetches the campaigns and draws them. It runs at the start and again on retry.
QCoro::Task<> CrmCampaignPicker::load()
{
    QPointer<CrmCampaignPicker> self(this);
    // The number identifies this load. If another one began during the await, isCurrent turns
    // false and the older answer is dropped without touching the newer one's state.
    const int load = m_state->begin();
    auto fetching = hub_kit::tryFetch([] { return CrmMeetingsService::fetchCampaigns(); });
    hub_kit::Fetched<QList<CrmCampaign>> got = co_await std::move(fetching);
    if (!self || !m_live->isLive())
        co_return;
    if (!m_state->isCurrent(load))
        co_return;
    if (!got) {
        m_state->fail(load, got.failure);
        co_return;
    }
    // The rows are rebuilt before succeed() is called, so the list is filled by the time the state
    // leaves loading.
    m_campaigns = got.value;
    rebuild();
    // The empty answer is drawn among the rows ("No active campaigns yet" with the other tiles).
    m_state->succeed(load, 1);
}

void CrmCampaignPicker::choose(std::optional<qint64> id, const QString &name)
{
    emit chosen(id, name);
}

// Reads the titles from the labels on screen and not from m_campaigns, so the search filter and
// the "No campaign" row are reflected. The text of the empty-list label, if there is one, comes
// last.
QStringList CrmCampaignPicker::tileTitles() const
{
    QStringList out;
    for (QLabel *l : findChildren<QLabel *>(QStringLiteral("campaignTileTitle")))
        out << l->text();
    QLabel *none = findChild<QLabel *>(QStringLiteral("pickerEmpty"));
    if (none)
        out << none->text();
    return out;
}

// Redraws the rows from m_campaigns and the search text. An unset m_campaigns means that nothing
// has been loaded and gives no rows at all, while a loaded but empty list gets the label at the
// end.
void CrmCampaignPicker::rebuild()
{
    clearLayout(m_list, LayoutClear::HideAndDeleteLater);
    QWidget *host = m_list->parentWidget();
    if (!m_campaigns)
        return;
    // Both sides are lowered, so "q3" finds "Q3 portfolio reviews". Text of spaces counts as no
    // search.
    const QString q = m_search->text().trimmed().toLower();
    // Taking a meeting out is offered only if it is in a campaign, and only while no search is
    // typed. Its tap sends an empty id, which callers read as "no campaign" and not as a cancel.
    if (q.isEmpty() && m_current) {
        auto *tile = new Tile(QColor(mtg::muted), QStringLiteral("outlined_flag"), QStringLiteral("No campaign"),
                              QStringLiteral("Take it out of its campaign"), false, host);
        tile->onTap = [this] { choose(std::nullopt, {}); };
        m_list->addWidget(tile);
    }
    int shown = 0;
    for (const CrmCampaign &c : std::as_const(*m_campaigns)) {
        if (!q.isEmpty() && !c.name.toLower().contains(q))
            continue;
        const CampaignPriorityStyle st = CampaignPriorityStyle::of(c.priority);
        auto *tile = new Tile(st.color, QStringLiteral("flag"), c.name,
                              st.label + QStringLiteral(" priority · ") + plural(c.meetingCount, QStringLiteral("meeting")),
                              m_current == c.id, host);
        // The handler needs its own copies: c refers into m_campaigns, which a later load()
        // replaces.
        const qint64 id = c.id;
        const QString name = c.name;
        tile->onTap = [this, id, name] { choose(id, name); };
        m_list->addWidget(tile);
        ++shown;
    }
    if (shown == 0)
        m_list->addWidget(crm_meetings_ui::plainLabel(QStringLiteral("No active campaigns yet"),
                                                      QStringLiteral("font-size:12px;color:#64748B;qproperty-alignment:AlignCenter;"),
                                                      QStringLiteral("pickerEmpty")));
    m_list->addStretch();
}

// Opens the form on top of the picker and, once a campaign is saved, chooses it as if its row had
// been tapped. Closing the form without saving leaves the picker open and unchanged.
QCoro::Task<> CrmCampaignPicker::create()
{
    QPointer<CrmCampaignPicker> self(this);
    auto task = crm_campaign_sheets::editCampaign(this, std::nullopt);
    const std::optional<CrmCampaign> made = co_await std::move(task);
    if (!self || !made)
        co_return;
    choose(made->id, made->name);
}

// ---------------------------------------------------------------- flows

namespace crm_campaign_sheets {

void _snack(QWidget *context, const QString &text)
{
    SnackBar::show(context, text);
}

// Words the message for a finished move. One meeting gives "Meeting moved to Reviews", three give
// "3 meetings moved to Reviews", and an empty campaign gives "3 meetings taken out of the
// campaign", where name is not used.
QString movedText(int count, const std::optional<qint64> &campaign, const QString &name)
{
    const QString what = count == 1 ? QStringLiteral("Meeting") : QString::number(count) + QStringLiteral(" meetings");
    return campaign ? what + QStringLiteral(" moved to ") + name : what + QStringLiteral(" taken out of the campaign");
}

namespace {

// Moves the meetings through guard; after a time-out each meeting is read again.
QCoro::Task<send::Outcome> sendMove(send::SendGuard *guard, QList<qint64> ids, std::optional<qint64> campaign)
{
    // All ids go out in a single call; an empty campaign takes the meetings out of theirs.
    send::SendStep step = [ids, campaign](QString) {
        return meetings_send::outcomeOf(CrmMeetingsService::moveMeetingsToCampaign(ids, campaign));
    };
    send::CheckStep check = [ids, campaign]() -> QCoro::Task<send::CheckResult> {
        // For a removal the wanted value is JSON null. A record without the key reads as
        // undefined, which differs from null, so the key has to be present for the meeting to
        // match.
        const QJsonValue want = campaign ? QJsonValue(*campaign) : QJsonValue();
        std::function<bool(const QJsonObject &)> placed = [want](const QJsonObject &m) {
            return m.value(QStringLiteral("campaign")) == want;
        };
        // The move counts as done only when each meeting is found in its new place. With three ids
        // and a mismatch on the second, that result is returned and the third is not read.
        for (qint64 id : ids) {
            QCoro::Task<send::CheckResult> looking = meetings_send::meetingMatches(id, placed);
            const send::CheckResult found = co_await std::move(looking);
            if (found.kind != send::CheckResult::Kind::Found)
                co_return found;
        }
        co_return send::CheckResult::found();
    };
    // The ids enter the fingerprint in list order together with the target, so the same meetings
    // sent to another campaign give a different input.
    QJsonArray printed;
    for (qint64 id : ids)
        printed.append(id);
    const QByteArray print =
        send::fingerprint(QJsonObject{{QStringLiteral("meetings"), printed},
                                      {QStringLiteral("campaign"), campaign ? QJsonValue(*campaign) : QJsonValue()}});
    QCoro::Task<send::Outcome> sending = guard->run(print, step, check);
    co_return co_await std::move(sending);
}

// Moves after a choice; true when moved. Reports on context while it exists.
QCoro::Task<bool> moveTo(QPointer<QWidget> context, std::optional<qint64> current, QList<qint64> ids,
                         std::optional<qint64> chosen, QString name)
{
    // Choosing the campaign the meetings are already in is no move, and two empty values count as
    // equal. The test for an empty list must come before ids.first() below, which needs an
    // element.
    if (chosen == current || !context || ids.isEmpty())
        co_return false;
    // The guard is looked up by the context and the first meeting's id, so for a list of several
    // the first one stands for the group.
    send::SendGuard *guard = meetings_send::actionGuard(context, ids.first());
    if (guard->isBusy())
        co_return false;
    QCoro::Task<send::Outcome> moving = sendMove(guard, ids, chosen);
    const send::Outcome outcome = co_await std::move(moving);
    if (!outcome.ok())
        co_return false;
    // The context may have closed during the send. Then the message is dropped, but the answer is
    // still true because the meetings were moved.
    if (context)
        _snack(context, movedText(int(ids.size()), chosen, name));
    co_return true;
}

} // namespace

// Shows the picker in a dialog and carries out the choice. The answer is true only after a move
// that went through; a cancel, the same campaign again or a failed send give false.
QCoro::Task<bool> moveMeetingsToCampaign(QWidget *context, std::optional<qint64> currentCampaign,
                                         QList<qint64> meetingIds)
{
    QPointer<QWidget> ctx(context);
    auto *picker = new CrmCampaignPicker(currentCampaign);
    QDialog *dialog = framedDialog(picker, 440, 560, context);
    // Two levels of optional keep two cases apart: an empty outer one means the dialog was
    // cancelled, an empty id inside the pair means "No campaign" was chosen. It is shared because
    // the signal handler and this coroutine both use it.
    auto choice = std::make_shared<std::optional<std::pair<std::optional<qint64>, QString>>>();
    QObject::connect(picker, &CrmCampaignPicker::chosen, dialog, [dialog, choice](std::optional<qint64> id, QString name) {
        *choice = std::make_pair(id, name);
        dialog->accept();
    });
    QObject::connect(picker, &CrmCampaignPicker::cancelled, dialog, &QDialog::reject);
    co_await crm_meetings_ui::showDialog(dialog, context);
    // The dialog's result code is not needed, as choice is filled only by the chosen handler.
    if (!ctx || !*choice)
        co_return false;
    co_return co_await moveTo(ctx, currentCampaign, meetingIds, (*choice)->first, (*choice)->second);
}

// Builds the picker as a route from loose arguments. "campaignId" may be missing or null, both
// meaning no campaign. "meetingIds" is reduced to positive numbers, where text that is no number
// converts to 0 and drops out: ["7", "x", 0, 9] leaves 7 and 9.
QWidget *moveRouteWidget(const QVariantMap &args)
{
    std::optional<qint64> current;
    if (args.contains(QStringLiteral("campaignId")) && !args.value(QStringLiteral("campaignId")).isNull())
        current = args.value(QStringLiteral("campaignId")).toLongLong();
    QList<qint64> ids;
    for (const QVariant &v : args.value(QStringLiteral("meetingIds")).toList()) {
        if (v.toLongLong() > 0)
            ids.append(v.toLongLong());
    }
    // With no usable meeting there is nothing to move, so the caller gets a null pointer instead
    // of a widget.
    if (ids.isEmpty())
        return nullptr;
    auto *picker = new CrmCampaignPicker(current);
    QObject::connect(picker, &CrmCampaignPicker::cancelled, picker, [picker] {
        if (Navigator *nav = Navigator::of(picker))
            nav->pop(false);
    });
    // Here the route stays open while the move runs and is popped with its result afterwards,
    // whereas moveMeetingsToCampaign closes its dialog first and then moves.
    QObject::connect(picker, &CrmCampaignPicker::chosen, picker, [picker, current, ids](std::optional<qint64> id, QString name) {
        QPointer<QWidget> self(picker);
        // The guard and the message hang on the widget behind the picker's window where there is
        // one, so the message does not depend on the picker, which is about to be popped.
        QWidget *anchor = picker->window()->parentWidget() ? picker->window()->parentWidget() : picker;
        // The coroutine takes everything as parameters and captures nothing. Parameters are copied
        // into its frame, but captures would live in this lambda object, which is destroyed when
        // the handler returns, while the move is still waiting.
        auto run = [](QPointer<QWidget> self, QPointer<QWidget> anchor, std::optional<qint64> current, QList<qint64> ids,
                      std::optional<qint64> id, QString name) -> QCoro::Task<> {
            const bool moved = co_await moveTo(anchor, current, ids, id, name);
            // If the picker has gone in the meantime there is no route left to pop, although the
            // move itself was still completed or refused.
            if (self)
                if (Navigator *nav = Navigator::of(self))
                    nav->pop(moved);
        };
        detach(run(self, anchor, current, ids, id, name));
    });
    // The same frame as from moveMeetingsToCampaign: at most 440 by 560, 16 from the edges.
    return framedDialog(picker, 440, 560, nullptr);
}

// Tells the user what deleting does to the meetings: for 3 it reads "Its 3 meetings stay as they
// are -- they just won't be in any campaign."
QString deleteText(const CrmCampaign &c)
{
    if (c.meetingCount > 0)
        return QStringLiteral("Its ") + plural(c.meetingCount, QStringLiteral("meeting")) +
               QStringLiteral(" stay as they are -- they just won't be in any campaign.");
    return QStringLiteral("The campaign has no meetings.");
}

namespace {

// After a time-out: deleted when the campaign is no longer there.
QCoro::Task<send::CheckResult> campaignGone(qint64 id)
{
    // The results read from the deletion's side. A 404 proves that it took effect and gives found;
    // a campaign that can still be read gives notFound; other errors prove neither and give
    // unknown. AppError is handled first because its status is needed.
    try {
        auto task = CrmMeetingsService::fetchCampaign(id);
        const CrmCampaign still = co_await std::move(task);
        Q_UNUSED(still);
    } catch (const AppError &e) {
        if (e.status() == 404)
            co_return send::CheckResult::found();
        co_return send::CheckResult::unknown(e.message());
    } catch (const std::exception &e) {
        co_return send::CheckResult::unknown(QString::fromUtf8(e.what()));
    }
    co_return send::CheckResult::notFound();
}

} // namespace

// Asks for confirmation, then deletes through the guard. The campaign is taken by value since the
// coroutine goes on using its name and id after the caller's own copy may be gone. True is
// returned only for a delete that succeeded.
QCoro::Task<bool> confirmDeleteCampaign(QWidget *context, CrmCampaign campaign,
                                        send::SendGuard *guard)
{
    // Tested before the dialog opens, so the user is not asked about a delete that cannot start
    // while another send is running.
    if (guard && guard->isBusy())
        co_return false;
    QPointer<QWidget> ctx(context);
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(20, 18, 20, 14);
    col->addWidget(crm_meetings_ui::plainLabel(QStringLiteral("Delete \"") + campaign.name + QStringLiteral("\"?"),
                                               QStringLiteral("font-size:17px;font-weight:700;color:#1E293B;"),
                                               QStringLiteral("deleteCampaignTitle")));
    col->addWidget(crm_meetings_ui::plainLabel(deleteText(campaign), QStringLiteral("font-size:12.5px;color:#1E293B;"),
                                               QStringLiteral("deleteCampaignText")));
    const hub_kit::KeepDelete buttons = hub_kit::addKeepDeleteRow(
        col, content, QStringLiteral("keepCampaign"), QStringLiteral("confirmDeleteCampaign"));
    QDialog *dialog = framedDialog(content, 420, 220, context);
    QObject::connect(buttons.keep, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(buttons.del, &QPushButton::clicked, dialog, &QDialog::accept);
    const int answer = co_await crm_meetings_ui::showDialog(dialog, context);
    // Closing the dialog in any way other than the delete button counts as keeping the campaign.
    if (answer != QDialog::Accepted || !ctx)
        co_return false;
    if (!guard)
        co_return false;
    const qint64 id = campaign.id;
    send::SendStep step = [id](QString) { return send::outcomeOf(CrmMeetingsService::deleteCampaign(id)); };
    send::CheckStep check = [id]() { return campaignGone(id); };
    // The id is part of the fingerprint text, "delete 42" for campaign 42, so deletes of different
    // campaigns do not look alike.
    auto sending = guard->run(send::fingerprint("delete " + QByteArray::number(id)), step, check);
    const send::Outcome sent = co_await std::move(sending);
    if (!sent.ok())
        co_return false;
    if (ctx)
        _snack(ctx, QStringLiteral("Campaign \"") + campaign.name + QStringLiteral("\" deleted"));
    co_return true;
}

// Opens the form, empty for a new campaign or filled for an existing one, and waits for the sheet
// to close. A sheet closed without saving yields no campaign in its result, which comes back as an
// empty optional.
QCoro::Task<std::optional<CrmCampaign>> editCampaign(QWidget *context, std::optional<CrmCampaign> campaign)
{
    auto *sheet = new CrmCampaignFormSheet(std::move(campaign));
    const QVariant result = co_await crm_meetings_ui::showMtgSheet(context, sheet);
    if (!result.canConvert<CrmCampaign>() || !result.isValid())
        co_return std::nullopt;
    co_return result.value<CrmCampaign>();
}

// Builds the options button for one campaign. The entries follow the status at the time of the
// call, so a new button is needed after a change. The callbacks are copied into the actions, and
// an empty one makes its entry do nothing.
QToolButton *campaignMenu(const CrmCampaign &campaign, std::function<void()> onEdit,
                          std::function<void(QString)> onStatus, std::function<void()> onDelete,
                          const QString &icon, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("campaignMenu"));
    button->setToolTip(QStringLiteral("Campaign options"));
    button->setAutoRaise(true);
    button->setIcon(icons::icon(icon, QColor(mtg::muted), 20));
    auto *menu = new QMenu(button);
    menu->addAction(icons::icon(QStringLiteral("edit"), QColor(mtg::muted), 16), QStringLiteral("Edit campaign"), button,
                    [onEdit] { if (onEdit) onEdit(); });
    // The three tests leave out the status the campaign already has: an ACTIVE one offers "Mark
    // completed" and "Archive", a COMPLETED one "Archive" and "Reopen", an ARCHIVED one "Mark
    // completed" and "Reopen".
    if (campaign.status != QLatin1String("COMPLETED"))
        menu->addAction(icons::icon(QStringLiteral("task_alt"), QColor(mtg::muted), 16), QStringLiteral("Mark completed"),
                        button, [onStatus] { if (onStatus) onStatus(QStringLiteral("COMPLETED")); });
    if (campaign.status != QLatin1String("ARCHIVED"))
        menu->addAction(icons::icon(QStringLiteral("inventory_2"), QColor(mtg::muted), 16), QStringLiteral("Archive"), button,
                        [onStatus] { if (onStatus) onStatus(QStringLiteral("ARCHIVED")); });
    if (campaign.status != QLatin1String("ACTIVE"))
        menu->addAction(icons::icon(QStringLiteral("bolt"), QColor(mtg::muted), 16), QStringLiteral("Reopen"), button,
                        [onStatus] { if (onStatus) onStatus(QStringLiteral("ACTIVE")); });
    menu->addSeparator();
    menu->addAction(icons::icon(QStringLiteral("delete"), QColor(mtg::red), 16), QStringLiteral("Delete"), button,
                    [onDelete] { if (onDelete) onDelete(); });
    button->setMenu(menu);
    // The button has no action of its own, so a plain click has to open the menu. The style rule
    // then hides the small arrow that Qt would add.
    button->setPopupMode(QToolButton::InstantPopup);
    button->setStyleSheet(QStringLiteral("QToolButton::menu-indicator{image:none;width:0;}"));
    return button;
}

// ---- add meetings

namespace {

// Lists meetings that are not in the campaign yet, collects ticks and moves the ticked ones
// together. Ticks are held by id in m_selected and not in the check boxes, so they survive
// searches, view changes and redraws.
class AddMeetingsView : public QWidget
{
public:
    AddMeetingsView(CrmCampaign campaign, QDialog *dialog) : m_campaign(std::move(campaign)), m_dialog(dialog)
    {
        setObjectName(QStringLiteral("addMeetingsView"));
        m_live = new LiveState(this, this);
        auto *outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->setSpacing(0);
        auto *header = new MtgSheetHeader(QStringLiteral("playlist_add"), QStringLiteral("Add meetings"),
                                          QStringLiteral("to ") + m_campaign.name +
                                              QStringLiteral(" · moved out of any other campaign"),
                                          this);
        connect(header, &MtgSheetHeader::closeRequested, dialog, &QDialog::reject);
        outer->addWidget(header);
        auto *top = new QWidget(this);
        auto *tl = new QVBoxLayout(top);
        tl->setContentsMargins(16, 8, 16, 8);
        tl->setSpacing(8);
        m_search = mtgSearchField(QStringLiteral("Search meeting, client or associate"), top);
        m_search->setObjectName(QStringLiteral("addMeetingsSearch"));
        // Unlike in the picker, the search runs in the service, so each change of the text starts
        // a fetch and load() has to sort out answers that overlap.
        connect(m_search, &QLineEdit::textChanged, this, [this] { detach(load()); });
        tl->addWidget(m_search);
        m_view = new MtgToggle({{QStringLiteral("upcoming"), QStringLiteral("Upcoming"), {}, {}},
                                {QStringLiteral("previous"), QStringLiteral("Previous"), {}, {}},
                                {QStringLiteral("all"), QStringLiteral("All"), {}, {}}},
                               QStringLiteral("upcoming"), false, top);
        connect(m_view, &MtgToggle::changed, this, [this](const QVariant &v) {
            // m_when has to be set before load() starts, because the query is filled from it.
            m_when = v.toString();
            m_view->setSelected(v);
            detach(load());
        });
        tl->addWidget(m_view, 0, Qt::AlignLeft);
        outer->addWidget(top);
        auto *scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        auto *inner = new QWidget;
        m_list = new QVBoxLayout(inner);
        m_list->setContentsMargins(12, 0, 12, 0);
        m_list->setSpacing(0);
        scroll->setWidget(inner);
        m_state = new LoadedStateView(scroll, this);
        m_state->setObjectName(QStringLiteral("addMeetingsState"));
        m_state->setFixedHeight(420);
        auto *empty = new MtgEmpty(QStringLiteral("event_busy"), QStringLiteral("Nothing to add"),
                                   QStringLiteral("Every meeting here is already in this campaign."));
        m_state->setEmptyWidget(empty);
        connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
        outer->addWidget(m_state);
        outer->addWidget(divider(this));
        auto *footer = new QHBoxLayout;
        footer->setContentsMargins(16, 8, 16, 8);
        m_count = crm_meetings_ui::plainLabel({}, QStringLiteral("font-size:11.5px;color:#64748B;"), QStringLiteral("addMeetingsCount"), false);
        footer->addWidget(m_count);
        footer->addStretch();
        m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
        crm_meetings_ui::mtgTextButton(m_cancel);
        connect(m_cancel, &QPushButton::clicked, dialog, &QDialog::reject);
        footer->addWidget(m_cancel);
        m_add = new QPushButton(icons::icon(QStringLiteral("playlist_add_check"), Qt::white, 16), QStringLiteral("Add"), this);
        m_add->setObjectName(QStringLiteral("addMeetingsSave"));
        m_add->setFixedHeight(34);
        crm_meetings_ui::mtgFilledButton(m_add);
        connect(m_add, &QPushButton::clicked, this, [this] { detach(save()); });
        footer->addWidget(m_add);
        m_send = meetings_send::makeGuard(this, this, {QStringLiteral("the move"), QStringLiteral("saved")});
        m_send->addControls({m_add, m_cancel});
        outer->addLayout(footer);
        // Comes after the count label and both buttons exist, since rebuild() ends in
        // refreshFooter(), which writes to them.
        rebuild();
        detach(load());
    }

    // Fetches the meetings for the current text and view. Typing two letters quickly starts loads
    // 1 and 2; if answer 1 arrives last, its seq of 1 no longer equals m_seq and it is dropped.
    QCoro::Task<> load()
    {
        const int seq = ++m_seq;
        m_loading = true;
        const int load = m_state->begin();
        // Run with m_loading set, this clears the old rows while the new ones are on their way.
        rebuild();
        QPointer<AddMeetingsView> self(this);
        CrmMeetingQuery q;
        q.search = m_search->text().trimmed();
        q.when = m_when;
        auto fetching = hub_kit::tryFetch([q] { return CrmMeetingsService::fetchMeetingPage(q); });
        hub_kit::Fetched<CrmMeetingPage> got = co_await std::move(fetching);
        // m_loading is reset only below this test, so a dropped answer cannot end the loading
        // state of the newer load.
        if (!self || !m_live->isLive() || seq != m_seq)
            co_return;
        m_loading = false;
        if (!got) {
            rebuild();
            m_state->fail(load, got.failure);
            co_return;
        }
        // Meetings already in this campaign are left out, and the count passed to succeed() is
        // what remains. A page of 20 with 5 already here shows 15; if none remain, the count is 0
        // and the empty widget has its use.
        m_meetings.clear();
        for (const CrmMeeting &m : got->meetings) {
            if (m.campaign != m_campaign.id)
                m_meetings.append(m);
        }
        rebuild();
        m_state->succeed(load, m_meetings.size());
    }

    // Moves the ticked meetings and closes the dialog on success. Setting m_saving and rebuilding
    // disables both footer buttons for the time of the send.
    QCoro::Task<> save()
    {
        if (m_selected.isEmpty() || m_send->isBusy())
            co_return;
        m_saving = true;
        rebuild();
        QPointer<AddMeetingsView> self(this);
        // Fetched before the send, because the message has to appear on the widget under the
        // dialog once the dialog has closed.
        QPointer<QWidget> below = m_dialog->parentWidget();
        // A copy, since m_selected changes with each tick. The request and the count in the
        // message then refer to the same meetings.
        const QList<qint64> ids = m_selected;
        QCoro::Task<send::Outcome> moving = sendMove(m_send, ids, m_campaign.id);
        const send::Outcome outcome = co_await std::move(moving);
        if (!self || !m_live->isLive())
            co_return;
        // After a failed send the dialog stays open with its ticks, and the buttons come back for
        // another try.
        if (!outcome.ok()) {
            m_saving = false;
            rebuild();
            co_return;
        }
        m_dialog->accept();
        if (below)
            _snack(below, plural(ids.size(), QStringLiteral("meeting")) + QStringLiteral(" added to ") + m_campaign.name);
    }

private:
    // Redraws the rows from m_meetings, or none while loading, and then the footer. The rows carry
    // no state of their own, so it can be called whenever something changes.
    void rebuild()
    {
        clearLayout(m_list, LayoutClear::HideAndDeleteLater);
        QWidget *host = m_list->parentWidget();
        if (!m_loading) {
            for (qsizetype i = 0; i < m_meetings.size(); ++i) {
                const CrmMeeting &m = m_meetings.at(i);
                if (i > 0)
                    m_list->addWidget(divider(host));
                auto *row = new QWidget(host);
                auto *h = new QHBoxLayout(row);
                h->setContentsMargins(4, 6, 4, 6);
                auto *box = new QCheckBox(row);
                box->setObjectName(QStringLiteral("addMeetingCheck"));
                // The tick is restored before the signal is connected, so drawing a row does not
                // run the handler below.
                box->setChecked(m_selected.contains(m.id));
                const qint64 id = m.id;
                // The test for contains keeps an id from entering the list twice. Only the footer
                // is refreshed: a full rebuild would throw away the check box whose signal is
                // being handled.
                connect(box, &QCheckBox::toggled, this, [this, id](bool on) {
                    if (on && !m_selected.contains(id))
                        m_selected.append(id);
                    else if (!on)
                        m_selected.removeAll(id);
                    refreshFooter();
                });
                h->addWidget(box);
                auto *c = new QVBoxLayout;
                c->addWidget(crm_meetings_ui::plainLabel(m.title.isEmpty() ? QStringLiteral("Meeting") : m.title,
                                                         QStringLiteral("font-size:13.5px;font-weight:600;color:#1E293B;"), {}, false));
                // Falls back from the client's name to the associate's and then to "Unknown"; an
                // empty name is treated like a missing one.
                const QString who = m.clientName && !m.clientName->isEmpty()
                                        ? *m.clientName
                                        : (m.associateName && !m.associateName->isEmpty() ? *m.associateName
                                                                                           : QStringLiteral("Unknown"));
                c->addWidget(crm_meetings_ui::plainLabel(
                    date_utils::formatIst(m.scheduledDatetime, QStringLiteral("d MMM, hh:mm a")) + QStringLiteral(" · ") + who,
                    QStringLiteral("font-size:11.5px;color:#64748B;"), {}, false));
                h->addLayout(c, 1);
                if (m.campaignName && !m.campaignName->isEmpty())
                    h->addWidget(mtg_kit::campaignChip(*m.campaignName, m.campaignPriority.value_or(QString())));
                m_list->addWidget(row);
            }
        }
        m_list->addStretch();
        refreshFooter();
    }

    // The numbers count all ticks, including meetings that the present search does not show. With
    // 3 ticked the footer reads "3 selected" and "Add 3"; with none the add button is disabled.
    void refreshFooter()
    {
        const int n = int(m_selected.size());
        m_count->setText(n == 0 ? QStringLiteral("None selected") : QString::number(n) + QStringLiteral(" selected"));
        m_add->setText(n == 0 ? QStringLiteral("Add") : QStringLiteral("Add ") + QString::number(n));
        m_add->setEnabled(n > 0 && !m_saving);
        m_cancel->setEnabled(!m_saving);
    }

    CrmCampaign m_campaign;
    // The dialog that holds this view. save() accepts it on success, and both the header's close
    // button and Cancel reject it.
    QDialog *m_dialog;
    LiveState *m_live = nullptr;
    QString m_when = QStringLiteral("upcoming");
    QList<CrmMeeting> m_meetings;
    bool m_loading = true;
    bool m_saving = false;
    send::SendGuard *m_send = nullptr;
    // Ids in the order they were ticked, without duplicates; save() sends them in this order.
    QList<qint64> m_selected;
    // Number of the latest load; an answer that carries an older one is ignored.
    int m_seq = 0;
    QLineEdit *m_search = nullptr;
    MtgToggle *m_view = nullptr;
    LoadedStateView *m_state = nullptr;
    QVBoxLayout *m_list = nullptr;
    QLabel *m_count = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_add = nullptr;
};

} // namespace

QCoro::Task<bool> addMeetingsToCampaign(QWidget *context, CrmCampaign campaign)
{
    // Puts together the same frame as framedDialog by hand: that function takes finished content,
    // but the view needs its dialog already in its constructor.
    auto *dialog = new FramedDialog(560, 640, context ? context->window() : nullptr);
    dialog->setObjectName(QStringLiteral("campaignDialog"));
    dialog->setStyleSheet(QStringLiteral("#campaignDialog{background:white;border-radius:16px;}"));
    auto *col = new QVBoxLayout(dialog);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(new AddMeetingsView(std::move(campaign), dialog));
    const int answer = co_await crm_meetings_ui::showDialog(dialog, context);
    // The view accepts the dialog only after a successful move, so true means that the meetings
    // were added.
    co_return answer == QDialog::Accepted;
}

} // namespace crm_campaign_sheets
