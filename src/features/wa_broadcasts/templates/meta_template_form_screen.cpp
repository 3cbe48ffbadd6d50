/*
 * Builds the form for a new WhatsApp message template, shows the result live in a preview and
 * submits it to Meta. Edits that the preview shows run changed(), which brings chips, sample
 * fields and preview in line with the widgets. form() reads the same widgets to make the request,
 * submit() sends it through a SendGuard that can look the template up after a time-out, and
 * writeWithAi() fills the fields through fillFromDraft(). Sample fields are kept by placeholder
 * number and hidden, not deleted. The coroutines check after a wait that the screen still exists.
 */
#include "features/wa_broadcasts/templates/meta_template_form_screen.h"

#include "features/whatsapp/widgets/meta_display.h"
#include "features/wa_broadcasts/wa_broadcasts_routes.h"
#include "core/send/send_guard.h"
#include "core/session/lms_access.h"
#include "core/session/access_right.h"
#include "features/whatsapp/widgets/wa_bc_look.h"

#include "core/async.h"
#include "core/theme/app_theme.h"
#include "core/navigator.h"
#include "core/widgets/leave_guard.h"
#include "core/theme/icons.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/page_back.h"
#include "core/widgets/wrapped_label.h"
#include "features/whatsapp/services/meta_template_service.h"
#include "features/whatsapp/widgets/wa_dialog_kit.h"
#include "platform/file_selector.h"
#include "platform/platform.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

using namespace wa_bc_look;

namespace {

// Label shown, code sent. The chips are made in this order and changed() pairs chip and entry by
// index, so both must stay in step.
const QList<QPair<QString, QString>> kCategories{{QStringLiteral("Marketing"), QStringLiteral("MARKETING")},
                                                 {QStringLiteral("Utility"), QStringLiteral("UTILITY")}};
// Paired with the header chips by index in the same way. The codes are compared as text in
// isMedia(), kindWord(), changed(), form() and pickHeaderFile(), so a new kind has to be added
// there too.
const QList<QPair<QString, QString>> kHeaders{{QStringLiteral("None"), QStringLiteral("NONE")},
                                              {QStringLiteral("Text"), QStringLiteral("TEXT")},
                                              {QStringLiteral("Image"), QStringLiteral("IMAGE")},
                                              {QStringLiteral("PDF"), QStringLiteral("DOCUMENT")},
                                              {QStringLiteral("Video"), QStringLiteral("VIDEO")}};

// Decides both whether the file button shows and whether submit() sends the attached file.
bool isMedia(const QString &kind)
{
    return kind == QLatin1String("IMAGE") || kind == QLatin1String("DOCUMENT") ||
           kind == QLatin1String("VIDEO");
}

// Whatever is not an image or a video gives "pdf". changed() also asks for "NONE" and "TEXT", but
// the button with that word is hidden then.
QString kindWord(const QString &kind)
{
    return kind == QLatin1String("IMAGE")   ? QStringLiteral("image")
           : kind == QLatin1String("VIDEO") ? QStringLiteral("video")
                                            : QStringLiteral("pdf");
}

// A maxLength of 0 leaves Qt's own limit in place. A limit set here also cuts text that is filled
// in by code, not just typing.
QLineEdit *input(const QString &hint, QWidget *parent, int maxLength = 0)
{
    auto *e = new QLineEdit(parent);
    e->setPlaceholderText(hint);
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

// "12/60" under a field with a limit, following its length.
QLabel *counter(QLineEdit *field, QWidget *parent)
{
    // The label's name is built from the field's, so the field must have its object name and its
    // limit before this is called: "metaFormFooter" gives "metaFormFooterCount".
    auto *l = new QLabel(parent);
    l->setObjectName(field->objectName() + QStringLiteral("Count"));
    l->setAlignment(Qt::AlignRight);
    l->setStyleSheet(QStringLiteral("color: %1;").arg(hex(lightGrey)));
    auto update = [l, field] {
        l->setText(QStringLiteral("%1/%2").arg(field->text().size()).arg(field->maxLength()));
    };
    // The label is the receiver, so the connection ends with it and the lambda cannot write to a
    // deleted label.
    QObject::connect(field, &QLineEdit::textChanged, l, update);
    // The signal comes only with a change; without this call the label would stay blank until the
    // first key.
    update();
    return l;
}

// A checkable button flips itself on a click, so a second click on the chosen chip would clear it.
// The click handlers end in changed(), which sets the checks again from the stored code.
QPushButton *chip(const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setCheckable(true);
    b->setStyleSheet(chipSheet());
    return b;
}

} // namespace

// The order of the steps matters. Capitals are lowered before the filter would drop them, blanks
// become underscores before they would be removed, and underscores are merged last because the
// filter can bring two together. "PMS Intro - October!" goes through "pms_intro_-_october!" and
// "pms_intro__october" to "pms_intro_october". Input such as "!!!" leaves an empty name.
QString MetaTemplateFormScreen::cleanName(const QString &typed)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    static const QRegularExpression other(QStringLiteral("[^a-z0-9_]"));
    static const QRegularExpression unders(QStringLiteral("_+"));
    QString s = typed.trimmed().toLower();
    s.replace(blanks, QStringLiteral("_"));
    s.remove(other);
    s.replace(unders, QStringLiteral("_"));
    return s;
}

