#include "features/lms_dashboards/screens/lms_onboarding_screens.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/json.h"
#include "core/navigator.h"
#include "core/screen_openers.h"
#include "core/send/send_guard.h"
#include "core/send/told.h"
#include "core/session/live_state.h"
#include "core/widgets/app_loader.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/pill.h"
#include "core/widgets/pull_to_refresh.h"
#include "core/widgets/snack_bar.h"
#include "features/lead_meetings/widgets/lead_meetings_look.h"
#include "features/lms_dashboards/lms_dashboards_routes.h"
#include "features/lms_dashboards/models/onboarding_list_model.h"
#include "features/lms_dashboards/widgets/fetched.h"
#include "features/lms_dashboards/widgets/list_entrance.h"
#include "features/lms_dashboards/widgets/lms_frame.h"
#include "platform/file_selector.h"
#include "platform/platform.h"

#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace onb_ui {

QColor typeColor(const QString &type)
{
    if (type == u"CLIENT")
        return QColor(0x19, 0x76, 0xD2);
    if (type == u"ASSOCIATE")
        return QColor(0xF5, 0x7C, 0x00);
    if (type == u"ASSOCIATE_CLIENT")
        return QColor(0x7B, 0x1F, 0xA2);
    if (type == u"INTRODUCER")
        return QColor(0xE6, 0x4A, 0x19);
    return QColor(0x75, 0x75, 0x75);
}

QString spaced(const QString &code)
{
    return QString(code).replace(QLatin1Char('_'), QLatin1Char(' '));
}

class CardDelegate : public QStyledItemDelegate
{
public:
    CardDelegate(OnboardingListModel *model, ListEntrance *entrance, QObject *parent)
        : QStyledItemDelegate(parent), m_model(model), m_entrance(entrance) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return {option.rect.width(), 112};
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const LMSLead &l = m_model->shownAt(index.row());
        m_entrance->begin(p, index.row());
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRect card = option.rect.adjusted(4, 4, -4, -6);
        p->setPen(QPen(QColor(0xE2, 0xE8, 0xF0), 1));
        p->setBrush(option.state & QStyle::State_MouseOver ? QColor(0xF8, 0xFA, 0xFC) : QColor(Qt::white));
        p->drawRoundedRect(card, 14, 14);
        const QRect inner = card.adjusted(16, 12, -16, -10);
        const QColor tone = typeColor(l.clientType);
        QFont badgeFont = lm_look::ui(11, 700);
        p->setFont(badgeFont);
        pill::Style style;
        style.background = QColor(tone.red(), tone.green(), tone.blue(), 28);
        style.foreground = tone;
        QRect badge;
        if (!l.clientType.isEmpty())
            badge = pill::paint(p, QRect(inner.left(), inner.top(), inner.width(), 22), spaced(l.clientType), style,
                                Qt::AlignRight);
        p->setFont(lm_look::ui(14, 700));
        p->setPen(QColor(lm_look::ink));
        const int nameRight = badge.isValid() ? badge.left() - 8 : inner.right();
        p->drawText(QRect(inner.left(), inner.top(), nameRight - inner.left(), 22), Qt::AlignLeft | Qt::AlignVCenter,
                    p->fontMetrics().elidedText(l.name, Qt::ElideRight, nameRight - inner.left()));
        p->setFont(lm_look::ui(12.5, 500));
        p->setPen(QColor(lm_look::muted));
        p->drawText(QRect(inner.left(), inner.top() + 26, inner.width(), 18), Qt::AlignLeft | Qt::AlignVCenter,
                    QStringLiteral("☎ ") + l.phone);
        p->setPen(QPen(QColor(0xE2, 0xE8, 0xF0), 1));
        p->drawLine(inner.left(), inner.top() + 50, inner.right(), inner.top() + 50);
        p->setPen(QColor(lm_look::ink));
        QString people = QStringLiteral("TL: ") + l.assignedTl;
        if (l.associateName)
            people += QStringLiteral("      Associate: ") + *l.associateName;
        p->drawText(QRect(inner.left(), inner.top() + 56, inner.width(), 20), Qt::AlignLeft | Qt::AlignVCenter,
                    p->fontMetrics().elidedText(people, Qt::ElideRight, inner.width()));
        p->restore();
        ListEntrance::end(p);
    }

