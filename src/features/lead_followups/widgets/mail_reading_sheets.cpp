/*
 * Builds the two sheets for reading mail, one mail or a whole conversation, and the linked text
 * and attachment tiles both put in their content. The single mail is laid out once from the JSON
 * it is given. A conversation starts empty, fetches its mails by key and portal, and is rebuilt
 * from m_mails after each load that succeeds, a reload after a sent reply included. Fetching,
 * replying and opening files are coroutines, so what a sheet or dialog owns may be gone when they
 * resume; QPointer guards are checked before it is touched again.
 */
#include "features/lead_followups/widgets/mail_reading_sheets.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/async.h"
#include "core/utils/link_helper.h"
#include "core/utils/media_auth.h"
#include "core/widgets/dialog_run.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/wrapped_label.h"
#include "features/lead_followups/models/mail_rows.h"
#include "features/lead_followups/services/mail_service.h"
#include "features/lead_followups/widgets/mail_compose_sheet.h"

#include <QDialog>
#include <QFrame>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

const QString kPrimary = QStringLiteral("#004B93");

// A key that is missing, null or not a string gives an empty text, so callers need only test for
// empty: a subject of 12 as a number reads as "".
QString textOf(const QJsonObject &o, const QString &key)
{
    return o.value(key).toString();
}

QFrame *readingDivider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color:#E2E8F0;"));
    return line;
}

// The host is looked up at the click, not here, because the button is made in the sheet's
// constructor, before the sheet is handed to SheetHost::open. Where no host is found the click
// does nothing.
QPushButton *readingClose(QWidget *parent)
{
    auto *b = new QPushButton(QStringLiteral("✕"), parent);
    b->setObjectName(QStringLiteral("mailSheetClose"));
    b->setToolTip(QStringLiteral("Close"));
    b->setFlat(true);
    b->setFixedSize(32, 32);
    QObject::connect(b, &QPushButton::clicked, parent, [parent] {
        if (SheetHost *host = SheetHost::of(parent))
            host->done();
    });
    return b;
}

// A picture that zooms with the wheel and pans by dragging.
class PictureView : public QGraphicsView
{
public:
    explicit PictureView(QWidget *parent) : QGraphicsView(parent)
    {
        // The view is the scene's parent, so the scene goes with it.
        setScene(new QGraphicsScene(this));
        setDragMode(QGraphicsView::ScrollHandDrag);
        setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
        setFrameShape(QFrame::NoFrame);
        setBackgroundBrush(Qt::black);
        setStyleSheet(QStringLiteral("background:black;"));
    }
    void setPicture(const QImage &image)
    {
        // Clearing deletes the earlier picture's item. The scene rectangle is then set to the new
        // image's size, because both the fit and the panning range are taken from it.
        scene()->clear();
        scene()->addPixmap(QPixmap::fromImage(image));
        scene()->setSceneRect(image.rect());
        fitInView(scene()->sceneRect(), Qt::KeepAspectRatio);
    }

protected:
    void wheelEvent(QWheelEvent *event) override
    {
        // The two factors are inverses, so a step in and a step out return to the same scale;
        // three steps in give about 1.52 times. The base class is not called, which keeps the
        // wheel from scrolling the view as well.
        const qreal factor = event->angleDelta().y() > 0 ? 1.15 : 1 / 1.15;
        scale(factor, factor);
        event->accept();
    }
};