// Builds all widgets first and only then fills them through setHeaderKind(), since changed()
// touches nearly every one of them.
MetaTemplateFormScreen::MetaTemplateFormScreen(Languages languages, QWidget *parent)
    : QWidget(parent), m_languages(std::move(languages))
{
    setObjectName(QStringLiteral("metaTemplateForm"));
    // The first language of the list is taken only when "en" is not on offer. With an empty list
    // m_language keeps its starting value.
    const bool hasEn = std::any_of(m_languages.cbegin(), m_languages.cend(),
                                   [](const auto &l) { return l.first == QLatin1String("en"); });
    if (!hasEn && !m_languages.isEmpty())
        m_language = m_languages.first().first;

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("metaFormBar"));
    bar->setAttribute(Qt::WA_StyledBackground, true);
    bar->setStyleSheet(QStringLiteral("#metaFormBar { background: white; border-bottom: 1px solid "
                                      "%1; }")
                           .arg(hex(border)));
    auto *bh = new QHBoxLayout(bar);
    bh->setContentsMargins(8, 6, 8, 6);
    auto *back = new QToolButton(bar);
    back->setObjectName(QStringLiteral("metaFormBack"));
    back->setIcon(icons::icon(QStringLiteral("arrow_back")));
    page_back::attach(back);
    back->setToolTip(QStringLiteral("Back"));
    back->setAutoRaise(true);
    bh->addWidget(back);
    auto *title = new QLabel(QStringLiteral("New WhatsApp template"), bar);
    QFont tf = title->font();
    tf.setBold(true);
    tf = theme::scaledFont(tf, 1.15);
    title->setFont(tf);
    bh->addWidget(title, 1);
    m_ai = new QToolButton(bar);
    m_ai->setObjectName(QStringLiteral("metaFormAi"));
    m_ai->setIcon(icons::icon(QStringLiteral("auto_awesome")));
    m_ai->setText(QStringLiteral("Write with AI"));
    m_ai->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_ai->setAutoRaise(true);
    bh->addWidget(m_ai);
    root->addWidget(bar);
    connect(back, &QToolButton::clicked, this, [this] {
        // Asks first while the form holds typed input.
        if (Navigator *nav = Navigator::of(this))
            nav->back();
    });
    // The coroutine is started and not waited for; writeWithAi() itself returns at once when the
    // form is busy.
    connect(m_ai, &QToolButton::clicked, this, [this] { detach(writeWithAi()); });

    // Form column.
    auto *formScroll = new QScrollArea;
    formScroll->setObjectName(QStringLiteral("metaFormScroll"));
    formScroll->setWidgetResizable(true);
    formScroll->setFrameShape(QFrame::NoFrame);
    // Both scroll areas and their contents are kept as members because resizeEvent() moves the
    // contents between them.
    m_formScroll = formScroll;
    auto *form = new QWidget;
    auto *f = new QVBoxLayout(form);
    f->setContentsMargins(16, 8, 16, 16);
    f->addWidget(new MetaSectionLabel(QStringLiteral("Template name"), form));
    m_name = input(QStringLiteral("e.g. pms_intro_october"), form);
    m_name->setObjectName(QStringLiteral("metaFormName"));
    f->addWidget(m_name);
    m_nameHelp = textLabel(QString(), form);
    m_nameHelp->setObjectName(QStringLiteral("metaFormNameHelp"));
    f->addWidget(m_nameHelp);

    f->addWidget(new MetaSectionLabel(QStringLiteral("Category"), form));
    auto *catRow = new QHBoxLayout;
    for (const auto &c : kCategories) {
        QPushButton *b = chip(c.first, form);
        b->setObjectName(QStringLiteral("metaFormCategory_") + c.second);
        const QString code = c.second;
        connect(b, &QPushButton::clicked, this, [this, code] {
            m_category = code;
            changed();
        });
        m_categoryChips.append(b);
        catRow->addWidget(b);
    }
    catRow->addStretch();
    f->addLayout(catRow);

    f->addWidget(new MetaSectionLabel(QStringLiteral("Language"), form));
    m_languageBox = new QComboBox(form);
    m_languageBox->setObjectName(QStringLiteral("metaFormLanguage"));
    for (const auto &l : std::as_const(m_languages))
        m_languageBox->addItem(l.second + QStringLiteral(" (") + l.first + QStringLiteral(")"),
                               l.first);
    // With a language that is not in the list findData() gives -1 and the box shows no choice.
    m_languageBox->setCurrentIndex(m_languageBox->findData(m_language));
    // activated comes only from the user's choice, not from setCurrentIndex(). changed() is not
    // needed, as the preview does not show the language.
    connect(m_languageBox, &QComboBox::activated, this, [this](int i) {
        m_language = m_languageBox->itemData(i).toString();
    });
    f->addWidget(m_languageBox);

    f->addWidget(new MetaSectionLabel(QStringLiteral("Header (optional)"), form));
    auto *headRow = new QHBoxLayout;
    for (const auto &h : kHeaders) {
        QPushButton *b = chip(h.first, form);
        b->setObjectName(QStringLiteral("metaFormHeader_") + h.second);
        const QString code = h.second;
        connect(b, &QPushButton::clicked, this, [this, code] { setHeaderKind(code); });
        m_headerChips.append(b);
        headRow->addWidget(b);
    }
    headRow->addStretch();
    f->addLayout(headRow);
    m_textHeader = new QWidget(form);
    auto *th = new QVBoxLayout(m_textHeader);
    th->setContentsMargins(0, 4, 0, 0);
    // The placeholder counts towards the 60 characters with its braces: {{1}} takes 5 of them.
    m_headerText = input(QStringLiteral("Header text, e.g. Hello {{1}}"), m_textHeader, 60);
    m_headerText->setObjectName(QStringLiteral("metaFormHeaderText"));
    th->addWidget(m_headerText);
    th->addWidget(counter(m_headerText, m_textHeader));
    th->addWidget(
        textLabel(QStringLiteral("Up to 60 characters, at most one {{1}}."), m_textHeader));
    m_headerSample = input(QStringLiteral("Sample value for header {{1}}"), m_textHeader);
    m_headerSample->setObjectName(QStringLiteral("metaFormHeaderSample"));
    th->addWidget(m_headerSample);
    f->addWidget(m_textHeader);
    m_mediaHeader = new QWidget(form);
    auto *mh = new QVBoxLayout(m_mediaHeader);
    mh->setContentsMargins(0, 4, 0, 0);
    m_fileButton = new QPushButton(icons::icon(QStringLiteral("attach_file")), QString(), m_mediaHeader);
    m_fileButton->setObjectName(QStringLiteral("metaFormHeaderFile"));
    m_fileButton->setStyleSheet(outlinedSheet());
    mh->addWidget(m_fileButton, 0, Qt::AlignLeft);
    mh->addWidget(
        textLabel(QStringLiteral("Meta reviews this sample. The sender attaches the real file "
                                 "each time."),
                  m_mediaHeader));
    f->addWidget(m_mediaHeader);
    connect(m_fileButton, &QPushButton::clicked, this, [this] { detach(pickHeaderFile()); });

    auto *msgRow = new QHBoxLayout;
    msgRow->addWidget(new MetaSectionLabel(QStringLiteral("Message"), form), 1);
    auto *addVar = new QPushButton(QStringLiteral("Add placeholder"), form);
    addVar->setObjectName(QStringLiteral("metaFormAddVar"));
    addVar->setFlat(true);
    connect(addVar, &QPushButton::clicked, this, [this] { insertVar(); });
    msgRow->addWidget(addVar);
    f->addLayout(msgRow);
    m_body = new QPlainTextEdit(form);
    m_body->setObjectName(QStringLiteral("metaFormBody"));
    m_body->setPlaceholderText(
        QStringLiteral("Dear {{1}}, thank you for your interest in {{2}}. ..."));
    // The box takes between 5 and 12 lines of text plus 12 pixels: with a line spacing of 16 that
    // is 92 to 204 pixels.
    const int line = m_body->fontMetrics().lineSpacing();
    m_body->setMinimumHeight(5 * line + 12);
    m_body->setMaximumHeight(12 * line + 12);
    f->addWidget(m_body);
    auto *bodyCount = new QLabel(QStringLiteral("0/1024"), form);
    bodyCount->setObjectName(QStringLiteral("metaFormBodyCount"));
    bodyCount->setAlignment(Qt::AlignRight);
    bodyCount->setStyleSheet(QStringLiteral("color: %1;").arg(hex(lightGrey)));
    // A QPlainTextEdit has no maximum length, so counter() cannot serve it. The size counts UTF-16
    // units, so many emoji count as 2.
    connect(m_body, &QPlainTextEdit::textChanged, bodyCount, [this, bodyCount] {
        bodyCount->setText(QStringLiteral("%1/1024").arg(m_body->toPlainText().size()));
    });
    f->addWidget(bodyCount);
    f->addWidget(
        textLabel(QStringLiteral("*bold*  _italic_  ~strike~ work on WhatsApp. Don't start or "
                                 "end with a placeholder."),
                  form));
    // Starts empty; rebuildSamples() fills it with one field for each placeholder in the message.
    m_samplesBox = new QWidget(form);
    m_samplesLayout = new QVBoxLayout(m_samplesBox);
    m_samplesLayout->setContentsMargins(0, 0, 0, 0);
    f->addWidget(m_samplesBox);

    f->addWidget(new MetaSectionLabel(QStringLiteral("Footer (optional)"), form));
    m_footer = input(QStringLiteral("e.g. Brevanta Capital - reply STOP to opt out"), form, 60);
    m_footer->setObjectName(QStringLiteral("metaFormFooter"));
    f->addWidget(m_footer);
    f->addWidget(counter(m_footer, form));

    auto *btnRow = new QHBoxLayout;
    btnRow->addWidget(new MetaSectionLabel(QStringLiteral("Buttons (optional)"), form), 1);
    auto *addButton = new QToolButton(form);
    addButton->setObjectName(QStringLiteral("metaFormAddButton"));
    addButton->setText(QStringLiteral("Add button"));
    addButton->setToolTip(QStringLiteral("Add button"));
    addButton->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(addButton);
    menu->setObjectName(QStringLiteral("metaFormButtonMenu"));
    const QList<QPair<QString, QString>> kinds{{QStringLiteral("Quick reply"), QStringLiteral("QUICK_REPLY")},
                                               {QStringLiteral("Open website"), QStringLiteral("URL")},
                                               {QStringLiteral("Call phone"), QStringLiteral("PHONE_NUMBER")}};
    for (const auto &k : kinds) {
        const QString type = k.second;
        // The this-> is needed: the local tool button has the same name as the method and hides
        // it.
        menu->addAction(k.first, this, [this, type] { this->addButton(type); });
    }
    addButton->setMenu(menu);
    btnRow->addWidget(addButton);
    f->addLayout(btnRow);
    m_buttonsLayout = new QVBoxLayout;
    f->addLayout(m_buttonsLayout);
    f->addStretch();
    formScroll->setWidget(form);
    m_formPart = form;

    // Preview column.
    auto *previewScroll = new QScrollArea;
    previewScroll->setWidgetResizable(true);
    previewScroll->setFrameShape(QFrame::NoFrame);
    m_previewScroll = previewScroll;
    auto *pv = new QWidget;
    auto *p = new QVBoxLayout(pv);
    p->setContentsMargins(16, 8, 16, 16);
    p->addWidget(new MetaSectionLabel(QStringLiteral("Preview (with sample values)"), pv));
    m_preview = new MetaTemplatePreview(pv);
    p->addWidget(m_preview);
    p->addWidget(
        textLabel(QStringLiteral("Tips: Meta approves faster when the message is clear and not "
                                 "pushy. Use Marketing for offers and promotions, Utility for "
                                 "updates about an existing request (meeting reminder, "
                                 "document status). Placeholders {{1}}, {{2}} are filled in "
                                 "by the sender for each lead."),
                  pv));
    p->addStretch();
    previewScroll->setWidget(pv);
    m_previewPart = pv;

    auto *columns = new QWidget(this);
    m_columns = new QBoxLayout(QBoxLayout::LeftToRight, columns);
    m_columns->setContentsMargins(0, 0, 0, 0);
    m_columns->addWidget(formScroll, 3);
    m_columns->addWidget(previewScroll, 2);
    root->addWidget(columns, 1);
    m_work = columns;
    // Shares the place of the columns. It stays hidden until checkRight() finds that the user may
    // not work here.
    m_refused = new QLabel(AccessRight::refusalMessage(), this);
    m_refused->setObjectName(QStringLiteral("metaFormRefused"));
    m_refused->setTextFormat(Qt::PlainText);
    m_refused->setAlignment(Qt::AlignCenter);
    m_refused->setStyleSheet(QStringLiteral("color: %1;").arg(hex(grey)));
    m_refused->hide();
    root->addWidget(m_refused, 1);

    auto *bottom = new QWidget(this);
    auto *bv = new QVBoxLayout(bottom);
    bv->setContentsMargins(16, 8, 16, 12);
    m_error = wrappedLabel({}, {}, QStringLiteral("metaFormError"), bottom);
    m_error->setStyleSheet(QStringLiteral("background: %1; color: %2; padding: 8px; "
                                          "border-radius: 6px;")
                               .arg(hex(paleRed), hex(failRed)));
    m_error->hide();
    bv->addWidget(m_error);
    m_submit = new QPushButton(icons::icon(QStringLiteral("send"), Qt::white),
                               QStringLiteral("Submit to Meta for approval"), bottom);
    m_submit->setObjectName(QStringLiteral("metaFormSubmit"));
    m_submit->setFixedHeight(46);
    m_submit->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; "
                                           "font-weight: 700; border-radius: 8px; } "
                                           "QPushButton:disabled { background: #CBD5E1; }")
                                .arg(hex(okGreen)));
    bv->addWidget(m_submit);
    root->addWidget(bottom);
    m_bottom = bottom;
    connect(m_submit, &QPushButton::clicked, this, [this] { detach(submit()); });
    // Made before the user can click, since submit() asks it whether a sending is still under way.
    m_send = new send::SendGuard(this, {QStringLiteral("the template"), QStringLiteral("submitted")});
    m_send->addControl(m_submit);
    // Refusals show at the form's error line; time-outs are told by the guard.
    m_send->setShowsErrors(false);

    // Only the fields that exist from the start. Sample fields and button labels are connected
    // where they are made.
    for (QLineEdit *e : {m_name, m_headerText, m_headerSample, m_footer})
        connect(e, &QLineEdit::textChanged, this, [this] { changed(); });
    // Cuts the message to 1024 characters. The end of the whole text is lost, not the end of what
    // was pasted: 10 characters put in the middle of a full message push its last 10 out.
    // setPlainText() raises this signal again, but by then the text fits, so the inner run only
    // refreshes. The cursor is set to the end because replacing the text would otherwise leave it
    // at the start.
    connect(m_body, &QPlainTextEdit::textChanged, this, [this] {
        if (m_body->toPlainText().size() > 1024) {
            QTextCursor c = m_body->textCursor();
            m_body->setPlainText(m_body->toPlainText().left(1024));
            c.movePosition(QTextCursor::End);
            m_body->setTextCursor(c);
        }
        changed();
    });
    // Runs changed() for the first time, which gives chips, help text, hidden parts and preview
    // their starting look. It has to come after all the widgets are made.
    setHeaderKind(QStringLiteral("NONE"));
    // Typed input is not dropped without asking.
    m_leave = new LeaveGuard(this);
    // The form is already visible while the right is being read; submit() and writeWithAi() ask
    // isAllowed() for themselves.
    detach(checkRight());
}