private:
    OnboardingListModel *m_model;
    ListEntrance *m_entrance;
};

QWidget *centred(QWidget *child, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *l = new QVBoxLayout(box);
    l->addStretch(1);
    l->addWidget(child, 0, Qt::AlignHCenter);
    l->addStretch(1);
    return box;
}

} // namespace onb_ui

LmsOnboardingListScreen::LmsOnboardingListScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("lmsOnboardingList"));
    m_live = new LiveState(this, this);
    m_model = new OnboardingListModel(this);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("onboardingContent"));
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(16, 12, 16, 12);
    auto *top = new QHBoxLayout;
    m_search = new QLineEdit(content);
    m_search->setObjectName(QStringLiteral("onboardingSearch"));
    m_search->setPlaceholderText(QStringLiteral("Search name or phone number..."));
    m_search->setClearButtonEnabled(true);
    connect(m_search, &QLineEdit::textChanged, this, &LmsOnboardingListScreen::setSearch);
    top->addWidget(m_search, 1);
    auto *refresh = new QToolButton(content);
    refresh->setObjectName(QStringLiteral("onboardingRefresh"));
    refresh->setText(QStringLiteral("↻"));
    refresh->setToolTip(QStringLiteral("Refresh"));
    connect(refresh, &QToolButton::clicked, this, [this] { detach(load()); });
    top->addWidget(refresh);
    col->addLayout(top);
    auto *chips = new QHBoxLayout;
    for (const QString &f : OnboardingListModel::filters()) {
        auto *chip = new QPushButton(onb_ui::spaced(f), content);
        chip->setObjectName(QStringLiteral("filter_") + f);
        chip->setCheckable(true);
        chip->setStyleSheet(QStringLiteral("QPushButton{background:white;color:#1E293B;border:1px solid #E2E8F0;border-radius:12px;padding:4px 12px;}"
                                           "QPushButton:checked{background:#4F46E5;color:white;font-weight:700;border-color:#4F46E5;}"));
        connect(chip, &QPushButton::clicked, this, [this, f] { setFilter(f); });
        m_chips.append(chip);
        chips->addWidget(chip);
    }
    chips->addStretch(1);
    col->addLayout(chips);
    auto *rule = new QFrame(content);
    rule->setFrameShape(QFrame::HLine);
    rule->setStyleSheet(QStringLiteral("color:#E2E8F0;"));
    col->addWidget(rule);
    auto *empty = new QWidget;
    {
        auto *l = new QVBoxLayout(empty);
        l->addStretch(1);
        l->addWidget(lm_look::label(QStringLiteral("🔍"), lm_look::ui(34), lm_look::faint, empty), 0, Qt::AlignHCenter);
        l->addWidget(lm_look::label(QStringLiteral("No leads found"), lm_look::ui(15, 700), lm_look::ink, empty,
                                    QStringLiteral("onboardingEmpty")),
                     0, Qt::AlignHCenter);
        l->addWidget(lm_look::label(QStringLiteral("Try adjusting your search or filters"), lm_look::ui(12.5),
                                    lm_look::muted, empty),
                     0, Qt::AlignHCenter);
        l->addStretch(1);
    }
    m_list = new QListView;
    m_list->setObjectName(QStringLiteral("onboardingLeads"));
    m_list->setModel(m_model);
    // Each card rises 20 into place over 200 ms plus 50 ms per card before it (at most 500 more).
    m_entrance = new ListEntrance(m_list, {200, 50, 500, 20});
    connect(m_model, &QAbstractItemModel::modelReset, m_entrance, [this] { m_entrance->start(); });
    m_list->setItemDelegate(new onb_ui::CardDelegate(m_model, m_entrance, m_list));
    m_list->setUniformItemSizes(true);
    m_list->setMouseTracking(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setStyleSheet(QStringLiteral("QListView{background:transparent;}"));
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &i) { detach(openLead(i.row())); });
    pull_to_refresh::attach(m_list, [this] { detach(load()); });
    m_state = new LoadedStateView(m_list, content);
    m_state->setObjectName(QStringLiteral("onboardingState"));
    m_state->setLoadingText(QStringLiteral("Fetching Leads..."));
    m_state->setEmptyWidget(empty);
    m_state->setFailureTitle(QStringLiteral("Could not load the onboarding list"));
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    col->addWidget(m_state, 1);
    lms_frame::Options o;
    o.title = QStringLiteral("LMS Onboarding");
    o.builder = lms_frame::holding(content);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(lms_frame::make(o, this));
    setFilter(QStringLiteral("ALL"));
    screen_openers::declare(this, QStringLiteral("first lead"), [this] { detach(openLead(0)); });
    detach(load());
}

