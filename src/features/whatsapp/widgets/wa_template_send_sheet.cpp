#include "features/whatsapp/widgets/wa_template_send_sheet.h"

#include "core/async.h"
#include "core/send/send_guard.h"
#include "core/theme/icons.h"
#include "core/theme/theme_css.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/sheet_host.h"
#include "features/whatsapp/services/meta_template_service.h"
#include "features/whatsapp/widgets/meta_display.h"
#include "features/whatsapp/widgets/sendable_templates.h"
#include "features/whatsapp/widgets/wa_chat_look.h"
#include "features/whatsapp/widgets/wa_chat_sheets.h"
#include "features/whatsapp/widgets/wa_dialog_kit.h"
#include "features/whatsapp/widgets/wa_send.h"
#include "platform/file_selector.h"
#include "platform/platform.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using wa_chat_sheets::plainLabel;

namespace {

QString hex(QRgb rgb)
{
    return QColor::fromRgba(rgb).name();
}

QLineEdit *valueField(const QString &name, const QString &hint, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setPlaceholderText(hint);
    field->setStyleSheet(QStringLiteral("QLineEdit { background: %1; border: 1px solid %2; "
                                        "border-radius: 8px; padding: 10px; }")
                             .arg(hex(wa_chat_look::previewFill), hex(wa_chat_look::headerBorder)) +
                         theme::offFieldRule(QStringLiteral("QLineEdit")));
    return field;
}

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(hex(wa_chat_look::headerBorder)));
    return line;
}

// "5/3 9:05 AM": day, month and hour without leading zeros, the 12-hour clock.
QString laterText(const QDateTime &at)
{
    return QLocale::c().toString(at, QStringLiteral("d/M h:mm AP"));
}

QStringList headerFileTypes(const QString &kind)
{
    if (kind == QLatin1String("IMAGE"))
        return {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png")};
    if (kind == QLatin1String("VIDEO"))
        return {QStringLiteral("mp4"), QStringLiteral("3gp")};
    return {QStringLiteral("pdf")};
}

QCoro::Task<send::Outcome> templateStep(MetaTemplateSend request, QString key)
{
    request.idempotencyKey = key;
    const WaSendResult result = co_await MetaTemplateService::sendTemplate(request);
    co_return wa_send::outcomeOf(result, request.sendAt ? QStringLiteral("Couldn't schedule")
                                                        : QStringLiteral("Couldn't send"));
}

// Equal for the same template, values, file and time.
QByteArray templatePrint(const MetaTemplateSend &r)
{
    QJsonObject o;
    o.insert(QStringLiteral("phone"), r.phone);
    o.insert(QStringLiteral("template"), r.tpl.id);
    o.insert(QStringLiteral("body"), QJsonArray::fromStringList(r.bodyParams));
    o.insert(QStringLiteral("header"), r.headerParam);
    QJsonObject buttons;
    for (auto it = r.buttonParams.cbegin(); it != r.buttonParams.cend(); ++it)
        buttons.insert(it.key(), it.value());
    o.insert(QStringLiteral("buttons"), buttons);
    if (r.headerFile)
        o.insert(QStringLiteral("file"),
                 QString::fromLatin1(send::fingerprint(r.headerFile->data).toHex()) +
                     r.headerFile->name + r.headerFile->path);
    if (r.sendAt)
        o.insert(QStringLiteral("at"), r.sendAt->toUTC().toString(Qt::ISODate));
    return send::fingerprint(o);
}

} // namespace