QCoro::Task<> MetaTemplateFormScreen::checkRight()
{
    // The templates page's LMS right; the server still refuses a user who may not manage.
    QPointer<MetaTemplateFormScreen> self(this);
    QCoro::Task<> reading = LmsAccess::load();
    co_await std::move(reading);
    // The screen can be closed during the wait, and then no member may be touched.
    if (!self)
        co_return;
    // Has no value until this point, so "not known yet" can be told from "refused".
    m_allowed = LmsAccess::can(wa_broadcasts_routes::templatesModule, QStringLiteral("view"));
    if (*m_allowed)
        co_return;
    // The AI button is hidden on its own because it sits in the top bar, which stays so that the
    // user can go back.
    m_work->hide();
    m_bottom->hide();
    m_ai->hide();
    m_refused->show();
}

MetaTemplateFormScreen::~MetaTemplateFormScreen() = default;

void MetaTemplateFormScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Wide: form and preview side by side (3 to 2), each scrolling; narrow: one scrolling
    // column with the form and then the preview.
    const bool wide = width() >= kWideFrom;
    // The parts are moved only when the width crosses the limit, not at every resize. m_wide has
    // no value at first, so the first resize always arranges them.
    if ((m_wide && *m_wide == wide) || !m_formPart || !m_previewPart)
        return;
    m_wide = wide;
    // takeWidget() hands the content over without deleting it. In the narrow layout that is the
    // wrapping column, in the wide one the form part itself.
    QWidget *held = m_formScroll->takeWidget();
    m_previewScroll->takeWidget();
    // Both parts must leave the wrapping column before it is deleted below, or they would be
    // deleted with it as its children.
    m_formPart->setParent(nullptr);
    m_previewPart->setParent(nullptr);
    // Only the wrapping column is thrown away; in the wide layout the held widget is the form and
    // goes on being used.
    if (held && held != m_formPart.data())
        held->deleteLater();
    if (wide) {
        m_formScroll->setWidget(m_formPart);
        m_previewScroll->setWidget(m_previewPart);
        m_previewScroll->show();
    } else {
        // A fresh wrapper for each change to narrow, as a scroll area holds just one widget. It
        // becomes the parent of both parts.
        auto *column = new QWidget;
        auto *v = new QVBoxLayout(column);
        v->setContentsMargins(0, 0, 0, 0);
        v->addWidget(m_formPart);
        v->addWidget(m_previewPart);
        m_formScroll->setWidget(column);
        m_previewScroll->hide();
    }
}