void LmsOnboardingListScreen::setFilter(const QString &filter)
{
    m_filter = filter;
    for (QWidget *w : m_chips)
        static_cast<QPushButton *>(w)->setChecked(w->objectName() == QStringLiteral("filter_") + filter);
    m_model->setFilter(m_filter, m_search->text());
    renderState();
}

void LmsOnboardingListScreen::setSearch(const QString &text)
{
    m_model->setFilter(m_filter, text);
    renderState();
}

void LmsOnboardingListScreen::renderState()
{
    if (!m_loading && m_state->phase() != LoadedStateView::Phase::Failed)
        m_state->setRowCount(m_model->shownCount());
}

QCoro::Task<> LmsOnboardingListScreen::load()
{
    QPointer<LmsOnboardingListScreen> self(this);
    const quint64 request = ++m_request;
    m_loading = true;
    // One list filtered here: every load is the same view, its failure keeps the rows not current.
    const int loadId = m_state->beginReload();
    using Leads = json::ListResult<LMSLead>;
    QCoro::Task<Fetched<Leads>> fetching =
        fetched<Leads>([] { return DashboardService::fetchLMSOnboardingLeads(); });
    Fetched<Leads> answer = co_await std::move(fetching);
    std::optional<Leads> &got = answer.value;
    const QString &failure = answer.failure;
    if (!self || !m_live->isLive() || request != m_request)
        co_return;
    m_loading = false;
    if (got) {
        m_model->setLeads(std::move(got->items));
        m_state->succeed(loadId, m_model->shownCount(), got->skipped);
    } else {
        const QString text = QStringLiteral("Failed to load leads: ") + AppError::userText(failure);
        m_state->fail(loadId, text);
        SnackBar::show(this, text, SnackBar::Kind::Error);
    }
    emit loaded();
}

QCoro::Task<> LmsOnboardingListScreen::openLead(int row)
{
    if (row < 0 || row >= m_model->shownCount())
        co_return;
    const LMSLead lead = m_model->shownAt(row);
    Navigator *nav = Navigator::of(this);
    if (!nav)
        co_return;
    QVariantMap args;
    args.insert(QStringLiteral("lead"), QVariant::fromValue(lead.id));
    args.insert(QStringLiteral("name"), lead.name);
    args.insert(QStringLiteral("phone"), lead.phone);
    args.insert(QStringLiteral("client_type"), lead.clientType);
    QCoro::Task<QVariant> pushing = nav->push(lms_dashboards_routes::lmsOnboardingDetail, args);
    co_await std::move(pushing);
}