WaTemplateSendSheet::WaTemplateSendSheet(QString phone, QString name, bool canSchedule,
                                         QWidget *context)
    : m_phone(std::move(phone)), m_name(std::move(name)), m_canSchedule(canSchedule),
      m_context(context)
{
    setObjectName(QStringLiteral("waTemplateSheet"));
    m_send =
        wa_send::makeGuard(this, this, {QStringLiteral("the template"), QStringLiteral("sent")});
    m_send->setShowsErrors(false); // shown under the form
    m_leave = new LeaveGuard(this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    QWidget *body = wa_chat_sheets::sheetBody(QStringLiteral("waTemplateSheetBody"));
    outer->addWidget(body);
    auto *v = new QVBoxLayout(body);
    v->setContentsMargins(16, 12, 16, 16);

    auto *top = new QHBoxLayout;
    m_back = new QToolButton(body);
    m_back->setObjectName(QStringLiteral("waTplBack"));
    m_back->setIcon(icons::icon(QStringLiteral("arrow_back")));
    m_back->setAutoRaise(true);
    m_back->hide();
    top->addWidget(m_back);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(0);
    m_title = plainLabel(QStringLiteral("Send approved template"), body,
                         QStringLiteral("font-weight: 700; font-size: 15px;"));
    m_title->setObjectName(QStringLiteral("waTplTitle"));
    titles->addWidget(m_title);
    titles->addWidget(
        plainLabel(m_name.isEmpty() ? m_phone : m_name, body,
                   QStringLiteral("color: %1; font-size: 12px;").arg(hex(wa_chat_look::metaText))));
    top->addLayout(titles, 1);
    auto *close = new QToolButton(body);
    close->setObjectName(QStringLiteral("waTplClose"));
    close->setIcon(icons::icon(QStringLiteral("close")));
    close->setToolTip(QStringLiteral("Close"));
    close->setAutoRaise(true);
    top->addWidget(close);
    v->addLayout(top);
    v->addWidget(divider(body));

    m_pages = new QStackedWidget(body);
    v->addWidget(m_pages, 1);

    // The template list.
    auto *listPage = new QWidget(m_pages);
    auto *lv = new QVBoxLayout(listPage);
    lv->setContentsMargins(0, 8, 0, 0);
    m_search = valueField(QStringLiteral("waTplSearch"),
                          QStringLiteral("Search approved templates"), listPage);
    m_search->addAction(icons::icon(QStringLiteral("search")), QLineEdit::LeadingPosition);
    lv->addWidget(m_search);
    // A list that failed is told with Retry, never as "No approved templates".
    m_listError = new ErrorRetryBlock(ErrorRetryBlock::Style::Compact, QString(), listPage);
    m_listError->setObjectName(QStringLiteral("waTplLoadError"));
    m_listError->hide();
    lv->addWidget(m_listError);
    connect(m_listError, &ErrorRetryBlock::retryRequested, this, [this] {
        if (!m_loading)
            detach(load());
    });
    auto *listScroll = new QScrollArea(listPage);
    listScroll->setWidgetResizable(true);
    listScroll->setFrameShape(QFrame::NoFrame);
    m_listArea = new QWidget(listScroll);
    m_listArea->setObjectName(QStringLiteral("waTplList"));
    m_listLayout = new QVBoxLayout(m_listArea);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(0);
    listScroll->setWidget(m_listArea);
    lv->addWidget(listScroll, 1);
    m_pages->addWidget(listPage);

    // The fill form with its send bar.
    auto *formPage = new QWidget(m_pages);
    auto *fv = new QVBoxLayout(formPage);
    fv->setContentsMargins(0, 0, 0, 0);
    auto *formScroll = new QScrollArea(formPage);
    formScroll->setWidgetResizable(true);
    formScroll->setFrameShape(QFrame::NoFrame);
    auto *form = new QWidget(formScroll);
    form->setObjectName(QStringLiteral("waTplForm"));
    m_formLayout = new QVBoxLayout(form);
    m_formLayout->setContentsMargins(0, 0, 0, 8);
    formScroll->setWidget(form);
    fv->addWidget(formScroll, 1);
    m_sendErrorLabel =
        plainLabel({}, formPage,
                   QStringLiteral("color: %1; background: %2; border-radius: 8px; "
                                  "padding: 8px;")
                       .arg(hex(wa_chat_look::errorRed), hex(wa_chat_look::errorFill)));
    m_sendErrorLabel->setObjectName(QStringLiteral("waTplSendError"));
    fv->addWidget(m_sendErrorLabel);
    m_sendButton = new QPushButton(formPage);
    m_sendButton->setObjectName(QStringLiteral("waTplSend"));
    m_sendButton->setIcon(icons::icon(QStringLiteral("send"), Qt::white));
    m_sendButton->setFixedHeight(46);
    m_sendButton->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; font-weight: 700; "
                       "border: none; border-radius: 10px; } "
                       "QPushButton:disabled { background: %2; }")
            .arg(hex(wa_chat_look::templateSend), hex(wa_chat_look::disabledFill)));
    fv->addWidget(m_sendButton);
    m_pages->addWidget(formPage);

    // While a send runs the sheet stays open, so the caller hears its real outcome.
    m_send->addControls({close, m_back});
    connect(m_send, &send::SendGuard::busyChanged, this, [this](bool busy) {
        if (SheetHost *sheet = SheetHost::of(this))
            sheet->setDismissLocked(busy);
    });
    connect(close, &QToolButton::clicked, this, [this] {
        if (m_sending)
            return;
        if (SheetHost *sheet = SheetHost::of(this))
            sheet->dismiss();
    });
    connect(m_back, &QToolButton::clicked, this, [this] {
        m_chosen.reset();
        showList();
    });
    connect(m_search, &QLineEdit::textChanged, this, [this] { showList(); });
    connect(m_sendButton, &QPushButton::clicked, this, [this] { send(); });

    showList();
    load();
}