// Shows the dialog at once and loads the image beside it, so a slow load never delays the window
// or its closing. The picture or the broken sign appears when the load ends; this task ends with
// the dialog's run.
QCoro::Task<> showPicture(QWidget *context, QString address)
{
    auto *dialog = new QDialog(context ? context->window() : nullptr);
    dialog->setObjectName(QStringLiteral("mailPictureDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setStyleSheet(QStringLiteral("QDialog#mailPictureDialog{background:black;}"));
    dialog->resize(720, 540);
    auto *v = new QVBoxLayout(dialog);
    v->setContentsMargins(16, 16, 16, 16);
    auto *view = new PictureView(dialog);
    v->addWidget(view, 1);
    auto *broken = new QLabel(QStringLiteral("🖼✕"), dialog);
    broken->setObjectName(QStringLiteral("mailPictureBroken"));
    broken->setAlignment(Qt::AlignCenter);
    broken->setContentsMargins(40, 40, 40, 40);
    broken->setStyleSheet(QStringLiteral("color:rgba(255,255,255,150);font-size:48px;"));
    broken->hide();
    v->addWidget(broken, 1);
    QPointer<QDialog> guard(dialog);
    // The lambda captures nothing and takes all it needs as parameters: those are copied into the
    // coroutine's frame, while captures would die with the temporary lambda at the first wait.
    detach([](QPointer<QDialog> guard, PictureView *view, QLabel *broken,
              QString address) -> QCoro::Task<> {
        auto loading = media_auth::loadImage(address);
        const QImage image = co_await std::move(loading);
        // The dialog may have been closed during the load. view and broken are its children and
        // plain pointers, so the guard on the dialog must be tested before either is used.
        if (!guard)
            co_return;
        if (image.isNull()) {
            view->hide();
            broken->show();
        } else {
            view->setPicture(image);
        }
    }(guard, view, broken, address));
    auto running = dialog_run::run(dialog, context);
    co_await std::move(running);
}

} // namespace

// ---- Linked text

MailLinkText::MailLinkText(const QString &text, int pixelSize, QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("mailLinkText"));
    const QList<mail_rows::TextPart> parts = mail_rows::textParts(text);
    // One entry is kept for every part, empty for plain text, so that positions in m_parts match
    // those in parts. Text, link, text gives "", the link, "": position 1 opens, positions 0 and 2
    // do nothing.
    for (const mail_rows::TextPart &p : parts)
        m_parts.append(p.link ? p.text : QString());
    setTextFormat(Qt::RichText);
    setWordWrap(true);
    // The activated link is a position in m_parts, not an address, so QLabel must not try to open
    // it itself.
    setOpenExternalLinks(false);
    // Links are the only live parts; the text itself is not selectable.
    setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    setStyleSheet(QStringLiteral("font-size:%1px;color:#0F172A;").arg(pixelSize));
    setText(mail_rows::richText(parts, kPrimary));
    connect(this, &QLabel::linkActivated, this, [this](const QString &index) {
        // Anything but a number within m_parts that belongs to a link part is ignored.
        bool ok = false;
        const int i = index.toInt(&ok);
        if (ok && i >= 0 && i < m_parts.size() && !m_parts[i].isEmpty())
            openLink(m_parts[i]);
    });
}

QStringList MailLinkText::links() const
{
    // The empty places of plain text are left out, so an index into this list is not an index into
    // m_parts.
    QStringList out;
    for (const QString &p : m_parts)
        if (!p.isEmpty())
            out.append(p);
    return out;
}

bool MailLinkText::openLink(const QString &link)
{
    // A target that is not valid stops here and is never passed to the link helper.
    const QUrl target = mail_rows::linkTarget(link);
    return target.isValid() && link_helper::openWebLink(target);
}

// ---- Attachments

