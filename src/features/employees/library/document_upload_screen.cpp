#include "features/employees/library/document_upload_screen.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/session/live_state.h"
#include "core/widgets/app_input_decoration.h"
#include "core/widgets/asset_filter_bar.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/perf_save_bar.h"
#include "features/employees/widgets/employee_ui.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/hrms_file_pick_panel.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "platform/platform.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using namespace employee_ui;

namespace {

QWidget *section(const QString &icon, const QColor &tint, const QString &title, const QString &subtitle,
                 const QList<QWidget *> &children, const QString &name)
{
    auto *box = new QWidget;
    box->setObjectName(name);
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(QStringLiteral("#%1{background:white;border:1px solid #E2E8F0;border-radius:14px;}").arg(name));
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(16, 14, 16, 16);
    col->setSpacing(10);
    auto *head = new QHBoxLayout;
    head->addWidget(iconLabel(icon, 20, tint));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(label(title, 14, QColor(0x0F172A), 700));
    texts->addWidget(label(subtitle, 11.5, QColor::fromRgba(kSlate)));
    head->addLayout(texts, 1);
    col->addLayout(head);
    for (QWidget *w : children)
        col->addWidget(w);
    return box;
}

struct Category
{
    const char *code, *label, *icon;
    QRgb color;
};
const Category kCategories[] = {{"POLICY", "Policy", "policy", 0xFF004B93},
                                {"MANUAL", "Manual", "menu_book", 0xFF7C3AED},
                                {"FORM", "Form", "assignment", 0xFF0891B2},
                                {"OTHER", "Other", "folder", 0xFF64748B}};

} // namespace

DocumentUploadScreen::DocumentUploadScreen(QWidget *parent) : QWidget(parent), m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("documentUploadScreen"));
    // Made before any field: it follows what was typed or picked.
    m_leave = new LeaveGuard(this);
    auto *body = new QWidget;
    m_body = new QVBoxLayout(body);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_bar = new PerfSaveBar(note(), QStringLiteral("Publish document"));
    m_bar->setObjectName(QStringLiteral("uploadSaveBar"));
    WorkforceScaffold::Options o;
    o.title = QStringLiteral("Upload document");
    o.subtitle = QStringLiteral("A policy, manual or form everyone in HRMS can open");
    o.body = body;
    o.bottomBar = m_bar;
    auto *scaffold = new WorkforceScaffold(o, this);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(scaffold);
    render();
}

bool DocumentUploadScreen::isReady() const
{
    return !m_title.trimmed().isEmpty() && m_file.has_value();
}

QString DocumentUploadScreen::note() const
{
    if (m_title.trimmed().isEmpty())
        return QStringLiteral("Give the document a title to publish it.");
    if (!m_file)
        return QStringLiteral("Attach the PDF or Word file people will open.");
    return QStringLiteral("Everyone in HRMS can open it from Documents & Compliance as soon as it uploads.");
}

void DocumentUploadScreen::followTyping()
{
    const bool entered = !m_title.trimmed().isEmpty() || !m_description.trimmed().isEmpty() ||
                         m_file.has_value() || m_category != QLatin1String("POLICY");
    if (entered)
        m_leave->markDirty();
    else
        m_leave->markClean();
}

void DocumentUploadScreen::setTitle(const QString &t)
{
    m_title = t;
    followTyping();
    m_bar->setNote(note());
    m_bar->setSaveAction(isReady() ? PerfSaveBar::Action([this] { detach(save()); }) : PerfSaveBar::Action());
}

void DocumentUploadScreen::setDescription(const QString &t)
{
    m_description = t;
    followTyping();
}

void DocumentUploadScreen::setCategory(const QString &c)
{
    m_category = c;
    followTyping();
    render();
}

void DocumentUploadScreen::setFile(std::optional<platform::PickedFile> file)
{
    m_file = std::move(file);
    followTyping();
    render();
}

QCoro::Task<> DocumentUploadScreen::pickFile()
{
    QPointer<DocumentUploadScreen> self(this);
    platform::PickOptions options;
    options.title = QStringLiteral("Choose a document");
    options.extensions = {QStringLiteral("pdf"), QStringLiteral("doc"), QStringLiteral("docx")};
    auto asking = platform::fileSelector().pickFile(options);
    const std::optional<platform::PickedFile> file = co_await std::move(asking);
    if (self && file && m_live->isLive())
        setFile(file);
}