WaTemplateSendSheet::~WaTemplateSendSheet() = default;

QCoro::Task<bool> WaTemplateSendSheet::present(QWidget *context, QString phone, QString name,
                                               bool canSchedule)
{
    SheetOptions options;
    options.heightFactor = 0.8; // the list and the form scroll inside
    options.maxHeightFactor = 0.9;
    auto *content = new WaTemplateSendSheet(phone, name, canSchedule, context);
    SheetHost *sheet = SheetHost::open(context, content, options);
    const QVariant result = co_await sheet->result();
    co_return result.toBool();
}

QCoro::Task<> WaTemplateSendSheet::load()
{
    QPointer<WaTemplateSendSheet> self(this);
    m_loading = true;
    if (!m_chosen)
        showList();
    auto loading = SendableTemplates::load();
    const SendableTemplates answer = co_await std::move(loading);
    if (!self)
        co_return;
    m_loadError = answer.failure;
    if (answer.failure)
        m_listError->setMessage(QStringLiteral("Templates could not be loaded: ") +
                                *answer.failure);
    else
        m_templates = answer.templates;
    m_loading = false;
    showList();
}

void WaTemplateSendSheet::showList()
{
    m_back->hide();
    m_title->setText(QStringLiteral("Send approved template"));
    m_pages->setCurrentIndex(0);
    clearLayout(m_listLayout, LayoutClear::Delete);
    m_search->setVisible(!m_loading && !m_loadError);
    m_listError->setVisible(!m_loading && m_loadError);
    if (m_loading) {
        m_listLayout->addWidget(wa_chat_sheets::spinnerRow(m_listArea));
        m_listLayout->addStretch();
        return;
    }
    if (m_loadError) {
        m_listLayout->addStretch();
        return;
    }
    const QString query = m_search->text().trimmed().toLower();
    for (const MetaTemplate &t : std::as_const(m_templates)) {
        if (!query.isEmpty() && !t.name.toLower().contains(query) &&
            !t.body.toLower().contains(query))
            continue;
        if (m_listLayout->count() > 0)
            m_listLayout->addWidget(divider(m_listArea));
        QPushButton *row =
            wa_chat_sheets::tile(t.name, t.body, 2, m_listArea, QStringLiteral("transparent"));
        row->setObjectName(QStringLiteral("waTpl_%1").arg(t.id));
        if (!t.languageLabel.isEmpty()) {
            QLabel *language = plainLabel(
                t.languageLabel, row,
                QStringLiteral("color: %1; font-size: 11px;").arg(hex(wa_chat_look::metaText)));
            language->setAlignment(Qt::AlignRight);
            language->setAttribute(Qt::WA_TransparentForMouseEvents);
            row->layout()->addWidget(language);
            row->setMinimumHeight(row->layout()->sizeHint().height());
        }
        const MetaTemplate picked = t;
        connect(row, &QPushButton::clicked, this, [this, picked] { pick(picked); });
        m_listLayout->addWidget(row);
    }
    if (m_listLayout->count() == 0) {
        QLabel *empty = plainLabel(
            QStringLiteral(
                "No approved templates. Create one under WhatsApp Templates > Meta approved."),
            m_listArea, QStringLiteral("color: %1;").arg(hex(wa_chat_look::metaText)));
        empty->setObjectName(QStringLiteral("waTplEmpty"));
        empty->setAlignment(Qt::AlignCenter);
        m_listLayout->addWidget(empty);
    }
    m_listLayout->addStretch();
}

void WaTemplateSendSheet::pick(const MetaTemplate &tpl)
{
    m_chosen = std::make_unique<MetaTemplate>(tpl);
    m_headerFile.reset();
    m_sendError.reset();
    buildForm();
    m_back->show();
    m_title->setText(tpl.name);
    m_pages->setCurrentIndex(1);
    refreshForm();
}