MailAttachments::MailAttachments(const QJsonArray &attachments, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("mailAttachments"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);
    // A mail without files keeps a hidden, empty widget, so callers can add it to their layout
    // without a test of their own.
    if (attachments.isEmpty()) {
        hide();
        return;
    }
    v->addSpacing(12);
    auto *heading = new QLabel(QStringLiteral("ATTACHMENTS"), this);
    heading->setStyleSheet(QStringLiteral("color:#64748B;font-size:11px;font-weight:700;"));
    v->addWidget(heading);
    for (const QJsonValue &value : attachments) {
        const QJsonObject a = value.toObject();
        const QString type = textOf(a, QStringLiteral("content_type"));
        // The fallback name is for a missing key only; a filename that is present but empty stays
        // empty.
        const QString name = a.contains(QStringLiteral("filename"))
                                 ? textOf(a, QStringLiteral("filename"))
                                 : QStringLiteral("attachment");
        auto *tile = new QPushButton(this);
        tile->setObjectName(QStringLiteral("mailAttachmentTile"));
        tile->setCursor(Qt::PointingHandCursor);
        tile->setMinimumHeight(48);
        tile->setToolTip(name);
        tile->setStyleSheet(QStringLiteral(
            "QPushButton#mailAttachmentTile{background:white;border:1px solid #E2E8F0;"
            "border-radius:10px;text-align:left;}QPushButton#mailAttachmentTile:hover{"
            "border-color:#004B93;}"));
        auto *h = new QHBoxLayout(tile);
        h->setContentsMargins(12, 6, 12, 6);
        auto *icon = new QLabel(type.startsWith(QStringLiteral("image/")) ? QStringLiteral("🖼")
                                                                          : QStringLiteral("📄"),
                                tile);
        // The labels lie over the button. Each lets the mouse through, so that a click or hover
        // anywhere on the tile reaches the button itself.
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        h->addWidget(icon);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(0);
        auto *nameLabel = new QLabel(tile);
        // The name comes from the mail. QLabel's default format would render a name that looks
        // like HTML as markup, so the format is fixed before the text is set.
        nameLabel->setTextFormat(Qt::PlainText);
        nameLabel->setText(name);
        nameLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
        nameLabel->setStyleSheet(QStringLiteral("font-weight:600;color:#0F172A;"));
        texts->addWidget(nameLabel);
        auto *size = new QLabel(mail_text::fileSizeOf(a.value(QStringLiteral("size"))), tile);
        size->setObjectName(QStringLiteral("mailAttachmentSize"));
        size->setAttribute(Qt::WA_TransparentForMouseEvents);
        size->setStyleSheet(QStringLiteral("color:#64748B;font-size:11px;"));
        texts->addWidget(size);
        h->addLayout(texts, 1);
        auto *out = new QLabel(QStringLiteral("↗"), tile);
        out->setAttribute(Qt::WA_TransparentForMouseEvents);
        out->setStyleSheet(QStringLiteral("color:#64748B;"));
        h->addWidget(out);
        // The attachment object is captured by value, since the loop's variable is gone long
        // before a click.
        connect(tile, &QPushButton::clicked, this,
                [this, a] { detach(mail_reading::openAttachment(this, a)); });
        v->addWidget(tile);
        m_tiles.append(tile);
    }
}

// The attachment is taken by value because a coroutine outlives the call that starts it; a
// reference could dangle after the first wait. Images go to the picture dialog, everything else to
// the document opener.
QCoro::Task<> mail_reading::openAttachment(QWidget *context, QJsonObject attachment)
{
    const QString url = attachment.value(QStringLiteral("url")).toString().trimmed();
    if (url.isEmpty())
        co_return;
    // Stored paths and web addresses only; another scheme (file:, javascript:) is never handed on.
    const QUrl parsed(url);
    // A stored path such as "files/a.pdf" has no scheme and passes, as do http and https. Any
    // other scheme ends with the message, before an address is built from it.
    const QString scheme = parsed.scheme().toLower();
    if (!scheme.isEmpty() && scheme != u"http" && scheme != u"https") {
        SnackBar::show(context, QStringLiteral("This file cannot be opened"), SnackBar::Kind::Error,
                       3000);
        co_return;
    }
    const QString address = ApiConfig::mediaUrl(url);
    // The choice rests on the declared content type, not on the file's name; a missing type counts
    // as a document.
    if (attachment.value(QStringLiteral("content_type")).toString().startsWith(QStringLiteral("image/"))) {
        auto showing = showPicture(context, address);
        co_await std::move(showing);
        co_return;
    }
    auto opening = media_auth::openRemoteDocument(context, address);
    co_await std::move(opening);
}

// ---- The single mail