// Gives the field for placeholder n and makes it on first use. The same number always gets the
// same field, so a sample comes back when {{2}} is deleted and typed again.
QLineEdit *MetaTemplateFormScreen::sampleFor(qint64 n)
{
    // A reference into the map: a new number adds an empty entry, which is filled through e below.
    QLineEdit *&e = m_samples[n];
    if (!e) {
        e = input(n == 1 ? QStringLiteral("{{1}} e.g. Asha Rao") : QStringLiteral("{{%1}} sample").arg(n),
                  m_samplesBox);
        e->setObjectName(QStringLiteral("metaFormSample%1").arg(n));
        // m_leave is set late in the constructor, hence the check. Fields made afterwards are
        // handed to it here, so that typing in them counts as input too.
        if (m_leave)
            m_leave->watch(e);
        connect(e, &QLineEdit::textChanged, this, [this] { changed(); });
    }
    return e;
}

// Lays the sample fields out again for the placeholders now in the message. The fields are reused;
// only the heading is made anew.
void MetaTemplateFormScreen::rebuildSamples()
{
    QList<qint64> vars = templateVars(m_body->toPlainText());
    // Fields are shown by number, whatever the order in the text: "{{2}} and {{1}}" shows 1 before
    // 2.
    std::sort(vars.begin(), vars.end());
    // takeAt() gives up the layout item, which must be deleted here. The fields themselves survive
    // this, being children of m_samplesBox.
    while (QLayoutItem *item = m_samplesLayout->takeAt(0)) {
        if (QWidget *w = item->widget())
            if (w->objectName() == QLatin1String("metaFormSamplesLabel"))
                w->deleteLater();
        delete item;
    }
    // Hides all of them first; the loop at the end shows again those still in use. changed()
    // relies on hidden meaning "not in use".
    for (QLineEdit *e : std::as_const(m_samples))
        e->hide();
    if (vars.isEmpty())
        return;
    QLabel *label = new MetaSectionLabel(QStringLiteral("Sample values (Meta needs these to review)"),
                                               m_samplesBox);
    label->setObjectName(QStringLiteral("metaFormSamplesLabel"));
    m_samplesLayout->addWidget(label);
    for (qint64 n : vars) {
        QLineEdit *e = sampleFor(n);
        m_samplesLayout->addWidget(e);
        e->show();
    }
}