void WaTemplateSendSheet::buildForm()
{
    clearLayout(m_formLayout, LayoutClear::Delete);
    m_headerValue = nullptr;
    m_bodyFields.clear();
    m_linkFields.clear();
    m_fileButton = nullptr;
    m_nowChip = nullptr;
    m_laterChip = nullptr;
    QWidget *form = m_formLayout->parentWidget();
    const MetaTemplate &t = *m_chosen;
    const auto follow = [this](QLineEdit *field) {
        connect(field, &QLineEdit::textChanged, this, [this] { refreshForm(); });
    };

    if (t.needsHeaderText >= 1) {
        m_formLayout->addWidget(new MetaSectionLabel(QStringLiteral("Header value {{1}}"), form));
        m_headerValue =
            valueField(QStringLiteral("waTplHeaderValue"), QStringLiteral("Header value"), form);
        m_headerValue->setText(m_name);
        follow(m_headerValue);
        m_formLayout->addWidget(m_headerValue);
    }
    if (t.needsHeaderMedia) {
        const QString kind = t.needsHeaderMedia->toLower();
        m_formLayout->addWidget(new MetaSectionLabel(QStringLiteral("Header ") + kind, form));
        m_fileButton = new QPushButton(form);
        m_fileButton->setObjectName(QStringLiteral("waTplHeaderFile"));
        m_fileButton->setIcon(icons::icon(QStringLiteral("attach_file")));
        connect(m_fileButton, &QPushButton::clicked, this, [this] { pickHeaderFile(); });
        m_formLayout->addWidget(m_fileButton);
    }
    if (t.needsBody > 0) {
        m_formLayout->addWidget(new MetaSectionLabel(QStringLiteral("Values"), form));
        for (qint64 n = 1; n <= t.needsBody; ++n) {
            QLineEdit *field = valueField(QStringLiteral("waTplValue%1").arg(n),
                                          QStringLiteral("{{%1}}").arg(n), form);
            if (n == 1)
                field->setText(m_name);
            follow(field);
            m_bodyFields.append(field);
            m_formLayout->addWidget(field);
        }
    }
    for (int position : t.needsUrlButtons) {
        const MetaTplButton button =
            position >= 0 && position < t.buttons.size() ? t.buttons.at(position) : MetaTplButton();
        m_formLayout->addWidget(new MetaSectionLabel(
            QStringLiteral("Link value for '") + button.text + QLatin1Char('\''), form));
        QLineEdit *field = valueField(QStringLiteral("waTplLink%1").arg(position),
                                      QStringLiteral("Added at the end of ") + button.url, form);
        follow(field);
        m_linkFields.insert(position, field);
        m_formLayout->addWidget(field);
    }
    if (m_canSchedule) {
        m_formLayout->addWidget(new MetaSectionLabel(QStringLiteral("When"), form));
        auto *chips = new QHBoxLayout;
        m_nowChip = new QPushButton(QStringLiteral("Send now"), form);
        m_nowChip->setObjectName(QStringLiteral("waTplNow"));
        m_laterChip = new QPushButton(form);
        m_laterChip->setObjectName(QStringLiteral("waTplLater"));
        for (QPushButton *chip : {m_nowChip, m_laterChip}) {
            chip->setCheckable(true);
            chip->setStyleSheet(
                QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 14px; "
                               "padding: 5px 12px; background: white; color: %4; } "
                               "QPushButton:checked { background: %2; border-color: %3; "
                               "color: %3; font-weight: 600; }")
                    .arg(hex(wa_chat_look::headerBorder), hex(wa_chat_look::bubbleOut),
                         hex(wa_chat_look::senderAgent), hex(wa_chat_look::chipText)));
            chips->addWidget(chip);
        }
        chips->addStretch();
        m_formLayout->addLayout(chips);
        connect(m_nowChip, &QPushButton::clicked, this, [this] {
            m_sendAt.reset();
            refreshForm();
        });
        connect(m_laterChip, &QPushButton::clicked, this, [this] { pickLater(); });
    }

    m_formLayout->addWidget(new MetaSectionLabel(QStringLiteral("Preview"), form));
    m_preview = new MetaTemplatePreview(form);
    m_formLayout->addWidget(m_preview);
    m_formLayout->addStretch();
    m_leave->watch(form);
}

QStringList WaTemplateSendSheet::bodyValues() const
{
    QStringList values;
    for (const QLineEdit *field : m_bodyFields)
        values.append(field->text());
    return values;
}

QString WaTemplateSendSheet::missing() const
{
    if (!m_chosen)
        return QStringLiteral("Pick a template");
    for (const QLineEdit *field : m_bodyFields)
        if (field->text().trimmed().isEmpty())
            return QStringLiteral("Fill every value");
    if (m_headerValue && m_headerValue->text().trimmed().isEmpty())
        return QStringLiteral("Fill the header value");
    if (m_chosen->needsHeaderMedia && !m_headerFile)
        return QStringLiteral("Attach the ") + m_chosen->needsHeaderMedia->toLower();
    for (const QLineEdit *field : m_linkFields)
        if (field->text().trimmed().isEmpty())
            return QStringLiteral("Fill the link value");
    return {};
}