MailDetailSheet::MailDetailSheet(const QJsonObject &mail, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("mailDetailSheet"));
    setMinimumWidth(440);
    setStyleSheet(QStringLiteral("QWidget#mailDetailSheet{background:white;}"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(18, 12, 18, 16);
    auto *header = new QHBoxLayout;
    const QString subject = textOf(mail, QStringLiteral("subject"));
    m_title = wrappedLabel(subject.isEmpty() ? QStringLiteral("(no subject)") : subject, QStringLiteral("font-weight:700;font-size:16px;"), {}, this);
    header->addWidget(m_title, 1);
    header->addWidget(readingClose(this), 0, Qt::AlignTop);
    root->addLayout(header);
    root->addWidget(readingDivider(this));

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("mailDetailContent"));
    content->setStyleSheet(QStringLiteral("QWidget#mailDetailContent{background:white;}"));
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(0, 8, 0, 8);
    v->setSpacing(6);
    // Adds a caption and value line and records the same pair in m_rows, so rows() lists just what
    // is on show. An empty value adds neither. The fixed caption width lines the values up.
    auto row = [this, content, v](const QString &label, const QString &value) {
        if (value.isEmpty())
            return;
        m_rows.append({label, value});
        auto *h = new QHBoxLayout;
        auto *l = new QLabel(label, content);
        l->setFixedWidth(50);
        l->setStyleSheet(QStringLiteral("color:#64748B;font-weight:700;"));
        h->addWidget(l, 0, Qt::AlignTop);
        auto *val = wrappedLabel(value, {}, {}, content);
        h->addWidget(val, 1);
        v->addLayout(h);
    };
    row(QStringLiteral("From"), textOf(mail, QStringLiteral("from_email")));
    row(QStringLiteral("To"), textOf(mail, QStringLiteral("to_email")));
    // This value always holds the brackets, so the empty test in row could not drop it; a missing
    // or null client has to be caught here. A name "Ann" with code "C7" reads "Ann (C7)".
    const QJsonValue client = mail.value(QStringLiteral("client_name"));
    if (!client.isUndefined() && !client.isNull())
        row(QStringLiteral("Client"), client.toString() + QStringLiteral(" (") +
                                          textOf(mail, QStringLiteral("client_code")) +
                                          QLatin1Char(')'));
    const QJsonValue lead = mail.value(QStringLiteral("lead_name"));
    if (!lead.isUndefined() && !lead.isNull())
        row(QStringLiteral("Lead"), lead.toString());
    v->addSpacing(16);
    v->addWidget(new MailLinkText(textOf(mail, QStringLiteral("body")), 14, content));
    v->addWidget(new MailAttachments(mail.value(QStringLiteral("attachments")).toArray(), content));
    v->addStretch(1);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The scroll area takes ownership of content, which was made without a parent.
    scroll->setWidget(content);
    root->addWidget(scroll, 1);
}

QString MailDetailSheet::title() const
{
    return m_title->text();
}

QCoro::Task<> MailDetailSheet::open(QWidget *context, QJsonObject mail)
{
    // Tested before context->window() is called. The mail is held by value in the coroutine, and
    // the sheet is built in full before the host receives it.
    if (!context)
        co_return;
    SheetHost::Options options;
    options.maxHeightFactor = 0.85;
    SheetHost *host = SheetHost::open(context->window(), new MailDetailSheet(mail), options);
    auto waiting = host->result();
    co_await std::move(waiting);
}

// ---- The conversation