// Brings everything that depends on the input up to date. It may be called at any time and any
// number of times: it writes to none of the fields whose changes lead here, and setChecked() does
// not raise the clicked signal the chips listen to, so it cannot call itself in a circle.
void MetaTemplateFormScreen::changed()
{
    const QString typed = m_name->text();
    const QString clean = cleanName(typed);
    m_nameHelp->setText(typed.isEmpty() ? QStringLiteral("Small letters, numbers and _ only.")
                                        : QStringLiteral("Will be saved as: ") +
                                              (clean.isEmpty() ? QStringLiteral("-") : clean));
    for (int i = 0; i < m_categoryChips.size(); ++i)
        m_categoryChips.at(i)->setChecked(kCategories.at(i).second == m_category);
    for (int i = 0; i < m_headerChips.size(); ++i)
        m_headerChips.at(i)->setChecked(kHeaders.at(i).second == m_headerKind);
    m_textHeader->setVisible(m_headerKind == QLatin1String("TEXT"));
    // The sample field lies inside m_textHeader, so it is also out of sight for the other header
    // kinds, whatever is set here.
    m_headerSample->setVisible(!templateVars(m_headerText->text()).isEmpty());
    m_mediaHeader->setVisible(isMedia(m_headerKind));
    m_fileButton->setText(m_headerFile ? m_headerFile->name
                                       : QStringLiteral("Attach a sample ") + kindWord(m_headerKind));
    const QList<qint64> vars = templateVars(m_body->toPlainText());
    bool layoutChanged = false;
    {
        QList<qint64> shown;
        // isHidden() and not isVisible(): the latter is false for every field as long as the
        // screen itself is not shown, which would force a rebuild at each call.
        for (auto it = m_samples.cbegin(); it != m_samples.cend(); ++it)
            if (!it.value()->isHidden())
                shown.append(it.key());
        // Compared as sorted lists, so a mere change of order in the text does not count. With
        // field 1 shown and {{1}} and {{3}} in the message the lists differ and field 3 is added.
        QList<qint64> want = vars;
        std::sort(want.begin(), want.end());
        layoutChanged = shown != want;
    }
    // The fields are laid out again only when the set of numbers has changed, not for every letter
    // typed.
    if (layoutChanged)
        rebuildSamples();

    MetaTemplatePreview::Content c;
    c.headerFormat = m_headerKind;
    // The header has a single sample, so only {{1}} can be filled.
    c.headerText = fillTemplate(m_headerText->text(), {m_headerSample->text()});
    qint64 highest = 0;
    for (qint64 n : vars)
        highest = std::max(highest, n);
    QStringList values;
    // Values go by position, so gaps must be padded: {{1}} and {{3}} need three entries, the
    // second being empty unless a field 2 exists from before. The limit of 1000 stops a typed
    // {{500000}} from building a list of that length at each key.
    for (qint64 n = 1; n <= highest && n < 1000; ++n)
        values.append(m_samples.contains(n) ? m_samples.value(n)->text() : QString());
    c.body = fillTemplate(m_body->toPlainText(), values);
    c.footer = m_footer->text();
    // Reads the label field of each button, so an entry in m_buttons must have its editor before
    // changed() runs.
    for (const Button &b : std::as_const(m_buttons))
        c.buttons.append(b.label->text());
    if (m_headerFile)
        c.headerFileName = m_headerFile->name;
    m_preview->setContent(c);
}

// The header text is not cleared, so it is there again when the user comes back to "Text". form()
// sends it for that kind only.
void MetaTemplateFormScreen::setHeaderKind(const QString &kind)
{
    m_headerKind = kind;
    m_headerFile.reset(); // choosing a kind, even the same one, drops the file
    changed();
}

