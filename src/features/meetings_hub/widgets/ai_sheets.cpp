/*
 * Holds the AI sheets of the meetings area: drafting a message, turning a typed note into a form,
 * the day's briefing and free questions. They share one pattern: a coroutine sets a busy or
 * loading flag, awaits the service through tryFetch, checks that the sheet still exists, stores
 * the answer or the error text, and calls rebuild() to bring the widgets in line with the members.
 * Results leave a sheet through closeSheet(), either as a value for the awaiting opener or by
 * callbacks run after the close. The small helpers at the top supply the rows, notes and link
 * encoding the sheets use.
 */
#include "features/meetings_hub/widgets/ai_sheets.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/utils/link_helper.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/spinner.h"
#include "features/meetings/services/crm_meetings_service.h"
#include "features/meetings/widgets/follow_up_form_sheet.h"
#include "features/meetings/widgets/meeting_form_sheet.h"
#include "features/meetings/widgets/meetings_kit.h"
#include "features/meetings/widgets/meetings_look.h"
#include "features/meetings_hub/widgets/associate_clients.h"
#include "features/meetings_hub/widgets/hub_kit.h"
#include "features/meetings_hub/widgets/hub_sheet.h"

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QKeyEvent>
#include <QInputMethodEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// A range of 0 to 0 makes QProgressBar show a moving busy indicator instead of a share done. The
// bar starts hidden, so a caller has to show it when work begins.
QProgressBar *thinBar(QWidget *parent)
{
    auto *bar = new QProgressBar(parent);
    bar->setRange(0, 0);
    bar->setFixedHeight(2);
    bar->setTextVisible(false);
    bar->hide();
    return bar;
}

QFrame *line(QWidget *parent)
{
    auto *l = new QFrame(parent);
    l->setFixedHeight(1);
    l->setStyleSheet(QStringLiteral("background:#E2E8F0;border:none;"));
    return l;
}

// Closes whichever way the sheet was opened: a SheetHost is tried first, and the navigator is used
// only when there is none. The default empty result means dismissed, and openCrmAiCompose() reads
// it that way because it holds no "draft" entry.
void closeSheet(QWidget *w, const QVariant &result = {})
{
    if (SheetHost *s = SheetHost::of(w)) {
        s->done(result);
        return;
    }
    // Opened as a dialog route: the route closes with the result.
    if (Navigator *nav = Navigator::of(w))
        nav->pop(result);
}

// A tappable white row: a tinted icon tile, title, grey subtitle and a chevron.
class AiRow : public hub_kit::TapFrame
{
public:
    // The action is not a parameter: the code that makes the row sets onTap afterwards. An empty
    // subtitle gets no label at all, so a row with only a title has no blank second line.
    AiRow(const QString &icon, const QColor &color, const QString &title, const QString &subtitle,
          QWidget *parent)
        : TapFrame(parent)
    {
        setObjectName(QStringLiteral("aiRow"));
        setCursor(Qt::PointingHandCursor);
        auto *h = new QHBoxLayout(this);
        h->setContentsMargins(10, 8, 10, 8);
        auto *tile = new QLabel(this);
        tile->setFixedSize(28, 28);
        tile->setAlignment(Qt::AlignCenter);
        tile->setPixmap(icons::icon(icon, color, 15).pixmap(15, 15));
        tile->setStyleSheet(QStringLiteral("background:%1;border-radius:7px;").arg(mtg::css(color, 0.1)));
        h->addWidget(tile, 0, Qt::AlignTop);
        auto *c = new QVBoxLayout;
        c->setSpacing(1);
        c->addWidget(crm_meetings_ui::plainLabel(title, QStringLiteral("font-size:13px;font-weight:600;color:#1E293B;"),
                                                 QStringLiteral("aiRowTitle"), false));
        if (!subtitle.isEmpty()) {
            auto *sub = crm_meetings_ui::plainLabel(subtitle, QStringLiteral("font-size:11.5px;color:#64748B;"),
                                                    QStringLiteral("aiRowSubtitle"));
            // Caps a long subtitle at two lines plus 2 px. With a line spacing of 14 px the label
            // is at most 30 px high, so a long last note cannot stretch the row.
            sub->setMaximumHeight(sub->fontMetrics().lineSpacing() * 2 + 2);
            c->addWidget(sub);
        }
        h->addLayout(c, 1);
        auto *chev = new QLabel(this);
        chev->setPixmap(icons::icon(QStringLiteral("chevron_right"), QColor(mtg::muted), 18).pixmap(18, 18));
        h->addWidget(chev);
    }
};

// Puts a divider before each row except the first, so three rows get two lines. An empty list
// would give a bare panel, and the callers below check for that before they call.
QWidget *rowList(const QList<QWidget *> &rows, QWidget *parent)
{
    auto *panel = new MtgPanel(0, parent);
    auto *c = new QVBoxLayout(panel);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(0);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (i > 0) {
            auto *wrap = new QWidget(panel);
            auto *wl = new QHBoxLayout(wrap);
            // The 48 px indent takes the divider past the row's 10 px margin and 28 px icon tile,
            // so it starts near the text and not under the icon.
            wl->setContentsMargins(48, 0, 0, 0);
            wl->addWidget(line(wrap));
            c->addWidget(wrap);
        }
        c->addWidget(rows.at(i));
    }
    return panel;
}

// The icon tells where the text came from: the sparkle for an answer marked as written by AI, the
// info sign for one that was not.
QWidget *aiNote(const QString &text, bool fromAi, QWidget *parent)
{
    auto *panel = new MtgPanel(10, parent, QColor(0xFFEFF6FF), QColor(0xFFBFDBFE));
    panel->setObjectName(QStringLiteral("aiNote"));
    auto *h = new QHBoxLayout(panel);
    h->setContentsMargins(10, 8, 10, 8);
    auto *icon = new QLabel(panel);
    icon->setPixmap(icons::icon(fromAi ? QStringLiteral("auto_awesome") : QStringLiteral("info"),
                                QColor(mtg::brandBlue), 16)
                        .pixmap(16, 16));
    h->addWidget(icon, 0, Qt::AlignTop);
    h->addWidget(crm_meetings_ui::plainLabel(text, QStringLiteral("font-size:12.5px;color:#1E293B;"),
                                             QStringLiteral("aiNoteText")),
                 1);
    return panel;
}