namespace {

// The direction decides the colours, the icon and which address is named: the recipient for an
// outgoing mail, the sender for an incoming one.
QWidget *messageBubble(const QJsonObject &mail, QWidget *parent)
{
    const bool outgoing = mail_text::isOutgoing(mail);
    auto *box = new QFrame(parent);
    box->setObjectName(QStringLiteral("mailBubble"));
    box->setStyleSheet(outgoing ? QStringLiteral("QFrame#mailBubble{background:#F0F5FB;border:1px solid "
                                                 "#C9DAEC;border-radius:12px;}")
                                : QStringLiteral("QFrame#mailBubble{background:white;border:1px solid "
                                                 "#E2E8F0;border-radius:12px;}"));
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(14, 10, 14, 12);
    v->setSpacing(6);
    auto *top = new QHBoxLayout;
    auto *icon = new QLabel(outgoing ? QStringLiteral("➤") : QStringLiteral("✉"), box);
    icon->setStyleSheet(QStringLiteral("color:#004B93;"));
    top->addWidget(icon);
    auto *who = new QLabel(box);
    who->setObjectName(QStringLiteral("mailBubbleWho"));
    // Addresses are shown as typed, never read as markup.
    who->setTextFormat(Qt::PlainText);
    who->setText(outgoing ? QStringLiteral("To: ") + textOf(mail, QStringLiteral("to_email"))
                          : QStringLiteral("From: ") + textOf(mail, QStringLiteral("from_email")));
    who->setStyleSheet(QStringLiteral("font-weight:700;color:#0F172A;"));
    who->setMinimumWidth(40);
    top->addWidget(who, 1);
    auto *time = new QLabel(mail_text::mailTime(mail_text::mailDate(mail)), box);
    time->setStyleSheet(QStringLiteral("color:#64748B;font-size:11px;"));
    top->addWidget(time);
    v->addLayout(top);
    v->addWidget(new MailLinkText(textOf(mail, QStringLiteral("body")), 13, box));
    v->addWidget(new MailAttachments(mail.value(QStringLiteral("attachments")).toArray(), box));
    return box;
}

} // namespace

MailThreadSheet::MailThreadSheet(const QString &threadKey, const QString &portal, QWidget *parent)
    : QWidget(parent), m_key(threadKey), m_portal(portal)
{
    setObjectName(QStringLiteral("mailThreadSheet"));
    setMinimumWidth(480);
    // Lets this QWidget subclass paint the background its style sheet sets.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#mailThreadSheet{background:#F3F6FA;}"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(18, 12, 18, 16);
    auto *header = new QHBoxLayout;
    m_title = new QLabel(this);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setStyleSheet(QStringLiteral("font-weight:700;font-size:16px;"));
    m_title->setMinimumWidth(60);
    header->addWidget(m_title, 1);
    header->addWidget(readingClose(this));
    root->addLayout(header);
    root->addWidget(readingDivider(this));
    m_body = new QWidget;
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 8, 0, 8);
    m_bodyLayout->setSpacing(10);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    m_body->setStyleSheet(QStringLiteral("background:transparent;"));
    scroll->setWidget(m_body);
    m_state = new LoadedStateView(scroll, this);
    m_state->setObjectName(QStringLiteral("mailThreadState"));
    m_state->setFailureTitle(QStringLiteral("Couldn't load the conversation"));
    m_state->setEmptyText(QStringLiteral("No mails in this conversation"));
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    root->addWidget(m_state, 1);
    m_replyButton = new QPushButton(QStringLiteral("↩  Reply"), this);
    m_replyButton->setObjectName(QStringLiteral("mailReply"));
    m_replyButton->setMinimumHeight(42);
    m_replyButton->setStyleSheet(QStringLiteral(
        "QPushButton{background:white;color:#004B93;border:1px solid #004B93;border-radius:10px;"
        "font-weight:700;}"));
    connect(m_replyButton, &QPushButton::clicked, this, [this] { detach(reply()); });
    root->addWidget(m_replyButton);
    m_replyButton->hide();
    // Reply needs a mail to answer, so the button shows only while the state view shows rows and
    // m_mails is not empty. It is worked out again at every phase change and starts hidden.
    connect(m_state, &LoadedStateView::phaseChanged, this,
            [this] { m_replyButton->setVisible(m_state->showsRows() && !m_mails.isEmpty()); });
    // Gives the empty sheet its "Conversation" title. Both calls come last because load() runs at
    // once up to its first wait and uses m_state, which must exist and be connected by then.
    rebuild();
    detach(load());
}