const QList<LMSOnboardingDetailScreen::Document> &LMSOnboardingDetailScreen::documents()
{
    static const QList<Document> docs{
        {QStringLiteral("PAN Card"), QStringLiteral("pan_file"), QStringLiteral("pan_card")},
        {QStringLiteral("Aadhaar Front"), QStringLiteral("aadhaar_front"), QStringLiteral("aadhaar_front")},
        {QStringLiteral("Aadhaar Back"), QStringLiteral("aadhaar_back"), QStringLiteral("aadhaar_back")},
        {QStringLiteral("Bank Proof"), QStringLiteral("bank_proof"), QStringLiteral("bank_proof")},
        {QStringLiteral("CML File"), QStringLiteral("cml_file"), QStringLiteral("cml_file")},
    };
    return docs;
}

QStringList LMSOnboardingDetailScreen::allowedExtensions()
{
    return {QStringLiteral("pdf"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
            QStringLiteral("webp")};
}

LMSOnboardingDetailScreen::LMSOnboardingDetailScreen(LMSLead lead, QWidget *parent)
    : QWidget(parent), m_lead(std::move(lead))
{
    setObjectName(QStringLiteral("lmsOnboardingDetail"));
    m_live = new LiveState(this, this);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("onboardingDetailContent"));
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(16, 16, 16, 16);
    m_column->setSpacing(14);
    lms_frame::Options o;
    o.title = QStringLiteral("Onboarding Details");
    o.builder = lms_frame::scrolling(content);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(lms_frame::make(o, this));
    render();
    detach(loadDetail());
}

QJsonObject LMSOnboardingDetailScreen::paths() const
{
    if (!m_detail)
        return {};
    const QJsonValue client = m_detail->value(QStringLiteral("client"));
    if (client.isObject())
        return client.toObject();
    return m_detail->value(QStringLiteral("associate")).toObject();
}

QCoro::Task<> LMSOnboardingDetailScreen::loadDetail()
{
    QPointer<LMSOnboardingDetailScreen> self(this);
    const quint64 request = ++m_request;
    std::optional<QJsonObject> got;
    QString failure;
    try {
        QCoro::Task<QJsonObject> asking = DashboardService::fetchOnboardingDetail(m_lead.id, m_lead.clientType);
        QJsonObject answer = co_await std::move(asking);
        got = answer;
    } catch (const std::exception &e) {
        failure = app_messages::userErrorText(e);
    }
    if (!self || !m_live->isLive() || request != m_request)
        co_return;
    if (got)
        m_detail = got;
    m_error = got ? QString() : failure;
    m_loading = false;
    render();
    emit loaded();
}

bool LMSOnboardingDetailScreen::isBusy(const QString &field) const
{
    const send::SendGuard *guard = m_sends.value(field);
    return guard && guard->isBusy();
}

send::SendGuard *LMSOnboardingDetailScreen::guardFor(const QString &field)
{
    if (send::SendGuard *guard = m_sends.value(field))
        return guard;
    auto *guard = new send::SendGuard(this, {QStringLiteral("the document"), QStringLiteral("uploaded")});
    // A refusal or failure is shown under its document.
    guard->setShowsErrors(false);
    guard->setNotifier([self = QPointer<LMSOnboardingDetailScreen>(this)](const QString &text, send::SendGuard::Tone tone) {
        if (self)
            SnackBar::show(self, text, send::snackKind(tone));
    });
    connect(guard, &send::SendGuard::busyChanged, this, [this] {
        if (m_live->isLive())
            render();
    });
    m_sends.insert(field, guard);
    return guard;
}

namespace {

// Settled when the detail names another stored file for the document than before.
QCoro::Task<send::CheckResult> documentStored(qint64 id, QString type, QString pathKey, QString before)
{
    QCoro::Task<QJsonObject> asking = DashboardService::fetchOnboardingDetail(id, type);
    const QJsonObject detail = co_await std::move(asking);
    const QJsonValue client = detail.value(QStringLiteral("client"));
    const QJsonObject paths = client.isObject() ? client.toObject() : detail.value(QStringLiteral("associate")).toObject();
    const QString now = paths.value(pathKey).toString();
    if (!now.isEmpty() && now != before)
        co_return send::CheckResult::found(detail);
    co_return send::CheckResult::notFound();
}

} // namespace