// Encodes text for use inside a link's query. Everything but letters, digits and - . _ ~ becomes
// UTF-8 percent codes, so "a&b" gives "a%26b" and a line break "%0A"; unencoded, the & would end
// the parameter. The result is pure ASCII, so reading it as Latin-1 loses nothing.
QString percent(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace

// ---------------------------------------------------------------- message

namespace crm_ai {

// Turns a phone number as typed into the bare digits a WhatsApp link wants. "+91 12345 67890"
// becomes "911234567890" and is kept, as it has 12 digits. "01234567890" loses its zero, is then
// 10 digits long and gets 91 in front, giving the same number. Text without digits, or with zeros
// only, gives an empty string, which callers treat as no number.
QString waNumber(const QString &phone)
{
    QString digits;
    for (const QChar c : phone) {
        // Compares with ASCII 0 to 9 on purpose: QChar::isDigit() would also accept digits of
        // other scripts, which would then end up in the link.
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    }
    // Zeros go before the length is tested, since a trunk 0 would make a ten-digit number count as
    // eleven and miss its country code.
    while (digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    if (digits.size() == 10)
        digits.prepend(QStringLiteral("91"));
    return digits;
}

bool plainEmailAddress(const QString &address)
{
    if (address.isEmpty() || address.count(QLatin1Char('@')) != 1)
        return false;
    for (const QChar c : address) {
        if (c == QLatin1Char('?') || c == QLatin1Char('&') || c == QLatin1Char('%') || c.isSpace() ||
            c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

// Finishes when the sheet is closed, not when it is shown. The sheet gives no result back;
// onChanged goes in with it and is used when a follow-up is logged from the sheet.
QCoro::Task<> openMessageSheet(QWidget *context, QString partyType, qint64 partyId,
                               QString partyName, std::optional<qint64> meetingId,
                               QString meetingTitle, CrmSavedFn onChanged)
{
    auto *sheet = new CrmAiMessageSheet(std::move(partyType), partyId, std::move(partyName),
                                        meetingId, std::move(meetingTitle), std::move(onChanged));
    co_await hub_sheet::showCapped(context, sheet, 0.9);
}

// Hands on the task of the sizing helper unchanged, so the caller awaits the sheet's result
// directly. The 320 is also the minimum height that the briefing and ask sheets set on themselves.
QCoro::Task<QVariant> showAiSheet(QWidget *context, QWidget *sheet)
{
    return hub_sheet::showSized(context, sheet, 0.85, 320, 760);
}

} // namespace crm_ai

// Creates all parts up front, including the draft fields and the five footer buttons, and leaves
// their visibility to rebuild(). That call must stay last, because it reads the purpose, subject
// and body fields and the buttons.
CrmAiMessageSheet::CrmAiMessageSheet(QString partyType, qint64 partyId, QString partyName,
                                     std::optional<qint64> meetingId, QString meetingTitle,
                                     CrmSavedFn onChanged, QWidget *parent)
    : QWidget(parent), m_partyType(std::move(partyType)), m_partyId(partyId),
      m_partyName(std::move(partyName)), m_meetingId(meetingId), m_onChanged(std::move(onChanged))
{
    setObjectName(QStringLiteral("crmAiMessageSheet"));
    m_live = new LiveState(this, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    QString sub = QStringLiteral("to ") + m_partyName;
    if (!meetingTitle.isEmpty())
        sub += QStringLiteral(" · about ") + meetingTitle;
    auto *header = new MtgSheetHeader(QStringLiteral("auto_awesome"), QStringLiteral("Draft a message"), sub, this);
    connect(header, &MtgSheetHeader::closeRequested, this, [this] { closeSheet(this); });
    outer->addWidget(header);
    m_progress = thinBar(this);
    outer->addWidget(m_progress);
    QVBoxLayout *col = nullptr;
    outer->addWidget(crm_meetings_ui::sheetBody(&col, 8), 1);
    col->addWidget(mtg_kit::fieldLabel(QStringLiteral("Send by")));
    m_channelToggle = new MtgToggle({{QStringLiteral("WHATSAPP"), QStringLiteral("WhatsApp"), QStringLiteral("chat"), {}},
                                     {QStringLiteral("EMAIL"), QStringLiteral("Email"), QStringLiteral("email"), {}}},
                                    m_channel, false, this);
    m_channelToggle->setObjectName(QStringLiteral("messageChannel"));
    connect(m_channelToggle, &MtgToggle::changed, this, [this](const QVariant &v) { setChannel(v.toString()); });
    col->addWidget(m_channelToggle, 0, Qt::AlignLeft);
    col->addWidget(mtg_kit::fieldLabel(QStringLiteral("Language")));
    m_languageToggle = new MtgToggle({{QStringLiteral("english"), QStringLiteral("English"), {}, {}},
                                      {QStringLiteral("hinglish"), QStringLiteral("Hinglish"), {}, {}},
                                      {QStringLiteral("hindi"), QStringLiteral("हिंदी"), {}, {}}},
                                     m_language, false, this);
    connect(m_languageToggle, &MtgToggle::changed, this, [this](const QVariant &v) { setLanguage(v.toString()); });
    col->addWidget(m_languageToggle, 0, Qt::AlignLeft);
    col->addWidget(mtg_kit::fieldLabel(QStringLiteral("What is it about? (optional)")));
    m_purpose = new QLineEdit(this);
    m_purpose->setObjectName(QStringLiteral("messagePurpose"));
    m_purpose->setMaxLength(500);
    crm_meetings_ui::mtgInputDecoration(m_purpose, QStringLiteral("e.g. sending the PMS factsheet, ask for feedback"));
    // Typing goes through rebuild() so the chips follow the field: a chip is checked just while
    // the text equals its label.
    connect(m_purpose, &QLineEdit::textChanged, this, [this] { rebuild(); });
    col->addWidget(m_purpose);
    m_chips = new QWidget(this);
    auto *chipCol = new QVBoxLayout(m_chips);
    chipCol->setContentsMargins(0, 0, 0, 0);
    chipCol->setSpacing(4);
    // purposes() depends on m_meetingId, which the initialiser list has already set. The chips are
    // made once, so they fit a sheet whose meeting does not change.
    for (const QString &text : purposes()) {
        auto *chip = new QPushButton(text, m_chips);
        chip->setObjectName(QStringLiteral("purposeChip"));
        chip->setCheckable(true);
        chip->setStyleSheet(QStringLiteral("QPushButton{border:1px solid #E2E8F0;border-radius:14px;padding:4px 10px;"
                                           "text-align:left;background:white;color:#1E293B;font-size:12px;}"
                                           "QPushButton:checked{background:#E6EEF6;border-color:#004B93;color:#004B93;}"));
        connect(chip, &QPushButton::clicked, this, [this, text] { tapPurpose(text); });
        chipCol->addWidget(chip, 0, Qt::AlignLeft);
    }
    col->addWidget(m_chips);
    m_errorLabel = crm_meetings_ui::plainLabel({}, QStringLiteral("font-size:12px;color:#FF5252;"), QStringLiteral("messageError"));
    col->addWidget(m_errorLabel);
    m_draftPart = new QWidget(this);
    auto *dp = new QVBoxLayout(m_draftPart);
    dp->setContentsMargins(0, 0, 0, 0);
    dp->addWidget(line(m_draftPart));
    m_subjectPart = new QWidget(m_draftPart);
    auto *sp = new QVBoxLayout(m_subjectPart);
    sp->setContentsMargins(0, 0, 0, 0);
    sp->addWidget(mtg_kit::fieldLabel(QStringLiteral("Subject")));
    m_subject = new QLineEdit(m_subjectPart);
    m_subject->setObjectName(QStringLiteral("messageSubject"));
    crm_meetings_ui::mtgInputDecoration(m_subject);
    sp->addWidget(m_subject);
    dp->addWidget(m_subjectPart);
    dp->addWidget(mtg_kit::fieldLabel(QStringLiteral("Message (edit before sending)")));
    m_body = new QPlainTextEdit(m_draftPart);
    m_body->setObjectName(QStringLiteral("messageBody"));
    crm_meetings_ui::mtgInputDecoration(m_body);
    // The body grows between 5 and 12 text lines plus 16 px. With a line spacing of 16 px that is
    // 96 to 208 px.
    const int ls = m_body->fontMetrics().lineSpacing();
    m_body->setMinimumHeight(ls * 5 + 16);
    m_body->setMaximumHeight(ls * 12 + 16);
    dp->addWidget(m_body);
    m_hint = crm_meetings_ui::plainLabel({}, QStringLiteral("font-size:11.5px;color:#64748B;"), QStringLiteral("messageHint"));
    dp->addWidget(m_hint);
    col->addWidget(m_draftPart);
    col->addStretch();
    outer->addWidget(line(this));
    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(16, 10, 16, 10);
    footer->addStretch();
    auto make = [this, footer](const QString &name, const QString &text, bool filled) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        if (filled)
            crm_meetings_ui::mtgFilledButton(b);
        else
            crm_meetings_ui::mtgOutlinedButton(b);
        footer->addWidget(b);
        return b;
    };
    m_redraft = make(QStringLiteral("messageRedraft"), QStringLiteral("Redraft"), false);
    m_copy = make(QStringLiteral("messageCopy"), QStringLiteral("Copy"), false);
    m_log = make(QStringLiteral("messageLog"), QStringLiteral("Log follow-up"), false);
    m_open = make(QStringLiteral("messageOpen"), QStringLiteral("Open WhatsApp"), true);
    m_draft = make(QStringLiteral("messageDraft"), QStringLiteral("Draft message"), true);
    m_draft->setIcon(icons::icon(QStringLiteral("auto_awesome"), Qt::white, 16));
    outer->addLayout(footer);
    connect(m_draft, &QPushButton::clicked, this, [this] { detach(generate()); });
    connect(m_redraft, &QPushButton::clicked, this, [this] { detach(generate()); });
    connect(m_copy, &QPushButton::clicked, this, &CrmAiMessageSheet::copy);
    connect(m_open, &QPushButton::clicked, this, &CrmAiMessageSheet::openTarget);
    connect(m_log, &QPushButton::clicked, this, [this] { detach(logFollowUp()); });
    rebuild();
}

// Offers meeting topics when the sheet was opened for a meeting and general ones otherwise. The
// texts do double duty: a tapped one is put into the purpose field as it stands, and rebuild()
// finds the checked chip by comparing texts.
QStringList CrmAiMessageSheet::purposes() const
{
    if (m_meetingId)
        return {QStringLiteral("Reminder for the meeting"), QStringLiteral("Thank you for meeting, and next steps"),
                QStringLiteral("Share the meeting link"), QStringLiteral("Meeting has to be rescheduled")};
    return {QStringLiteral("Friendly check-in"), QStringLiteral("Following up on our last conversation"),
            QStringLiteral("Documents still pending"), QStringLiteral("Festival greetings")};
}

// The chips are checkable, so the click has already flipped the button when this runs. While a
// draft is being made the purpose must not change, and rebuild() puts the check mark back from the
// field. Otherwise the tap works as a switch: the same text clears the field, another text
// replaces it.
void CrmAiMessageSheet::tapPurpose(const QString &text)
{
    if (m_drafting) {
        rebuild();
        return;
    }
    m_purpose->setText(m_purpose->text().trimmed() == text ? QString() : text);
    rebuild();
}

// Keeps a draft that is already there. Only the target, the subject field and the open button
// change with the channel; the text stays as it is until the user asks for a redraft.
void CrmAiMessageSheet::setChannel(const QString &channel)
{
    m_channel = channel;
    rebuild();
}

void CrmAiMessageSheet::setLanguage(const QString &language)
{
    m_language = language;
    rebuild();
}

// The drafted message carries both an email and a phone, so switching the channel needs no new
// request. Empty means that there is no draft yet or that the party has no such contact.
QString CrmAiMessageSheet::target() const
{
    if (!m_message)
        return {};
    return m_channel == QLatin1String("EMAIL") ? m_message->email : m_message->phone;
}

// Two texts: with a contact it names the app that will open and the recipient, without one it
// points to copying. It shows the contact as the message gave it, not the digits waNumber() makes
// of it.
QString CrmAiMessageSheet::hintText() const
{
    const bool email = m_channel == QLatin1String("EMAIL");
    const QString t = target();
    if (!t.isEmpty())
        return QStringLiteral("Opens ") + (email ? QStringLiteral("your mail app") : QStringLiteral("WhatsApp")) +
               QStringLiteral(" with this message for ") + t + QStringLiteral(". You press Send there.");
    return QStringLiteral("No ") + (email ? QStringLiteral("email") : QStringLiteral("phone number")) +
           QStringLiteral(" on file for ") + m_partyName + QStringLiteral(" -- copy the message instead.");
}

// Builds the link for the current channel, or an empty string when there is no draft or no usable
// contact. rebuild() uses the empty case to disable the open button. The fields are read at the
// moment of the call, so edits made after drafting are in the link that openTarget() opens.
QString CrmAiMessageSheet::openAddress() const
{
    if (!m_message)
        return {};
    const QString body = m_body->toPlainText().trimmed();
    if (m_channel == QLatin1String("EMAIL")) {
        // Only a plain address goes into the link: anything else could add headers or recipients.
        if (!crm_ai::plainEmailAddress(m_message->email))
            return {};
        return QStringLiteral("mailto:") + m_message->email + QStringLiteral("?subject=") +
               percent(m_subject->text().trimmed()) + QStringLiteral("&body=") + percent(body);
    }
    const QString number = crm_ai::waNumber(m_message->phone);
    if (number.isEmpty())
        return {};
    return QStringLiteral("https://wa.me/") + number + QStringLiteral("?text=") + percent(body);
}

// Derives the whole view from m_message, m_drafting, m_error, the channel and the purpose, so any
// method may change those and then call it. Before the first draft the footer shows only the draft
// button; afterwards that one gives way to Redraft, Copy, Log follow-up and the open button.
void CrmAiMessageSheet::rebuild()
{
    const bool email = m_channel == QLatin1String("EMAIL");
    m_progress->setVisible(m_drafting);
    m_purpose->setEnabled(!m_drafting);
    const QString purpose = m_purpose->text().trimmed();
    for (auto *chip : m_chips->findChildren<QPushButton *>())
        chip->setChecked(chip->text() == purpose);
    m_errorLabel->setText(m_error);
    m_errorLabel->setVisible(!m_error.isEmpty());
    m_draftPart->setVisible(m_message.has_value());
    m_subjectPart->setVisible(email);
    m_hint->setText(hintText());
    const bool has = m_message.has_value();
    m_draft->setVisible(!has);
    m_redraft->setVisible(has);
    m_copy->setVisible(has);
    m_log->setVisible(has);
    m_open->setVisible(has);
    m_open->setText(email ? QStringLiteral("Open email") : QStringLiteral("Open WhatsApp"));
    m_open->setIcon(icons::icon(email ? QStringLiteral("email") : QStringLiteral("chat"), Qt::white, 16));
    // Just one of the two drafting buttons is visible at a time, and that one carries the busy
    // look: a first draft is shown on the filled button, a later one on the outlined Redraft.
    QPushButton *drafter = has ? m_redraft : m_draft;
    drafter->setText(m_drafting ? QStringLiteral("Drafting...") : (has ? QStringLiteral("Redraft") : QStringLiteral("Draft message")));
    crm_meetings_ui::setButtonBusy(drafter, m_drafting, has ? QColor(mtg::brandBlue) : QColor(Qt::white));
    drafter->setEnabled(!m_drafting);
    m_copy->setEnabled(!m_drafting);
    m_log->setEnabled(!m_drafting);
    // Edits to the body do not run rebuild(), and need not: whether the address is empty depends
    // on the contact and the channel, never on the text.
    m_open->setEnabled(!m_drafting && !openAddress().isEmpty());
}

// Makes the first draft and each redraft. The m_drafting flag lets one request run at a time. A
// success replaces subject and body, including what the user had edited there; a failure keeps the
// earlier draft and shows the error above it.
QCoro::Task<> CrmAiMessageSheet::generate()
{
    if (m_drafting)
        co_return;
    if (QWidget *f = QApplication::focusWidget())
        f->clearFocus();
    // The sheet can be closed and deleted while the request runs. The pointer then turns null, and
    // the code after the await must test it before it touches a member.
    QPointer<CrmAiMessageSheet> self(this);
    m_drafting = true;
    m_error.clear();
    rebuild();
    // The request is filled before the await and captured by value, so switching the channel or
    // language meanwhile affects the next draft and not this one.
    CrmAiMessageRequest req;
    req.channel = m_channel;
    req.language = m_language;
    req.meetingId = m_meetingId;
    req.partyId = m_partyId;
    req.partyType = m_partyType;
    req.purpose = m_purpose->text().trimmed();
    auto fetching = hub_kit::tryFetch([req] { return CrmMeetingsService::aiMessage(req); });
    hub_kit::Fetched<CrmAiMessage> got = co_await std::move(fetching);
    if (!self || !m_live->isLive())
        co_return;
    if (got) {
        m_message = got.value;
        m_subject->setText(got->subject);
        m_body->setPlainText(got->message);
    } else {
        m_error = got.failure;
    }
    m_drafting = false;
    rebuild();
}

// Copies what is in the fields now, not the message as it was drafted. For email a non-empty
// subject goes on top, followed by a blank line; for WhatsApp the subject is left out even if the
// draft had one.
void CrmAiMessageSheet::copy()
{
    const QString body = m_body->toPlainText().trimmed();
    const QString subject = m_subject->text().trimmed();
    QString text = body;
    if (m_channel == QLatin1String("EMAIL") && !subject.isEmpty())
        text = subject + QStringLiteral("\n\n") + body;
    QApplication::clipboard()->setText(text);
    crm_meetings_ui::snack(this, QStringLiteral("Message copied"));
}

// Builds the address again on the click, so it holds the latest text. An empty address skips both
// branches and ends in the message that tells the user to copy instead.
void CrmAiMessageSheet::openTarget()
{
    const QString address = openAddress();
    bool opened = false;
    if (!address.isEmpty()) {
        const QUrl url(address, QUrl::StrictMode);
        if (address.startsWith(QLatin1String("mailto:"))) {
            // Opened, or no mail program took it: the helper tells that, with the address.
            if (link_helper::openMail(this, url) ||
                !link_helper::mailUrl(m_message->email).isEmpty())
                return;
        } else {
            opened = link_helper::openWebLink(url);
        }
    }
    if (!opened)
        crm_meetings_ui::snack(this, QStringLiteral("Could not open ") +
                                         (m_channel == QLatin1String("EMAIL") ? QStringLiteral("the mail app")
                                                                              : QStringLiteral("WhatsApp")) +
                                         QStringLiteral(". Copy it instead."));
}

// Closes this sheet and then opens the follow-up form with a note made from the message. With the
// purpose "Friendly check-in" on WhatsApp the note starts "Sent a WhatsApp message (Friendly
// check-in):" and the body follows on the next line; without a purpose the brackets are left out.
QCoro::Task<> CrmAiMessageSheet::logFollowUp()
{
    const bool email = m_channel == QLatin1String("EMAIL");
    const QString body = m_body->toPlainText().trimmed();
    const QString purpose = m_purpose->text().trimmed();
    CrmAiDraft draft;
    draft.kind = QStringLiteral("followup");
    draft.channel = m_channel;
    draft.note = QStringLiteral("Sent ") + (email ? QStringLiteral("an email") : QStringLiteral("a WhatsApp message")) +
                 (purpose.isEmpty() ? QString() : QStringLiteral(" (") + purpose + QStringLiteral(")")) +
                 QStringLiteral(":\n") + body;
    // Opened as a dialog route, the dialog goes with the sheet: the form opens over the page.
    QWidget *host = this->window();
    if (qobject_cast<QDialog *>(host) && host->parentWidget())
        host = host->parentWidget()->window();
    QPointer<QWidget> window = host;
    // Everything the form needs is copied into locals first. After closeSheet() the sheet may be
    // deleted, so nothing below may read a member.
    const QString type = m_partyType;
    const qint64 id = m_partyId;
    const QString name = m_partyName;
    CrmSavedFn onChanged = m_onChanged;
    closeSheet(this);
    if (!window)
        co_return;
    // An empty callback is replaced by one that does nothing, so the form can call and await it
    // without a test of its own.
    co_await meeting_forms::logFollowUp(window, type, id, name,
                                        onChanged ? onChanged : CrmSavedFn([]() -> QCoro::Task<> { co_return; }),
                                        draft);
}

// ---------------------------------------------------------------- compose

namespace {

// A text field that takes at most a number of characters: a keystroke or typed input past it
// is refused, a paste keeps what fits.
class LimitedTextEdit : public QPlainTextEdit
{
public:
    // The limit covers keys, pastes and input methods. Text set by code with setPlainText() does
    // not pass through these handlers, so a caller has to keep to the limit itself.
    LimitedTextEdit(int limit, QWidget *parent) : QPlainTextEdit(parent), m_limit(limit) {}

protected:
    // Characters that may still go in, the selection being replaced.
    int room() const
    {
        // Selected characters count as free because the new input replaces them. With a limit of
        // 1000, 990 characters in the field and 5 of them selected, 1000 - 990 + 5 leaves room for
        // 15.
        const QTextCursor c = textCursor();
        return m_limit - int(toPlainText().size()) + (c.selectionEnd() - c.selectionStart());
    }

    // Stops just the keys that would add text. Backspace yields a control character and arrows no
    // text, so they pass even when the field is full, and so do Ctrl and Alt combinations. Ctrl+V
    // therefore gets through and is cut to size in insertFromMimeData().
    void keyPressEvent(QKeyEvent *event) override
    {
        const QString t = event->text();
        const bool inserts = !t.isEmpty() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
                             (t.at(0).isPrint() || t.at(0) == QLatin1Char('\r') || t.at(0) == QLatin1Char('\n') ||
                              t.at(0) == QLatin1Char('\t'));
        if (inserts && room() < int(t.size())) {
            // The event is accepted though nothing is typed, so the refused key does not travel on
            // to the parent widgets.
            event->accept();
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }

    // Reached by paste and by dropped text. Content without text is ignored, which keeps images
    // out. With room for 15 characters a paste of 40 leaves its first 15.
    void insertFromMimeData(const QMimeData *source) override
    {
        if (!source || !source->hasText())
            return;
        const int fits = std::max(0, room());
        if (fits > 0)
            insertPlainText(source->text().left(fits));
    }

    // Handles text from input methods, which does not come as key presses. A commit that is too
    // long is sent on in a new event with the string cut; the composition text, its attributes and
    // the replacement range stay the same.
    void inputMethodEvent(QInputMethodEvent *event) override
    {
        const int fits = std::max(0, room());
        if (event->commitString().size() > fits) {
            QInputMethodEvent trimmed(event->preeditString(), event->attributes());
            trimmed.setCommitString(event->commitString().left(fits), event->replacementStart(),
                                    event->replacementLength());
            QPlainTextEdit::inputMethodEvent(&trimmed);
            return;
        }
        QPlainTextEdit::inputMethodEvent(event);
    }

private:
    int m_limit;
};

} // namespace

// An optional kind shapes the title, the label, the hint and the examples; without one the sheet
// asks for either a meeting or a follow-up. The final rebuild() fills m_lower, so the layout made
// for it has to exist by then.
CrmAiComposeSheet::CrmAiComposeSheet(CrmAiComposeArgs args, QWidget *parent)
    : QWidget(parent), m_args(std::move(args))
{
    setObjectName(QStringLiteral("crmAiComposeSheet"));
    m_live = new LiveState(this, this);
    const QString kind = m_args.kind.value_or(QString());
    const bool meeting = kind == QLatin1String("meeting");
    const bool followup = kind == QLatin1String("followup");
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    QString sub = QStringLiteral("English, Hindi or Hinglish");
    if (m_args.partyName && !m_args.partyName->isEmpty())
        sub = QStringLiteral("with ") + *m_args.partyName + QStringLiteral(" · English, Hindi or Hinglish");
    auto *header = new MtgSheetHeader(QStringLiteral("auto_awesome"), titleFor(m_args.kind), sub, this);
    connect(header, &MtgSheetHeader::closeRequested, this, [this] { closeSheet(this); });
    outer->addWidget(header);
    outer->addWidget(line(this));
    m_progress = thinBar(this);
    outer->addWidget(m_progress);
    QVBoxLayout *col = nullptr;
    outer->addWidget(crm_meetings_ui::sheetBody(&col, 8), 1);
    col->addWidget(mtg_kit::fieldLabel(meeting    ? QStringLiteral("What's the meeting?")
                                       : followup ? QStringLiteral("What happened?")
                                                  : QStringLiteral("A meeting to book, or a call / message to log")));
    m_text = new LimitedTextEdit(1000, this);
    m_text->setObjectName(QStringLiteral("composeText"));
    const QString hint = meeting    ? QStringLiteral("Who, when, online or where, and what about")
                         : followup ? QStringLiteral("Who you contacted, how, what was said, when to follow up")
                                    : QStringLiteral("When to meet, or what was said on the call");
    crm_meetings_ui::mtgInputDecoration(m_text, hint);
    m_text->setPlaceholderText(hint);
    // Lets the field stand between 3 and 6 lines plus 16 px, which is 64 to 112 px at a line
    // spacing of 16 px.
    const int ls = m_text->fontMetrics().lineSpacing();
    m_text->setMinimumHeight(ls * 3 + 16);
    m_text->setMaximumHeight(ls * 6 + 16);
    col->addWidget(m_text);
    col->addWidget(mtg_kit::meta(QStringLiteral("mic"), QStringLiteral("Tip: tap the mic on your keyboard to speak it instead."), 420));
    m_errorLabel = crm_meetings_ui::plainLabel({}, QStringLiteral("font-size:12px;color:#DC2626;background:#FEF2F2;padding:8px;border-radius:6px;"),
                                               QStringLiteral("composeError"));
    col->addWidget(m_errorLabel);
    m_lower = new QWidget(this);
    m_lowerLayout = new QVBoxLayout(m_lower);
    m_lowerLayout->setContentsMargins(0, 0, 0, 0);
    m_lowerLayout->setSpacing(6);
    col->addWidget(m_lower);
    col->addStretch();
    outer->addWidget(line(this));
    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(16, 10, 16, 10);
    footer->addStretch();
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("composeCancel"));
    crm_meetings_ui::mtgTextButton(m_cancel);
    m_fill = new QPushButton(icons::icon(QStringLiteral("auto_awesome"), Qt::white, 16), QStringLiteral("Fill the form"), this);
    m_fill->setObjectName(QStringLiteral("composeFill"));
    crm_meetings_ui::mtgFilledButton(m_fill);
    footer->addWidget(m_cancel);
    footer->addWidget(m_fill);
    outer->addLayout(footer);
    connect(m_cancel, &QPushButton::clicked, this, [this] { closeSheet(this); });
    connect(m_fill, &QPushButton::clicked, this, [this] { detach(submit()); });
    m_text->setFocus();
    rebuild();
}

// An absent kind compares unequal to both strings, so it ends at the general title without a test
// of its own.
QString CrmAiComposeSheet::titleFor(const std::optional<QString> &kind)
{
    if (kind == QStringLiteral("meeting"))
        return QStringLiteral("Schedule by typing");
    if (kind == QStringLiteral("followup"))
        return QStringLiteral("Log follow-up by typing");
    return QStringLiteral("Meeting or follow-up by typing");
}

// Packs the outcome for openCrmAiCompose(). "draft" is always present and marks a completed sheet;
// "party" is added only when someone was identified, and its absence makes the opener ask the user
// to pick.
void CrmAiComposeSheet::closeWith(const CrmAiDraft &draft, std::optional<CrmAiParty> party)
{
    QVariantMap result;
    result.insert(QStringLiteral("draft"), QVariant::fromValue(draft));
    if (party)
        result.insert(QStringLiteral("party"), QVariant::fromValue(*party));
    closeSheet(this, result);
}

// The lower part has two forms. With no pending draft it lists examples; with one, which means
// that the note was read but named nobody certain, it asks who is meant. Everything in that part
// is thrown away and made again on each call.
void CrmAiComposeSheet::rebuild()
{
    m_progress->setVisible(m_busy);
    m_text->setEnabled(!m_busy);
    m_cancel->setEnabled(!m_busy);
    m_fill->setEnabled(!m_busy);
    m_fill->setText(m_busy ? QStringLiteral("Reading...") : QStringLiteral("Fill the form"));
    crm_meetings_ui::setButtonBusy(m_fill, m_busy);
    m_errorLabel->setText(m_error);
    m_errorLabel->setVisible(!m_error.isEmpty());
    // The deletion is deferred because this can run inside the click of one of the cards being
    // cleared. Deleting that button at once would destroy it while its signal is still being
    // handled.
    clearLayout(m_lowerLayout, LayoutClear::HideAndDeleteLater);
    if (!m_pending) {
        m_lowerLayout->addWidget(mtg_kit::fieldLabel(QStringLiteral("For example")));
        const QString kind = m_args.kind.value_or(QString());
        QStringList examples;
        if (kind == QLatin1String("meeting"))
            examples = {QStringLiteral("Video call with Anil tomorrow at 4 pm for a portfolio review"),
                        QStringLiteral("Meet Kelmish at his office next Monday at 11 am"),
                        QStringLiteral("Meeting with Mr Rao at his office in Indiranagar on Friday at 3 pm, take Priya along")};
        else if (kind == QLatin1String("followup"))
            examples = {QStringLiteral("Called Anil, interested in PMS, call again in 3 days"),
                        QStringLiteral("Sent Kelmish the factsheet on WhatsApp, follow up next week"),
                        QStringLiteral("Emailed Mr Rao the SIP proposal, follow up on Monday")};
        else
            examples = {QStringLiteral("Meet at their office the day after tomorrow at 11 am, SIP review"),
                        QStringLiteral("Called, interested in PMS, call again in 3 days"),
                        QStringLiteral("Sent the factsheet on WhatsApp, follow up next week")};
        for (const QString &ex : std::as_const(examples)) {
            auto *card = new QPushButton(ex, m_lower);
            card->setObjectName(QStringLiteral("composeExample"));
            card->setEnabled(!m_busy);
            card->setStyleSheet(QStringLiteral("QPushButton{text-align:left;border:1px solid #E2E8F0;border-radius:8px;"
                                               "padding:8px 10px;background:white;color:#1E293B;font-size:12px;}"));
            connect(card, &QPushButton::clicked, this, [this, ex] {
                if (m_busy)
                    return;
                // The example replaces whatever was typed and is not sent: the user can still
                // change it, with the cursor placed at its end.
                m_text->setPlainText(ex);
                m_text->moveCursor(QTextCursor::End);
                m_error.clear();
                rebuild();
            });
            m_lowerLayout->addWidget(card);
        }
        return;
    }
    // A copy, as the click handlers below capture it and must not depend on m_pending, which the
    // next submit() resets.
    const CrmAiDraft draft = *m_pending;
    // Leaves without a party, so the picker opens next. The label fits both cases: "Someone else"
    // beside a list of candidates, "Choose from list" when there are none.
    auto *someone = new QPushButton(icons::icon(QStringLiteral("person_search"), QColor(mtg::brandBlue), 16),
                                    draft.partyCandidates.isEmpty() ? QStringLiteral("Choose from list")
                                                                    : QStringLiteral("Someone else"),
                                    m_lower);
    someone->setObjectName(QStringLiteral("composeChoose"));
    crm_meetings_ui::mtgOutlinedButton(someone);
    connect(someone, &QPushButton::clicked, this, [this, draft] { closeWith(draft, std::nullopt); });
    if (!draft.partyCandidates.isEmpty()) {
        m_lowerLayout->addWidget(mtg_kit::fieldLabel(QStringLiteral("Which one?")));
        QList<QWidget *> rows;
        // Each row shows the type and, if there is one, the code, for example "Client · C12",
        // which helps to tell people of the same name apart. A tap closes the sheet with that
        // party.
        for (const CrmAiParty &p : draft.partyCandidates) {
            const bool client = p.type == QLatin1String("client");
            QString sub = client ? QStringLiteral("Client") : QStringLiteral("Associate");
            if (!p.code.isEmpty())
                sub += QStringLiteral(" · ") + p.code;
            auto *row = new AiRow(client ? QStringLiteral("person") : QStringLiteral("groups"),
                                  QColor(mtg::brandBlue), p.name, sub, m_lower);
            row->setObjectName(QStringLiteral("composeCandidate"));
            row->onTap = [this, draft, p] { closeWith(draft, p); };
            rows.append(row);
        }
        m_lowerLayout->addWidget(rowList(rows, m_lower));
    } else {
        m_lowerLayout->addWidget(mtg_kit::fieldLabel(QStringLiteral("Who is it with?")));
        m_lowerLayout->addWidget(crm_meetings_ui::plainLabel(
            draft.partyQuery.isEmpty()
                ? QStringLiteral("The note doesn't name a client or associate.")
                : QStringLiteral("No client or associate called \"") + draft.partyQuery + QStringLiteral("\" in your book."),
            QStringLiteral("font-size:12.5px;color:#1E293B;"), QStringLiteral("composeNoParty")));
    }
    m_lowerLayout->addWidget(someone, 0, Qt::AlignLeft);
}

// Sends the note to be read and ends in one of three ways. If the party is clear, the sheet closes
// with the draft. If not, the draft is kept in m_pending and rebuild() asks who it is. On a
// failure the error is shown, and the typed text stays for another try.
QCoro::Task<> CrmAiComposeSheet::submit()
{
    if (m_busy)
        co_return;
    const QString text = m_text->toPlainText().trimmed();
    // Blank or space-only text is answered here without a request. The wording says "log" for a
    // follow-up sheet and "schedule" for the others, those without a kind included.
    if (text.isEmpty()) {
        const bool followup = m_args.kind == QStringLiteral("followup");
        m_error = QStringLiteral("Type what to ") + (followup ? QStringLiteral("log") : QStringLiteral("schedule")) +
                  QStringLiteral(" first.");
        rebuild();
        co_return;
    }
    if (QWidget *f = QApplication::focusWidget())
        f->clearFocus();
    QPointer<CrmAiComposeSheet> self(this);
    m_busy = true;
    m_error.clear();
    // An earlier draft is dropped before the new request, so its candidates cannot be tapped while
    // another note is being read.
    m_pending.reset();
    rebuild();
    auto fetching = hub_kit::tryFetch([this, text] {
        return CrmMeetingsService::aiParse(text, m_args.kind, m_args.partyId, m_args.partyName,
                                           m_args.partyType);
    });
    hub_kit::Fetched<CrmAiDraft> got = co_await std::move(fetching);
    // The host is checked as well as the sheet itself: without one, closeSheet() would fall
    // through to the navigator and pop a route there.
    if (!self || !m_live->isLive() || !SheetHost::of(this))
        co_return;
    m_busy = false;
    if (got && got->party) {
        closeWith(*got, got->party->withName(m_args.partyName.value_or(QString())));
        co_return;
    }
    if (got)
        m_pending = got.value;
    else
        m_error = got.failure;
    rebuild();
}

// Runs the whole path from note to form: compose sheet, party picker if needed, then the meeting
// or follow-up form. Closing the sheet or the picker without a choice ends it quietly. The draft's
// own kind chooses the form, not the kind in args.
QCoro::Task<> openCrmAiCompose(QWidget *context, CrmSavedFn onSaved, CrmAiComposeArgs args)
{
    // The page may go away during either await, so ctx is tested again after each one before it is
    // used as a parent.
    QPointer<QWidget> ctx(context);
    auto *sheet = new CrmAiComposeSheet(std::move(args));
    const QVariant result = co_await hub_sheet::showCapped(context, sheet, 0.9);
    const QVariantMap m = result.toMap();
    if (!ctx || !m.contains(QStringLiteral("draft")))
        co_return;
    const CrmAiDraft draft = m.value(QStringLiteral("draft")).value<CrmAiDraft>();
    std::optional<CrmAiParty> party;
    if (m.contains(QStringLiteral("party")))
        party = m.value(QStringLiteral("party")).value<CrmAiParty>();
    // The sheet left the party open, so the user picks one now. The pick is turned into a
    // CrmAiParty so that both ways end in the same call below.
    if (!party) {
        auto pick = party_sheets::pickParty(ctx, draft.isMeeting() ? QStringLiteral("Schedule meeting")
                                                                   : QStringLiteral("Log follow-up"));
        const std::optional<CrmPickedParty> picked = co_await std::move(pick);
        if (!picked || !ctx)
            co_return;
        CrmAiParty p;
        p.type = picked->type;
        p.id = picked->id;
        p.name = picked->name;
        party = p;
    }
    if (!ctx)
        co_return;
    // The form is started and not awaited: this coroutine is done once the form is on its way, and
    // onSaved is the form's to call.
    if (draft.isMeeting())
        detach(meeting_forms::scheduleMeeting(ctx, party->type, party->id, party->name, onSaved, std::nullopt, draft));
    else
        detach(meeting_forms::logFollowUp(ctx, party->type, party->id, party->name, onSaved, draft));
}

// ---------------------------------------------------------------- briefing

CrmAiBriefingSheet::CrmAiBriefingSheet(CrmOpenMeetingFn openMeeting, CrmOpenPartyFn openParty,
                                       QWidget *parent)
    : QWidget(parent), m_openMeeting(std::move(openMeeting)), m_openParty(std::move(openParty))
{
    setObjectName(QStringLiteral("crmAiBriefingSheet"));
    m_live = new LiveState(this, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *headRow = new QHBoxLayout;
    auto *header = new MtgSheetHeader(QStringLiteral("wb_sunny"), QStringLiteral("Your day"),
                                      QLocale(QLocale::English).toString(date_utils::todayIst(), QStringLiteral("dddd, d MMM")), this);
    connect(header, &MtgSheetHeader::closeRequested, this, [this] { closeSheet(this); });
    headRow->addWidget(header, 1);
    m_refresh = new QPushButton(icons::icon(QStringLiteral("refresh"), QColor(mtg::brandBlue), 18), QString(), this);
    m_refresh->setObjectName(QStringLiteral("briefingRefresh"));
    m_refresh->setToolTip(QStringLiteral("Refresh"));
    m_refresh->setFlat(true);
    connect(m_refresh, &QPushButton::clicked, this, [this] { detach(load(true)); });
    headRow->addWidget(m_refresh);
    outer->addLayout(headRow);
    outer->addWidget(line(this));
    QVBoxLayout *col = nullptr;
    QWidget *body = crm_meetings_ui::sheetBody(&col, 8);
    m_body = col;
    m_state = new LoadedStateView(body, this);
    m_state->setObjectName(QStringLiteral("briefingState"));
    m_state->setFailureTitle(QStringLiteral("Could not load"));
    // Retry repeats the last kind of request: if a forced refresh failed, the retry is a forced
    // refresh too.
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load(m_lastRefresh)); });
    outer->addWidget(m_state, 1);
    setMinimumHeight(320);
    rebuild();
    detach(load(false));
}

// Loads the briefing and numbers each attempt through the state view, so that an answer overtaken
// by a newer attempt is thrown away. A failed reload leaves m_briefing and its rows as they were
// and hands the error to the state view.
QCoro::Task<> CrmAiBriefingSheet::load(bool refresh)
{
    // A reload is ignored while another runs, but only once a briefing is there. Before that a new
    // attempt is let through, and the number from begin() decides which answer counts.
    if (m_loading && m_briefing)
        co_return;
    QPointer<CrmAiBriefingSheet> self(this);
    m_loading = true;
    m_lastRefresh = refresh;
    m_error.clear();
    const int load = m_state->begin();
    m_refresh->setEnabled(false);
    auto fetching =
        hub_kit::tryFetch([refresh] { return CrmMeetingsService::fetchBriefing(refresh); });
    hub_kit::Fetched<CrmBriefing> got = co_await std::move(fetching);
    if (!self)
        co_return;
    m_loading = false;
    m_refresh->setEnabled(true);
    // Placed after the flags are reset, so an outdated answer still releases the refresh button
    // but changes no content.
    if (!m_state->isCurrent(load))
        co_return;
    if (!got) {
        m_error = got.failure;
        m_state->fail(load, got.failure);
        co_return;
    }
    m_briefing = got.value;
    // The rows are rebuilt before succeed() is called, so the new content is in place when the
    // state view turns to it.
    if (m_live->isLive())
        rebuild();
    m_state->succeed(load, 1);
}

// Fills the body from m_briefing. Without one it only empties the body, as happens at the call in
// the constructor. A section with no entries is left out together with its header, so on an empty
// day just the headline note remains.
void CrmAiBriefingSheet::rebuild()
{
    m_refresh->setEnabled(!m_loading);
    clearLayout(m_body, LayoutClear::HideAndDeleteLater);
    QWidget *host = m_body->parentWidget();
    if (!m_briefing)
        return;
    const CrmBriefing &b = *m_briefing;
    m_body->addWidget(aiNote(b.headline, b.fromAi, host));
    // Used for today's meetings and for past ones; the caller's pattern decides whether the date
    // is shown beside the time. A subtitle reads like "Name · 04:00 PM · Done". Completed meetings
    // are grey whatever their type, others are indigo when online and teal when not.
    auto meetingRows = [this, host](const QList<CrmBriefingMeeting> &list, const QString &pattern) {
        QList<QWidget *> rows;
        for (const CrmBriefingMeeting &m : list) {
            const bool online = m.meetingType == QLatin1String("ONLINE");
            const QColor c = m.status == QLatin1String("COMPLETED") ? QColor(mtg::muted)
                                                                    : QColor(online ? mtg::indigo : mtg::teal);
            QString sub = m.partyName + QStringLiteral(" · ") + date_utils::formatIst(m.scheduledDatetime, pattern);
            if (m.status == QLatin1String("COMPLETED"))
                sub += QStringLiteral(" · Done");
            else if (m.status == QLatin1String("IN_PROGRESS"))
                sub += QStringLiteral(" · In progress");
            auto *row = new AiRow(online ? QStringLiteral("videocam") : QStringLiteral("place"), c, m.title, sub, host);
            const qint64 id = m.id;
            row->onTap = [this, id] {
                // The callback is copied out before closeSheet(), so that it can be called after
                // the close without reading a member of the sheet. The other rows that open
                // something do the same.
                CrmOpenMeetingFn fn = m_openMeeting;
                closeSheet(this);
                if (fn)
                    fn(id);
            };
            rows.append(row);
        }
        return rowList(rows, host);
    };
    auto followRows = [this, host](const QList<CrmBriefingFollowUp> &list) {
        QList<QWidget *> rows;
        for (const CrmBriefingFollowUp &f : list) {
            QStringList parts;
            // One day gives "1 day overdue" and three give "3 days overdue". Zero or less adds
            // nothing, so a follow-up due today shows its last note alone, in blue and not in red.
            if (f.daysOverdue > 0)
                parts << QString::number(f.daysOverdue) + QStringLiteral(" day") +
                             (f.daysOverdue == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" overdue");
            if (!f.lastNote.isEmpty())
                parts << f.lastNote;
            auto *row = new AiRow(f.partyType == QLatin1String("client") ? QStringLiteral("person") : QStringLiteral("groups"),
                                  QColor(f.daysOverdue >= 1 ? mtg::redAccent : mtg::brandBlue), f.partyName,
                                  parts.join(QStringLiteral(" · ")), host);
            const CrmBriefingFollowUp copy = f;
            row->onTap = [this, copy] {
                CrmOpenPartyFn fn = m_openParty;
                closeSheet(this);
                if (fn)
                    fn(copy.partyType, copy.partyId, copy.partyName);
            };
            rows.append(row);
        }
        return rowList(rows, host);
    };
    if (!b.todayMeetings.isEmpty()) {
        m_body->addWidget(mtg_kit::sectionHeader(QStringLiteral("Meetings today"), int(b.todayMeetings.size()), QColor(mtg::brandBlue)));
        m_body->addWidget(meetingRows(b.todayMeetings, QStringLiteral("hh:mm a")));
    }
    if (!b.followupsOverdue.isEmpty()) {
        m_body->addWidget(mtg_kit::sectionHeader(QStringLiteral("Follow-ups overdue"), int(b.followupsOverdue.size()), QColor(mtg::redAccent)));
        m_body->addWidget(followRows(b.followupsOverdue));
    }
    if (!b.followupsToday.isEmpty()) {
        m_body->addWidget(mtg_kit::sectionHeader(QStringLiteral("Follow-ups due today"), int(b.followupsToday.size()), QColor(mtg::brandBlue)));
        m_body->addWidget(followRows(b.followupsToday));
    }
    if (!b.overdueMeetings.isEmpty()) {
        m_body->addWidget(mtg_kit::sectionHeader(QStringLiteral("Past meetings never closed"), int(b.overdueMeetings.size()), QColor(0xFFFF9800)));
        // Past meetings lie on different days, so their pattern includes the day and month that
        // today's list does without.
        m_body->addWidget(meetingRows(b.overdueMeetings, QStringLiteral("d MMM, hh:mm a")));
    }
    m_body->addStretch();
}

// ---------------------------------------------------------------- ask

CrmAiAskSheet::CrmAiAskSheet(CrmOpenMeetingFn openMeeting, CrmOpenPartyFn openParty, QWidget *parent)
    : QWidget(parent), m_openMeeting(std::move(openMeeting)), m_openParty(std::move(openParty))
{
    setObjectName(QStringLiteral("crmAiAskSheet"));
    m_live = new LiveState(this, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *header = new MtgSheetHeader(QStringLiteral("question_answer"), QStringLiteral("Ask"),
                                      QStringLiteral("About your meetings and follow-ups · English, Hindi or Hinglish"), this);
    connect(header, &MtgSheetHeader::closeRequested, this, [this] { closeSheet(this); });
    outer->addWidget(header);
    outer->addWidget(line(this));
    QVBoxLayout *col = nullptr;
    outer->addWidget(crm_meetings_ui::sheetBody(&col, 8), 1);
    m_body = col;
    outer->addWidget(line(this));
    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(16, 10, 16, 10);
    m_field = mtgSearchField(QStringLiteral("Ask a question"), this);
    m_field->setObjectName(QStringLiteral("askField"));
    footer->addWidget(m_field, 1);
    m_ask = new QPushButton(icons::icon(QStringLiteral("auto_awesome"), Qt::white, 16), QStringLiteral("Ask"), this);
    m_ask->setObjectName(QStringLiteral("askButton"));
    crm_meetings_ui::mtgFilledButton(m_ask);
    footer->addWidget(m_ask);
    outer->addLayout(footer);
    connect(m_field, &QLineEdit::returnPressed, this, [this] { detach(ask()); });
    connect(m_ask, &QPushButton::clicked, this, [this] { detach(ask()); });
    setMinimumHeight(320);
    m_field->setFocus();
    rebuild();
}

// A suggestion passes its own text; the button and Enter pass none, and the field is read. Blank
// questions and calls during a running request are dropped, so pressing Enter twice asks once.
QCoro::Task<> CrmAiAskSheet::ask(std::optional<QString> question)
{
    if (m_busy)
        co_return;
    const QString q = question.value_or(m_field->text()).trimmed();
    if (q.isEmpty())
        co_return;
    if (QWidget *f = QApplication::focusWidget())
        f->clearFocus();
    QPointer<CrmAiAskSheet> self(this);
    m_busy = true;
    m_error.clear();
    // Puts a tapped suggestion into the field too. After a failure the question is then still
    // there to send again; after a success the field is cleared for the next one.
    m_field->setText(q);
    rebuild();
    auto fetching = hub_kit::tryFetch([q] { return CrmMeetingsService::ask(q); });
    hub_kit::Fetched<CrmAskResult> got = co_await std::move(fetching);
    if (!self || !m_live->isLive())
        co_return;
    if (got) {
        // Newest first, so the answer just received is at the top of the list without scrolling.
        m_answers.prepend(*got);
        m_field->clear();
    } else {
        m_error = got.failure;
    }
    m_busy = false;
    rebuild();
}

// Rebuilds the whole body from the busy flag, the error and the list of answers. Earlier answers
// stay visible while a new question runs, beneath the busy bar.
void CrmAiAskSheet::rebuild()
{
    m_field->setEnabled(!m_busy);
    m_ask->setEnabled(!m_busy);
    crm_meetings_ui::setButtonBusy(m_ask, m_busy);
    // A suggestion's click leads here through ask() while that button is still handling the click,
    // so its deletion has to wait.
    clearLayout(m_body, LayoutClear::HideAndDeleteLater);
    QWidget *host = m_body->parentWidget();
    if (m_busy) {
        auto *bar = thinBar(host);
        bar->show();
        m_body->addWidget(bar);
    }
    if (!m_error.isEmpty())
        m_body->addWidget(crm_meetings_ui::plainLabel(m_error, QStringLiteral("font-size:12px;color:#FF5252;"),
                                                      QStringLiteral("askError")));
    // The suggestions go once there is an answer. A first question that fails leaves the list
    // empty, so they stay, below the error.
    if (m_answers.isEmpty()) {
        m_body->addWidget(mtg_kit::fieldLabel(QStringLiteral("TRY ASKING")));
        const QStringList suggestions{QStringLiteral("How many meetings were cancelled this week?"),
                                      QStringLiteral("Which clients have overdue follow-ups?"),
                                      QStringLiteral("Kin clients se 30 din se baat nahi hui?"),
                                      QStringLiteral("Meetings held this week and follow-ups due today"),
                                      QStringLiteral("Meetings per campaign this month")};
        for (const QString &s : suggestions) {
            auto *b = new QPushButton(icons::icon(QStringLiteral("north_west"), QColor(mtg::muted), 14), s, host);
            b->setObjectName(QStringLiteral("askSuggestion"));
            b->setEnabled(!m_busy);
            b->setStyleSheet(QStringLiteral("QPushButton{text-align:left;border:1px solid #E2E8F0;border-radius:8px;"
                                            "padding:8px 10px;background:white;color:#1E293B;font-size:12px;}"));
            connect(b, &QPushButton::clicked, this, [this, s] { detach(ask(s)); });
            m_body->addWidget(b);
        }
    }
    for (const CrmAskResult &a : std::as_const(m_answers)) {
        m_body->addWidget(crm_meetings_ui::plainLabel(a.question, QStringLiteral("font-size:13px;font-weight:700;color:#1E293B;"),
                                                      QStringLiteral("askQuestion")));
        m_body->addWidget(aiNote(a.answer, a.fromAi, host));
        for (const QString &n : a.notes)
            m_body->addWidget(crm_meetings_ui::plainLabel(n, QStringLiteral("font-size:11px;color:#64748B;")));
        // An answer is shown either as counts per group or as a list of rows. If it has both, the
        // groups win and the rows are not shown.
        if (!a.groups.isEmpty()) {
            auto *panel = new MtgPanel(10, host);
            panel->setObjectName(QStringLiteral("askGroups"));
            auto *pc = new QVBoxLayout(panel);
            // The largest count sets the full width: counts of 8 and 4 give a full and a half bar.
            // Starting at 1 matters when all counts are 0, since a range of 0 to 0 would turn the
            // bars into busy indicators.
            int top = 1;
            for (const auto &g : a.groups)
                top = std::max(top, g.second);
            for (const auto &g : a.groups) {
                auto *row = new QHBoxLayout;
                auto *label = crm_meetings_ui::plainLabel(g.first, QStringLiteral("font-size:12px;color:#1E293B;"), {}, false);
                label->setFixedWidth(120);
                row->addWidget(label);
                auto *bar = new QProgressBar(panel);
                bar->setObjectName(QStringLiteral("askGroupBar"));
                bar->setRange(0, top);
                bar->setValue(g.second);
                bar->setTextVisible(false);
                bar->setFixedHeight(8);
                row->addWidget(bar, 1);
                auto *count = crm_meetings_ui::plainLabel(QString::number(g.second), QStringLiteral("font-size:12px;color:#1E293B;"), {}, false);
                count->setFixedWidth(36);
                count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                row->addWidget(count);
                pc->addLayout(row);
            }
            m_body->addWidget(panel);
        } else if (!a.rows.isEmpty()) {
            QList<QWidget *> rows;
            for (const CrmAskRow &r : a.rows) {
                // Meetings and parties have icons of their own, with associates told apart from
                // clients; any other kind of row gets the chat icon.
                const QString icon = r.kind == QLatin1String("meeting") ? QStringLiteral("event_note")
                                     : r.kind == QLatin1String("party")
                                         ? (r.partyType == QLatin1String("associate") ? QStringLiteral("groups") : QStringLiteral("person"))
                                         : QStringLiteral("chat");
                auto *row = new AiRow(icon, QColor(mtg::brandBlue), r.title, r.subtitle, host);
                const CrmAskRow copy = r;
                row->onTap = [this, copy] {
                    CrmOpenMeetingFn om = m_openMeeting;
                    CrmOpenPartyFn op = m_openParty;
                    closeSheet(this);
                    // A row that carries a meeting id opens the meeting and never falls back to
                    // the party, even if there is no callback for meetings. Rows without an id
                    // open their party.
                    if (copy.meetingId) {
                        if (om)
                            om(*copy.meetingId);
                    } else if (op) {
                        op(copy.partyType, copy.partyId, copy.partyName);
                    }
                };
                rows.append(row);
            }
            m_body->addWidget(rowList(rows, host));
            // Tells the user that the list was cut: 20 rows out of 57 give "Showing 20 of 57."
            // When all rows are there, no line is added.
            if (a.rows.size() < a.total)
                m_body->addWidget(crm_meetings_ui::plainLabel(
                    QStringLiteral("Showing ") + QString::number(a.rows.size()) + QStringLiteral(" of ") +
                        QString::number(a.total) + QStringLiteral("."),
                    QStringLiteral("font-size:11px;color:#64748B;"), QStringLiteral("askShowing")));
        }
        m_body->addSpacing(16);
    }
    m_body->addStretch();
}