QCoro::Task<> MailThreadSheet::open(QWidget *context, QString threadKey, QString portal)
{
    if (!context)
        co_return;
    SheetHost::Options options;
    options.maxHeightFactor = 0.9;
    SheetHost *host =
        SheetHost::open(context->window(), new MailThreadSheet(threadKey, portal), options);
    auto waiting = host->result();
    co_await std::move(waiting);
}

QString MailThreadSheet::title() const
{
    return m_title->text();
}

// Each call takes a number from the state view, and only the call whose number is still current
// may change the sheet. Results are gathered in locals until that is known, so an overtaken or
// failed load leaves m_mails as it was.
QCoro::Task<> MailThreadSheet::load()
{
    QPointer<MailThreadSheet> self(this);
    // Always this conversation: once it has loaded, a failed reload (after a reply, Try
    // again) keeps its mails on show, not current.
    const int load = m_state->beginReload();
    m_loading = true;
    QString failure;
    QList<QJsonObject> mails;
    int skipped = 0;
    try {
        auto fetching = MailService::fetchThread(m_key, m_portal, &skipped);
        QList<QJsonObject> got = co_await std::move(fetching);
        mails = std::move(got);
    } catch (const std::exception &e) {
        // The exception ends here as a text, and the steps after the block tell failure from
        // success by whether that text is empty. For that reason a blank message is replaced:
        // "Exception: " alone would otherwise count as a success.
        failure = AppError::userText(QString::fromUtf8(e.what()));
        failure.remove(QStringLiteral("Exception: "));
        if (failure.trimmed().isEmpty())
            failure = QStringLiteral("The conversation could not be loaded");
    }
    // self comes first, since m_state is a member of a sheet that may be gone. A load that is no
    // longer current leaves m_loading alone too, because the newer one is still to settle it.
    if (!self || !m_state->isCurrent(load))
        co_return;
    m_loading = false;
    // A success stores an empty text, which clears the error of an earlier try.
    m_error = failure;
    if (!failure.isEmpty()) {
        m_state->fail(load, failure);
        co_return;
    }
    // The mails are stored before succeed() is called, because the handler of phaseChanged reads
    // m_mails to decide whether Reply is shown.
    m_mails = std::move(mails);
    m_skipped = skipped;
    rebuild();
    m_state->succeed(load, m_mails.size(), m_skipped);
}

void MailThreadSheet::rebuild()
{
    // The title is the first mail's subject. Without mails it is "Conversation"; with mails but an
    // empty first subject it is "(no subject)".
    const QString first = m_mails.isEmpty() ? QString() : textOf(m_mails.first(), QStringLiteral("subject"));
    m_title->setText(!first.isEmpty()        ? first
                     : m_mails.isEmpty()     ? QStringLiteral("Conversation")
                                             : QStringLiteral("(no subject)"));
    clearLayout(m_bodyLayout, LayoutClear::HideAndDeleteLater);
    for (const QJsonObject &mail : std::as_const(m_mails))
        m_bodyLayout->addWidget(messageBubble(mail, m_body));
    // Added after the last bubble, so spare height collects below and the bubbles stay together at
    // the top.
    m_bodyLayout->addStretch(1);
}

// Answers the last mail of the list and reloads only when the compose sheet reports a sent mail,
// so that the answer can appear in the conversation.
QCoro::Task<> MailThreadSheet::reply()
{
    if (m_mails.isEmpty())
        co_return;
    QPointer<MailThreadSheet> self(this);
    // Copied, since the list can be replaced by a reload.
    const QJsonObject last = m_mails.last();
    const QString to = mail_text::replyAddress(last);
    const QString subject = mail_text::replySubject(textOf(last, QStringLiteral("subject")));
    auto composing = MailComposeSheet::open(this, m_portal, to, subject);
    const bool sent = co_await std::move(composing);
    // The sheet may have closed while the reply was written; load() must not be called on it then.
    if (self && sent) {
        auto reloading = load();
        co_await std::move(reloading);
    }
}