void WaTemplateSendSheet::refreshForm()
{
    if (!m_chosen)
        return;
    const MetaTemplate &t = *m_chosen;
    MetaTemplatePreview::Content preview;
    preview.headerFormat = t.headerFormat;
    preview.headerText =
        fillTemplate(t.headerText, {m_headerValue ? m_headerValue->text() : QString()});
    preview.body = fillTemplate(t.body, bodyValues());
    preview.footer = t.footer;
    for (const MetaTplButton &b : t.buttons)
        preview.buttons.append(b.text);
    if (m_headerFile)
        preview.headerFileName = m_headerFile->name;
    m_preview->setContent(preview);
    if (m_fileButton)
        m_fileButton->setText(m_headerFile ? m_headerFile->name
                                           : QStringLiteral("Attach ") +
                                                 t.needsHeaderMedia.value_or(QString()).toLower());
    if (m_nowChip) {
        m_nowChip->setChecked(!m_sendAt);
        m_laterChip->setChecked(m_sendAt.has_value());
        m_laterChip->setText(m_sendAt ? QStringLiteral("At ") + laterText(*m_sendAt)
                                      : QStringLiteral("Send later..."));
    }
    m_sendErrorLabel->setText(m_sendError.value_or(QString()));
    m_sendErrorLabel->setVisible(m_sendError.has_value());
    const QString lack = missing();
    m_sendButton->setText(!lack.isEmpty() ? lack
                          : m_sendAt      ? QStringLiteral("Schedule template")
                                          : QStringLiteral("Send template"));
    m_sendButton->setEnabled(lack.isEmpty() && !m_sending);
}

QCoro::Task<> WaTemplateSendSheet::pickHeaderFile()
{
    QPointer<WaTemplateSendSheet> self(this);
    platform::PickOptions options;
    options.extensions = headerFileTypes(m_chosen->needsHeaderMedia.value_or(QString()));
    const std::optional<platform::PickedFile> picked =
        co_await platform::fileSelector().pickFile(options);
    if (!self || !picked || !m_chosen)
        co_return;
    m_headerFile = std::make_unique<platform::PickedFile>(*picked);
    m_leave->markDirty();
    refreshForm();
}

QCoro::Task<> WaTemplateSendSheet::pickLater()
{
    QPointer<WaTemplateSendSheet> self(this);
    refreshForm(); // the chip's own click must not change its look
    const std::optional<QDateTime> when = co_await wa_dialog_kit::pickWhen(this);
    if (!self || !when)
        co_return;
    m_sendAt = when;
    m_leave->markDirty();
    refreshForm();
}

QCoro::Task<> WaTemplateSendSheet::send()
{
    if (!m_chosen || m_sending || !missing().isEmpty())
        co_return;
    QPointer<WaTemplateSendSheet> self(this);
    m_sending = true;
    m_sendError.reset();
    refreshForm();

    MetaTemplateSend request;
    request.phone = m_phone;
    request.tpl = *m_chosen;
    for (const QString &value : bodyValues())
        request.bodyParams.append(value.trimmed());
    request.headerParam = m_headerValue ? m_headerValue->text().trimmed() : QString();
    for (auto it = m_linkFields.cbegin(); it != m_linkFields.cend(); ++it)
        request.buttonParams.insert(QString::number(it.key()), it.value()->text().trimmed());
    if (m_headerFile)
        request.headerFile = *m_headerFile;
    request.sendAt = m_sendAt;
    const QString name = m_chosen->name;
    const bool later = m_sendAt.has_value();

    send::SendStep step = [request](QString key) { return templateStep(request, key); };
    QCoro::Task<send::Outcome> sending = m_send->run(templatePrint(request), step);
    const send::Outcome outcome = co_await std::move(sending);
    SheetHost *sheet = self ? SheetHost::of(this) : nullptr;
    if (!sheet || !sheet->isOpen())
        co_return;
    if (outcome.ok()) {
        QWidget *anchor = m_context ? m_context.data() : window();
        wa_dialog_kit::showDone(
            anchor, QStringLiteral("Template '") + name +
                        (later ? QStringLiteral("' scheduled") : QStringLiteral("' sent")));
        m_leave->markClean();
        sheet->done(true);
        co_return;
    }
    m_sending = false;
    if (outcome.kind != send::Outcome::Kind::Ignored)
        m_sendError = outcome.message;
    refreshForm();
}