QCoro::Task<> DocumentUploadScreen::save()
{
    if (!isReady() || m_saving)
        co_return;
    QPointer<DocumentUploadScreen> self(this);
    m_saving = true;
    render();
    std::optional<QString> failure;
    try {
        auto call = HrmsService::uploadCompanyDocument(m_title.trimmed(), m_category, m_description.trimmed(), m_file);
        co_await std::move(call);
    } catch (...) {
        failure = failureText(std::current_exception());
    }
    if (!self)
        co_return;
    m_saving = false;
    emit saveFinished();
    if (!m_live->isLive())
        co_return;
    if (!failure) {
        m_leave->markClean();
        if (Navigator *nav = Navigator::of(this))
            nav->pop(true);
        co_return;
    }
    workforce_ui::wfSnack(this, *failure, true);
    render();
}

namespace document_upload {

bool sideBySide(int width)
{
    return std::min(width - 32, 1440) >= 980;
}

} // namespace document_upload

void DocumentUploadScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitRow();
}

void DocumentUploadScreen::fitRow()
{
    if (!m_row)
        return;
    const bool beside = document_upload::sideBySide(width());
    m_row->setDirection(beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_row->setSpacing(beside ? 16 : 14);
}

void DocumentUploadScreen::render()
{
    m_row = nullptr;
    clearLayout(m_body, LayoutClear::Retire);
    m_bar->setNote(note());
    m_bar->setSaving(m_saving);
    m_bar->setSaveAction(isReady() ? PerfSaveBar::Action([this] { detach(save()); }) : PerfSaveBar::Action());
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("uploadPage"));
    page->setMaximumWidth(1440 + 32);
    auto *row = new QBoxLayout(QBoxLayout::TopToBottom, page);
    row->setContentsMargins(16, 16, 16, 24);
    const Category *chosen = &kCategories[0];
    for (const Category &c : kCategories)
        if (m_category == QLatin1String(c.code))
            chosen = &c;
    auto *title = new QLineEdit(m_title);
    title->setObjectName(QStringLiteral("uploadTitle"));
    workforce_ui::wfField(QStringLiteral("Document title"), QStringLiteral("e.g. Leave Policy 2026"), QStringLiteral("title"))
        .apply(title);
    connect(title, &QLineEdit::textChanged, this, [this](const QString &t) { setTitle(t); });
    QList<AssetFilter> chips;
    for (const Category &c : kCategories)
        chips << AssetFilter{QLatin1String(c.code), QLatin1String(c.label), std::nullopt, QColor::fromRgba(c.color),
                             QLatin1String(c.icon)};
    QPointer<DocumentUploadScreen> self(this);
    auto *bar = new AssetFilterBar(chips, m_category, [self](const QString &k) {
        if (self)
            QTimer::singleShot(0, self, [self, k] { self->setCategory(k); });
    });
    bar->setObjectName(QStringLiteral("uploadCategory"));
    auto *description = new QPlainTextEdit(m_description);
    description->setObjectName(QStringLiteral("uploadDescription"));
    workforce_ui::wfField(QStringLiteral("Description"), QStringLiteral("One or two lines on what it covers"),
                          QStringLiteral("notes"))
        .apply(description);
    description->setFixedHeight(90);
    connect(description, &QPlainTextEdit::textChanged, this,
            [this, description] { setDescription(description->toPlainText()); });
    auto *details = section(QLatin1String(chosen->icon), QColor::fromRgba(chosen->color), QStringLiteral("Document details"),
                            QStringLiteral("What people see in the library"),
                            {title, label(QStringLiteral("Category"), 12, QColor::fromRgba(kSlate), 600), bar, description},
                            QStringLiteral("uploadDetails"));
    HrmsFilePickPanel::Options po;
    if (m_file)
        po.file = PickedFile{m_file->name, m_file->size};
    po.hint = QStringLiteral("PDF, DOC or DOCX");
    po.onBrowse = [self] {
        if (self)
            detach(self->pickFile());
    };
    po.onRemove = [self] {
        if (self)
            QTimer::singleShot(0, self, [self] { self->setFile(std::nullopt); });
    };
    auto *panel = new HrmsFilePickPanel(po);
    auto *doc = section(QStringLiteral("attach_file"), QColor(0x0891B2), QStringLiteral("Document"),
                        QStringLiteral("PDF or Word, opened in the reader's own viewer"),
                        {panel, new WfNote(QStringLiteral("A revised version goes up as a new document — delete the old "
                                                          "one once it is replaced, so nobody is left reading both."),
                                           WfTone::Info)},
                        QStringLiteral("uploadDocument"));
    row->addWidget(details, 3);
    row->addWidget(doc, 2);
    m_row = row;
    fitRow();
    scroll->setWidget(page);
    m_body->addWidget(scroll, 1);
}