QCoro::Task<> MetaTemplateFormScreen::pickHeaderFile()
{
    QPointer<MetaTemplateFormScreen> self(this);
    platform::PickOptions options;
    // The file endings follow the header kind; anything other than image and video offers PDF.
    options.extensions = m_headerKind == QLatin1String("IMAGE")
                             ? QStringList{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png")}
                         : m_headerKind == QLatin1String("VIDEO")
                             ? QStringList{QStringLiteral("mp4"), QStringLiteral("3gp")}
                             : QStringList{QStringLiteral("pdf")};
    QCoro::Task<std::optional<platform::PickedFile>> picking = platform::fileSelector().pickFile(options);
    const std::optional<platform::PickedFile> picked = co_await std::move(picking);
    // Cancelling leaves a file attached earlier in place.
    if (!self || !picked)
        co_return;
    m_headerFile = std::make_unique<platform::PickedFile>(*picked);
    // A picked file is no typing in a field, so the leave guard has to be told.
    m_leave->markDirty();
    changed();
}

// Adds the next placeholder after the highest number and does not fill gaps: after "{{1}} {{3}}"
// comes {{4}}, in an empty message {{1}}. The insertion raises textChanged, which brings the new
// sample field.
void MetaTemplateFormScreen::insertVar()
{
    qint64 highest = 0;
    for (qint64 n : templateVars(m_body->toPlainText()))
        highest = std::max(highest, n);
    const QString text = QStringLiteral("{{%1}}").arg(highest + 1);
    QTextCursor c = m_body->textCursor();
    c.insertText(text); // replaces the selection, or goes at the cursor
    // textCursor() gave a copy; setting it back puts the visible cursor behind the new
    // placeholder.
    m_body->setTextCursor(c);
    m_body->setFocus();
}

// rebuildButtons() must come before changed(), which reads the label field that it makes.
void MetaTemplateFormScreen::addButton(const QString &type)
{
    Button b;
    b.type = type;
    m_buttons.append(b);
    rebuildButtons();
    changed();
}

void MetaTemplateFormScreen::rebuildButtons()
{
    // Editors are made once per button; removal deletes its editor and fields.
    for (int i = 0; i < m_buttons.size(); ++i) {
        // A reference, because the new fields are stored in the list entry. Entries that have an
        // editor are passed over, so the method can be called after each addition without losing
        // what was typed.
        Button &b = m_buttons[i];
        if (b.editor)
            continue;
        auto *card = new QWidget;
        card->setObjectName(QStringLiteral("metaFormButtonEditor"));
        card->setAttribute(Qt::WA_StyledBackground, true);
        card->setStyleSheet(cardSheet(QStringLiteral("metaFormButtonEditor")));
        auto *v = new QVBoxLayout(card);
        auto *top = new QHBoxLayout;
        auto *title = new QLabel(b.type == QLatin1String("URL")            ? QStringLiteral("Website button")
                                 : b.type == QLatin1String("PHONE_NUMBER") ? QStringLiteral("Call button")
                                                                           : QStringLiteral("Quick reply"),
                                 card);
        top->addWidget(title, 1);
        auto *remove = new QToolButton(card);
        remove->setObjectName(QStringLiteral("metaFormButtonRemove"));
        remove->setIcon(icons::icon(QStringLiteral("close")));
        remove->setAutoRaise(true);
        top->addWidget(remove);
        v->addLayout(top);
        b.label = input(QStringLiteral("Button label"), card, 25);
        b.label->setObjectName(QStringLiteral("metaFormButtonLabel"));
        v->addWidget(b.label);
        v->addWidget(counter(b.label, card));
        connect(b.label, &QLineEdit::textChanged, this, [this] { changed(); });
        // A website button gets a value and a sample, a call button only a value, a quick reply
        // neither. form() tests the same types before it reads these fields.
        if (b.type == QLatin1String("URL")) {
            b.value = input(QStringLiteral("https://www.brevanta.example/..."), card);
            v->addWidget(b.value);
            v->addWidget(textLabel(
                QStringLiteral("Add {{1}} at the end for a link that changes per lead."), card));
            b.sample = input(QStringLiteral("Sample full link"), card);
            v->addWidget(b.sample);
            // The lambda captures the two fields and not b, which refers to an entry of m_buttons
            // that can move when the list grows or shrinks.
            QLineEdit *value = b.value, *sample = b.sample;
            sample->setVisible(false);
            // The sample is asked for only while the link holds a placeholder. changed() is not
            // called, as the preview shows the label and not the link.
            connect(value, &QLineEdit::textChanged, this, [value, sample] {
                sample->setVisible(!templateVars(value->text()).isEmpty());
            });
        } else if (b.type == QLatin1String("PHONE_NUMBER")) {
            b.value = input(QStringLiteral("+91 22 4000 1234"), card);
            b.value->setInputMethodHints(Qt::ImhDialableCharactersOnly);
            v->addWidget(b.value);
        }
        // Marks the entry as done for the next run and is what the remove button looks for.
        b.editor = card;
        m_buttonsLayout->addWidget(card);
        // The new fields are watched, and adding a button already counts as a change even if
        // nothing is typed in it.
        if (m_leave) {
            m_leave->watch(card);
            m_leave->markDirty();
        }
        // The entry is found by its card and not by a remembered index, which would go stale:
        // after the first of three buttons is removed, the third is at index 1.
        connect(remove, &QToolButton::clicked, this, [this, card] {
            for (int j = 0; j < m_buttons.size(); ++j)
                if (m_buttons.at(j).editor == card) {
                    m_buttons.removeAt(j);
                    break;
                }
            // The click comes from a child of this card, so the card is deleted later and not in
            // the middle of its own signal. Its entry is already off the list, so changed() no
            // longer reads its label.
            card->deleteLater();
            changed();
        });
    }
}

// Makes the request body from the widgets. The sample file is not part of it; submit() passes that
// separately.
QJsonObject MetaTemplateFormScreen::form() const
{
    const bool text = m_headerKind == QLatin1String("TEXT");
    QList<qint64> vars = templateVars(m_body->toPlainText());
    // The examples are sent by ascending number and without padding, unlike the values for the
    // preview: {{1}} and {{3}} give two examples, the second being the one for 3. fillFromDraft()
    // reads drafts by the same rule.
    std::sort(vars.begin(), vars.end());
    QJsonArray examples;
    for (qint64 n : vars)
        examples.append(m_samples.contains(n) ? m_samples.value(n)->text().trimmed() : QString());
    QJsonArray buttons;
    for (const Button &b : m_buttons) {
        QJsonObject o{{QStringLiteral("type"), b.type}, {QStringLiteral("text"), b.label->text().trimmed()}};
        if (b.type == QLatin1String("URL")) {
            o.insert(QStringLiteral("url"), b.value->text().trimmed());
            o.insert(QStringLiteral("url_example"), b.sample->text().trimmed());
        } else if (b.type == QLatin1String("PHONE_NUMBER")) {
            o.insert(QStringLiteral("phone_number"), b.value->text().trimmed());
        }
        buttons.append(o);
    }
    // Header text and sample are sent empty unless the kind is "TEXT", as the hidden fields may
    // still hold something.
    return QJsonObject{{QStringLiteral("name"), cleanName(m_name->text())},
                       {QStringLiteral("language"), m_language},
                       {QStringLiteral("category"), m_category},
                       {QStringLiteral("header_type"), m_headerKind},
                       {QStringLiteral("header_text"), text ? m_headerText->text().trimmed() : QString()},
                       {QStringLiteral("header_example"), text ? m_headerSample->text().trimmed() : QString()},
                       {QStringLiteral("body"), m_body->toPlainText().trimmed()},
                       {QStringLiteral("body_examples"), examples},
                       {QStringLiteral("footer"), m_footer->text().trimmed()},
                       {QStringLiteral("buttons"), buttons}};
}

// m_busy is shared by submit() and writeWithAi(), so neither starts while the other runs. The
// fields stay open for typing meanwhile.
void MetaTemplateFormScreen::setBusy(bool busy)
{
    m_busy = busy;
    m_submit->setEnabled(!busy);
    m_ai->setEnabled(!busy);
}

// An empty text hides the line, so setError({}) clears it.
void MetaTemplateFormScreen::setError(const QString &text)
{
    m_error->setText(text);
    m_error->setVisible(!text.isEmpty());
}

// Sends the form once and leaves the screen on success. On a failure the screen stays as it is,
// with all input.
QCoro::Task<> MetaTemplateFormScreen::submit()
{
    if (m_busy || !isAllowed() || m_send->isBusy())
        co_return;
    QPointer<MetaTemplateFormScreen> self(this);
    setBusy(true);
    setError({});
    // Taken before the wait, so what is typed during the sending changes neither the request nor
    // the later look-up.
    const QJsonObject body = form();
    std::optional<platform::PickedFile> file;
    if (isMedia(m_headerKind) && m_headerFile)
        file = *m_headerFile;
    // Captures copies and not this, so the sending does not depend on the screen. Captures live in
    // the lambda object and not in its coroutine; step is a local of submit() and so lasts until
    // the awaited run ends.
    const send::SendStep step = [body, file](QString) -> QCoro::Task<send::Outcome> {
        try {
            auto creating = MetaTemplateService::create(body, file);
            const std::optional<QString> refused = co_await std::move(creating);
            // create() gives a text when the server refuses. It is passed on as a 400, an answered
            // refusal and not a time-out.
            if (refused)
                co_return send::Outcome::fromStatus(400, *refused);
            co_return send::Outcome::done();
        } catch (...) {
            co_return send::Outcome::fromError(std::current_exception());
        }
    };
    // After a time-out the template is looked for by its name (and language) on the list.
    const QString name = body.value(QStringLiteral("name")).toString();
    const QString language = body.value(QStringLiteral("language")).toString();
    // Compares with the name from the body, which is the cleaned one: a typed "PMS Intro" is on
    // the list as "pms_intro".
    const send::CheckStep check = [name, language]() -> QCoro::Task<send::CheckResult> {
        try {
            auto listing = MetaTemplateService::list(false);
            const MetaTemplateList list = co_await std::move(listing);
            for (const MetaTemplate &t : list.templates)
                if (t.name == name && (language.isEmpty() || t.language == language))
                    co_return send::CheckResult::found();
            co_return send::CheckResult::notFound();
        } catch (const std::exception &e) {
            // A look-up that fails proves nothing. Answering "not found" would say the template
            // was not created, although it may have been.
            co_return send::CheckResult::unknown(QString::fromUtf8(e.what()));
        }
    };
    auto sending = m_send->run(send::fingerprint(body), step, check);
    const send::Outcome outcome = co_await std::move(sending);
    if (!self)
        co_return;
    if (!outcome.ok()) {
        // Only the failure path lifts the busy state; after a success the screen is left, and the
        // button stays off until then.
        setBusy(false);
        if (!outcome.timedOut)
            setError(outcome.message);
        co_return;
    }
    SnackBar::show(this,
                   QStringLiteral("Submitted to Meta. It shows 'Pending review' until Meta approves it."),
                   SnackBar::Kind::Success, 4000);
    // Marked clean before leaving, as the input has now been delivered and there is nothing to ask
    // about.
    m_leave->markClean();
    // The true is handed back as the result of the screen.
    if (Navigator *nav = Navigator::of(this))
        nav->pop(true);
}

// Replaces name, message, samples, footer and buttons with the draft. Category and language stay
// as chosen, since the draft was asked for with them.
void MetaTemplateFormScreen::fillFromDraft(const QJsonObject &draft, const QStringList &warnings,
                                           bool byAi)
{
    // Going through QVariant also turns a number into text; a missing key gives an empty text.
    auto text = [&draft](const char *key) { return draft.value(QLatin1String(key)).toVariant().toString(); };
    m_name->setText(text("name"));
    m_footer->setText(text("footer"));
    // Raises textChanged and so changed(), while the old buttons are still listed. That is fine
    // because their editors are only deleted further down.
    m_body->setPlainText(text("body"));
    QStringList examples;
    for (const QJsonValue &v : draft.value(QStringLiteral("body_examples")).toArray())
        examples.append(v.toVariant().toString());
    // Read from the field and not from the draft, as the field may have cut the text at 1024
    // characters.
    QList<qint64> vars = templateVars(m_body->toPlainText());
    std::sort(vars.begin(), vars.end());
    // The first example goes to the lowest number: with {{1}} and {{3}} and the examples "Asha"
    // and "PMS", field 3 gets "PMS". Fields without an example are emptied, so no sample of an
    // earlier text stays; surplus examples are ignored.
    for (int i = 0; i < vars.size(); ++i)
        sampleFor(vars.at(i))->setText(i < examples.size() ? examples.at(i) : QString());
    for (const Button &b : std::as_const(m_buttons))
        b.editor->deleteLater();
    // Follows the deletion at once, with no call to changed() in between, so that no label on its
    // way out is read.
    m_buttons.clear();
    for (const QJsonValue &v : draft.value(QStringLiteral("buttons")).toArray()) {
        const QJsonObject o = v.toObject();
        Button b;
        // A type that is missing, not text or empty becomes a quick reply, the one kind that needs
        // no link or number.
        b.type = o.value(QStringLiteral("type")).toString(QStringLiteral("QUICK_REPLY"));
        if (b.type.isEmpty())
            b.type = QStringLiteral("QUICK_REPLY");
        m_buttons.append(b);
        // Run for each button: setText() on the label raises changed(), which needs an editor for
        // every entry. Only the label is taken from the draft; a link or phone number is left to
        // the user.
        rebuildButtons();
        m_buttons.last().label->setText(o.value(QStringLiteral("text")).toVariant().toString());
    }
    // No header is taken from the draft, and a file attached before is dropped. This also runs
    // changed() with the new content.
    setHeaderKind(QStringLiteral("NONE"));
    m_leave->markDirty();
    // Warnings use the error line, one under the other; with none, the line is hidden.
    setError(warnings.join(QLatin1Char('\n')));
    SnackBar::show(this,
                   byAi ? QStringLiteral("AI wrote a draft -- read it, change anything, then submit.")
                        : QStringLiteral("AI is busy -- a standard draft is filled in; please edit it."),
                   SnackBar::Kind::Success);
}

// Asks for a short description in a dialog, has a draft written from it and puts that into the
// form.
QCoro::Task<> MetaTemplateFormScreen::writeWithAi()
{
    if (m_busy || !isAllowed())
        co_return;
    QPointer<MetaTemplateFormScreen> self(this);
    // The code itself is shown when the list has no label for it.
    QString label = m_language;
    for (const auto &l : std::as_const(m_languages))
        if (l.first == m_language)
            label = l.second;
    auto *dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("metaAiDialog"));
    // The dialog deletes itself on closing, so nothing may be read from it after the wait below.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setMinimumWidth(460);
    auto *v = new QVBoxLayout(dialog);
    auto *title = new QLabel(QStringLiteral("Write with AI"), dialog);
    QFont tf = title->font();
    tf.setBold(true);
    title->setFont(tf);
    v->addWidget(title);
    v->addWidget(textLabel(
        QStringLiteral("Say what the message should do. AI writes it to Meta's rules in ") + label +
            QStringLiteral(" (") + m_category + QStringLiteral(")."),
        dialog));
    auto *prompt = new QPlainTextEdit(dialog);
    prompt->setObjectName(QStringLiteral("metaAiPrompt"));
    prompt->setPlaceholderText(QStringLiteral(
        "e.g. Diwali greeting with our new PMS offer, ask them to reply YES for a call"));
    const int line = prompt->fontMetrics().lineSpacing();
    prompt->setMinimumHeight(2 * line + 12);
    prompt->setMaximumHeight(5 * line + 12);
    v->addWidget(prompt);
    auto *row = new QHBoxLayout;
    row->addStretch();
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    auto *write = new QPushButton(icons::icon(QStringLiteral("auto_awesome")), QStringLiteral("Write"), dialog);
    write->setObjectName(QStringLiteral("metaAiWrite"));
    row->addWidget(cancel);
    row->addWidget(write);
    v->addLayout(row);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    connect(write, &QPushButton::clicked, dialog, &QDialog::accept);
    QString text;
    // Copies the description out while the dialog still exists. text belongs to the coroutine,
    // which outlives the dialog. Cancelling does not come here, so text then stays empty.
    connect(dialog, &QDialog::accepted, dialog, [&text, prompt] { text = prompt->toPlainText().trimmed(); });
    prompt->setFocus();
    QCoro::Task<int> showing = wa_dialog_kit::exec(this, dialog);
    co_await std::move(showing);
    // Covers cancelling as well as a description under 5 characters: "hi" ends here without a
    // request or a message.
    if (!self || text.size() < 5)
        co_return;
    setBusy(true);
    setError({});
    try {
        QCoro::Task<MetaTemplateService::AiDraft> drafting =
            MetaTemplateService::aiDraft(text, m_category, m_language);
        const MetaTemplateService::AiDraft d = co_await std::move(drafting);
        if (!self)
            co_return;
        // An engine other than "ai" means a standard draft, which the closing message tells the
        // user.
        fillFromDraft(d.draft, d.warnings, d.engine == QLatin1String("ai"));
    } catch (const std::exception &e) {
        // The failure also arrives after a wait, so the screen is checked again before it is
        // touched.
        if (!self)
            co_return;
        setError(wa_dialog_kit::failureText(e));
    }
    // Reached after success and failure alike; the returns since setBusy(true) happen only when
    // the screen is gone.
    setBusy(false);
}