QCoro::Task<> LMSOnboardingDetailScreen::upload(QString field)
{
    send::SendGuard *guard = guardFor(field);
    if (guard->isBusy())
        co_return;
    QPointer<LMSOnboardingDetailScreen> self(this);
    platform::PickOptions options;
    options.title = QStringLiteral("Choose a document");
    options.extensions = allowedExtensions();
    QCoro::Task<std::optional<platform::PickedFile>> picking = platform::fileSelector().pickFile(options);
    const std::optional<platform::PickedFile> file = co_await std::move(picking);
    if (!self || !file || file->path.isEmpty() || guard->isBusy())
        co_return;
    const QString ext = QFileInfo(file->name.isEmpty() ? file->path : file->name).suffix().toLower();
    const qint64 size = file->size >= 0 ? file->size : QFileInfo(file->path).size();
    m_errors.remove(field);
    if (!allowedExtensions().contains(ext)) {
        m_errors.insert(field, QStringLiteral("Only PDF, JPG, PNG or WEBP files can be uploaded."));
        render();
        co_return;
    }
    if (size > kMaxUploadBytes) {
        m_errors.insert(field, QStringLiteral("The file is larger than 10 MB."));
        render();
        co_return;
    }
    QString pathKey;
    for (const Document &d : documents())
        if (d.field == field)
            pathKey = d.pathKey;
    const QString before = paths().value(pathKey).toString();
    const qint64 id = m_lead.id;
    const QString type = m_lead.clientType;
    const QString path = file->path;
    const QString name = file->name;
    send::SendStep step = [type, field, path, name, id](QString key) {
        return send::outcomeOf(DashboardService::uploadOnboardingFile(type, field, path, name, id, key));
    };
    send::CheckStep check = [id, type, pathKey, before]() { return documentStored(id, type, pathKey, before); };
    const QByteArray print = send::fingerprint((field + QLatin1Char('\n') + path + QLatin1Char('\n') +
                                                QString::number(size)).toUtf8());
    QCoro::Task<send::Outcome> sending = guard->run(print, step, check);
    const send::Outcome outcome = co_await std::move(sending);
    if (!self)
        co_return;
    if (outcome.kind == send::Outcome::Kind::Refused || outcome.kind == send::Outcome::Kind::Failed) {
        m_errors.insert(field, outcome.message.isEmpty() ? QStringLiteral("The upload failed.") : outcome.message);
        render();
        co_return;
    }
    // After a time-out the detail read again shows what the server holds.
    if (outcome.ok() || outcome.timedOut)
        co_await loadDetail();
}

void LMSOnboardingDetailScreen::render()
{
    clearLayout(m_column, LayoutClear::HideAndDeleteLater);
    QWidget *host = m_column->parentWidget();
    if (m_loading) {
        m_column->addStretch(1);
        m_column->addWidget(new AppLoader(36, {}, host), 0, Qt::AlignHCenter);
        m_column->addStretch(1);
        return;
    }
    if (!m_error.isEmpty()) {
        // A failed first load shows the failure alone; a failed reload keeps the detail, not
        // current.
        auto *error = new ErrorRetryBlock(
            m_detail ? ErrorRetryBlock::Style::Compact : ErrorRetryBlock::Style::Page,
            m_detail ? QStringLiteral("Not current: ") + m_error : m_error, host);
        error->setObjectName(QStringLiteral("onboardingDetailError"));
        connect(error, &ErrorRetryBlock::retryRequested, this, [this] { detach(loadDetail()); });
        if (!m_detail) {
            m_column->addStretch(1);
            m_column->addWidget(error);
            m_column->addStretch(1);
            return;
        }
        m_column->addWidget(error);
    }
    if (!m_detail) {
        m_column->addWidget(lm_look::label(QStringLiteral("No data found"), lm_look::ui(14, 600), lm_look::muted, host,
                                           QStringLiteral("onboardingNoData")),
                            0, Qt::AlignHCenter);
        m_column->addStretch(1);
        return;
    }
    const auto card = [&](const QString &title) {
        auto *frame = new QFrame(host);
        frame->setObjectName(QStringLiteral("onboardingCard"));
        frame->setStyleSheet(QStringLiteral("QFrame#onboardingCard{background:white;border:1px solid #E2E8F0;border-radius:14px;}"));
        auto *col = new QVBoxLayout(frame);
        col->setContentsMargins(16, 14, 16, 14);
        col->addWidget(lm_look::label(title, lm_look::display(15.5), lm_look::ink, frame));
        m_column->addWidget(frame);
        return col;
    };
    const QJsonObject lead = m_detail->value(QStringLiteral("lead")).toObject();
    QVBoxLayout *info = card(QStringLiteral("Lead Info"));
    const QJsonValue email = lead.value(QStringLiteral("email"));
    const QList<QPair<QString, QString>> rows{
        {QStringLiteral("Name"), json::text(lead.value(QStringLiteral("name")))},
        {QStringLiteral("Phone"), json::text(lead.value(QStringLiteral("phone")))},
        {QStringLiteral("Email"), email.isNull() || email.isUndefined() ? QStringLiteral("-") : json::text(email)},
        {QStringLiteral("Type"), m_lead.clientType}};
    for (const auto &[label, value] : rows)
        info->addWidget(lm_look::label(label + QStringLiteral(": ") + value, lm_look::ui(13), lm_look::ink,
                                       info->parentWidget(), QStringLiteral("info_") + label));
    QVBoxLayout *docs = card(QStringLiteral("Documents"));
    QWidget *docsHost = docs->parentWidget();
    const QJsonObject p = paths();
    for (const Document &d : documents()) {
        const QString path = p.value(d.pathKey).isString() ? p.value(d.pathKey).toString() : QString();
        const bool uploaded = !path.isEmpty();
        auto *row = new QWidget(docsHost);
        row->setObjectName(QStringLiteral("doc_") + d.field);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 4, 0, 4);
        h->addWidget(lm_look::label(uploaded ? QStringLiteral("✔") : QStringLiteral("⇪"), lm_look::ui(15, 700),
                                    uploaded ? lm_look::green : lm_look::faint, row));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(0);
        texts->addWidget(lm_look::label(d.title, lm_look::ui(13, 700), lm_look::ink, row));
        texts->addWidget(lm_look::label(uploaded ? QStringLiteral("Uploaded") : QStringLiteral("Not uploaded"),
                                        lm_look::ui(12), uploaded ? lm_look::green : lm_look::muted, row,
                                        QStringLiteral("docState")));
        if (m_errors.contains(d.field))
            texts->addWidget(lm_look::label(m_errors.value(d.field), lm_look::ui(12, 600), lm_look::red, row,
                                            QStringLiteral("docError")));
        h->addLayout(texts, 1);
        const bool busy = isBusy(d.field);
        if (uploaded) {
            auto *view = new QToolButton(row);
            view->setObjectName(QStringLiteral("docView"));
            view->setText(QStringLiteral("👁"));
            view->setToolTip(QStringLiteral("View"));
            connect(view, &QToolButton::clicked, this, [this, path] { detach(DashboardService::openFile(this, path)); });
            h->addWidget(view);
        }
        auto *up = new QToolButton(row);
        up->setObjectName(QStringLiteral("docUpload"));
        up->setText(busy ? QStringLiteral("…") : QStringLiteral("⬆"));
        up->setToolTip(QStringLiteral("Upload (PDF or image, up to 10 MB)"));
        up->setEnabled(!busy);
        const QString field = d.field;
        connect(up, &QToolButton::clicked, this, [this, field] { detach(upload(field)); });
        h->addWidget(up);
        docs->addWidget(row);
    }
    m_column->addStretch(1);
}
