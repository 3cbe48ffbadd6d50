/*
 * Fetches a team's associates and lists them as painted cards, in one of two modes. Search sends
 * the typed text to the server; Onboarded fetches one list and filters it locally. load() stores
 * the rows and reports the result to the LoadedStateView, then render() derives the caption, the
 * empty text and the model's rows from visible(). The delegate paints what cardTexts makes of each
 * row, and a click comes back by row number to copyCode. m_request numbers the loads so that only
 * the newest may change the screen.
 */
#include "features/approval_queues/screens/tl_associates_screens.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/async.h"
#include "core/net/net.h"
#include "core/net/query.h"
#include "core/session/live_state.h"
#include "core/session/token_storage.h"
#include "core/utils/date_utils.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/pill.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/wrapped_label.h"
#include "features/approval_queues/models/failure_text.h"
#include "features/approval_queues/screens/desk_kit.h"
#include "features/lms_dashboards/widgets/lms_frame.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QUrlQuery>
#include <QVBoxLayout>

// The shown associates of the team pages.
class TlRowsModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;
    // Mode and rows change inside one reset, so the view cannot ask for a row formatted by the
    // rules of the other mode.
    void set(TlAssociatesScreen::Mode mode, QList<QJsonObject> rows)
    {
        beginResetModel();
        m_mode = mode;
        m_rows = std::move(rows);
        endResetModel();
    }
    // row must be within the list, since at() does no recovery. The delegate reads its three texts
    // here, not through data().
    QStringList textsAt(int row) const { return TlAssociatesScreen::cardTexts(m_mode, m_rows.at(row)); }
    // The list is flat: a valid parent is itself a row and has no children.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole && index.isValid())
            return textsAt(index.row()).first();
        return {};
    }

private:
    TlAssociatesScreen::Mode m_mode = TlAssociatesScreen::Mode::Search;
    QList<QJsonObject> m_rows;
};

// One associate: name and line under it on the left, the code pill and "Tap to copy" on the right.
class TlCardDelegate : public QStyledItemDelegate
{
public:
    TlCardDelegate(TlRowsModel *model, QObject *parent) : QStyledItemDelegate(parent), m_model(model) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // 64 for the card and 8 for the gap below it. paint() takes the same 8 off the bottom, so
        // the two must change together.
        return {option.rect.width(), 64 + 8};
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QStringList t = m_model->textsAt(index.row());
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRect card = option.rect.adjusted(0, 0, -1, -8);
        p->setPen(QPen(QColor(0xE2, 0xE8, 0xF0), 1));
        p->setBrush(option.state & QStyle::State_MouseOver ? QColor(0xF8, 0xFA, 0xFC) : QColor(Qt::white));
        // The half pixel inset centres the 1 pixel border on whole pixels, which keeps its
        // straight edges sharp.
        p->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        const QRect inner = card.adjusted(14, 10, -14, -10);
        QFont f = p->font();
        f.setPixelSize(11);
        f.setBold(true);
        p->setFont(f);
        pill::Style code;
        code.background = QColor(0xDF, 0xF7, 0xE9);
        code.foreground = QColor(0x00, 0xB8, 0x53);
        // The pill is painted before the name because its left edge, known only now, limits the
        // width of the text.
        const QRect pillRect = pill::paint(p, QRect(inner.left(), inner.top(), inner.width(), 22), t.at(2), code, Qt::AlignRight);
        f.setBold(false);
        f.setPixelSize(10);
        p->setFont(f);
        p->setPen(QColor(0x94, 0xA3, 0xB8));
        const int hintWidth = p->fontMetrics().horizontalAdvance(QStringLiteral("Tap to copy"));
        p->drawText(QRect(inner.right() - hintWidth, inner.top() + 26, hintWidth + 1, 16), Qt::AlignRight | Qt::AlignVCenter,
                    QStringLiteral("Tap to copy"));
        // Both left lines stop 12 short of whichever reaches further left, the pill or the hint.
        // In a row 400 wide at x 0, inner runs from 14 to 384; with a hint 60 wide and a pill
        // starting at 310, that is min(310, 324) - 12 - 14 = 284.
        const int textWidth = std::min(pillRect.left(), inner.right() - hintWidth) - 12 - inner.left();
        f.setPixelSize(14);
        f.setBold(true);
        p->setFont(f);
        p->setPen(QColor(0x1E, 0x29, 0x3B));
        p->drawText(QRect(inner.left(), inner.top(), textWidth, 22), Qt::AlignLeft | Qt::AlignVCenter,
                    p->fontMetrics().elidedText(t.at(0), Qt::ElideRight, textWidth));
        f.setPixelSize(11);
        f.setBold(false);
        p->setFont(f);
        p->setPen(QColor(0x64, 0x74, 0x8B));
        p->drawText(QRect(inner.left(), inner.top() + 26, textWidth, 16), Qt::AlignLeft | Qt::AlignVCenter,
                    p->fontMetrics().elidedText(t.at(1), Qt::ElideRight, textWidth));
        p->restore();
    }

private:
    TlRowsModel *m_model;
};

TlAssociatesScreen::TlAssociatesScreen(Mode mode, QWidget *parent) : QWidget(parent), m_mode(mode)
{
    setObjectName(mode == Mode::Search ? QStringLiteral("tlBaSearch") : QStringLiteral("tlOnboardedBas"));
    m_live = new LiveState(this, this);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("tlContent"));
    content->setAttribute(Qt::WA_StyledBackground);
    content->setStyleSheet(QStringLiteral("#tlContent{background:#F8F9FA;}"));
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(16, 12, 16, 12);
    m_field = new QLineEdit(content);
    m_field->setObjectName(QStringLiteral("tlField"));
    m_field->setClearButtonEnabled(true);
    m_field->setPlaceholderText(mode == Mode::Search ? QStringLiteral("Search your team's Associate by name or code")
                                                     : QStringLiteral("Filter by Associate name, Associate code or team member"));
    col->addWidget(m_field);
    m_caption = wrappedLabel(
        mode == Mode::Search ? QStringLiteral("Showing BAs managed by you and your team members.")
                             : QString(),
        QStringLiteral("color:#64748B;font-size:11px;"), QStringLiteral("tlCaption"), content);
    col->addWidget(m_caption);
    m_debounce = new QTimer(this);
    m_debounce->setSingleShot(true);
    m_debounce->setInterval(350);
    connect(m_debounce, &QTimer::timeout, this, [this] { detach(load()); });
    if (mode == Mode::Search) {
        // Every edit restarts the single-shot timer, so a search goes out only after 350 ms
        // without typing. textEdited leaves out text set by code.
        connect(m_field, &QLineEdit::textEdited, m_debounce, qOverload<>(&QTimer::start));
        connect(m_field, &QLineEdit::returnPressed, this, [this] {
            // Without the stop, a timer still running from the last keystroke would repeat the
            // search just started by Enter.
            m_debounce->stop();
            detach(load());
        });
        // An emptied field, also by the last backspace, does not wait for the timer: it loads at
        // once with an empty q.
        connect(m_field, &QLineEdit::textChanged, this, [this](const QString &t) {
            if (t.isEmpty()) { // the clear button
                m_debounce->stop();
                detach(load());
            }
        });
    } else {
        // All the onboarded rows are already here, so typing only filters them again and sends
        // nothing.
        connect(m_field, &QLineEdit::textChanged, this, &TlAssociatesScreen::render);
    }
    // A team's associates can be many: the cards are painted rows of one list.
    m_model = new TlRowsModel(this);
    m_list = new QListView;
    m_list->setObjectName(QStringLiteral("tlRows"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new TlCardDelegate(m_model, m_list));
    // Lets the view measure one row for all, which keeps long lists quick. It holds only while
    // sizeHint gives every row the same height.
    m_list->setUniformItemSizes(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMouseTracking(true);
    m_list->setCursor(Qt::PointingHandCursor);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setStyleSheet(QStringLiteral("QListView{background:transparent;}"));
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &i) { copyCode(i.row()); });
    // Loading, the failure with Retry, none found, the cards, or the cards not current after a
    // failed reload of the same list or search.
    m_state = new LoadedStateView(m_list, content);
    m_state->setObjectName(QStringLiteral("tlState"));
    m_state->setLoadingText(QStringLiteral("Loading…"));
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    col->addWidget(m_state, 1);
    lms_frame::Options o;
    o.title = mode == Mode::Search ? QStringLiteral("Associate Code Search") : QStringLiteral("Onboarded BAs");
    o.builder = lms_frame::holding(content);
    o.onRefresh = [this]() -> QCoro::Task<> { return load(); };
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(lms_frame::make(o, this));
    render();
    detach(load());
}

// One bad entry rejects the whole answer, so a partial list is not shown as if complete. Each
// entry must be an object whose id is a whole JSON number: 7 passes, while 7.5, "7" and a missing
// id throw. A body that is not JSON fails the array test; an empty array is a valid answer without
// rows.
QList<QJsonObject> TlAssociatesScreen::rowsOf(const QByteArray &body)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isArray())
        throw AppError(QStringLiteral("Unexpected response from the server."));
    QList<QJsonObject> rows;
    for (const QJsonValue &v : doc.array()) {
        const QJsonValue id = v.toObject().value(QStringLiteral("id"));
        if (!v.isObject() || !id.isDouble() || id.toDouble() != double(id.toInteger()))
            throw AppError(QStringLiteral("Unexpected response from the server."));
        rows.append(v.toObject());
    }
    return rows;
}

QCoro::Task<> TlAssociatesScreen::load()
{
    QPointer<TlAssociatesScreen> self(this);
    // Numbers this load. If "ra" is load 1 and "rav" load 2, an answer to 1 that arrives late
    // finds m_request at 2 and is dropped.
    const quint64 request = ++m_request;
    // The id returned here goes back with succeed or fail, which ties the result to the view this
    // load began.
    const int loadId = m_state->beginView(viewKey());
    m_loading = true;
    render();
    QString path;
    QString failurePrefix;
    if (m_mode == Mode::Search) {
        net::QueryParts q;
        q.append({QStringLiteral("q"), m_field->text().trimmed()});
        path = ApiConfig::api(net::withQuery(QStringLiteral("/lms/tl/ba-search/"), q));
        failurePrefix = QStringLiteral("Failed to search BAs (%1)");
    } else {
        path = ApiConfig::api(QStringLiteral("/lms/onboarded-bas/"));
        failurePrefix = QStringLiteral("Failed to load onboarded BAs (%1)");
    }
    // Success and failure are both kept in locals until after the try block, so the one check
    // below guards either from reaching a screen that has moved on.
    std::optional<QList<QJsonObject>> got;
    QString failure;
    try {
        QCoro::Task<std::optional<QString>> tokenTask = TokenStorage::getAccessToken();
        const std::optional<QString> token = co_await std::move(tokenTask);
        net::Headers h;
        h.insert(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + token.value_or(QString()));
        h.insert(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
        QCoro::Task<net::Response> asking = net::get(path, h);
        const net::Response r = co_await std::move(asking);
        // Only 200 counts as an answer; other success codes are reported as failures too.
        if (r.status != 200)
            throw AppError(failurePrefix.arg(r.status), r.status);
        got = rowsOf(r.body);
    } catch (const std::exception &e) {
        failure = app_messages::userErrorText(e);
    }
    // self must be tested first, because the other two conditions read members of this object. A
    // superseded load leaves m_loading as it is, since the newer one is still running and will
    // clear it.
    if (!self || request != m_request || !m_live->isLive())
        co_return;
    m_loading = false;
    if (got) {
        // The rows go in before succeed, because visible() counts from m_rows.
        m_rows = std::move(*got);
        m_state->succeed(loadId, visible().size());
    } else {
        // m_rows keeps its former content on a failure; whether those cards stay on show is
        // decided by showsAnswer() in render().
        m_state->fail(loadId, failure_text::readable(failure).replace(QStringLiteral("Exception: "),
                                                                      QString()));
    }
    render();
}

// Names what a load asks for, so that a reload can be told from a new search. Trimming matches the
// query sent: "ravi" and "ravi " share one key. The onboarded key is constant because its filter
// does not alter the request.
QString TlAssociatesScreen::viewKey() const
{
    return m_mode == Mode::Search ? QStringLiteral("search:") + m_field->text().trimmed()
                                  : QStringLiteral("onboarded");
}

// Search rows pass through as the server chose them. For Onboarded the four fields are joined with
// spaces and compared in lower case, so a name "Asha" with code "BA12" is found by "ba1" and also
// by "asha ba12", which spans two fields. An absent field counts as empty text.
QList<QJsonObject> TlAssociatesScreen::visible() const
{
    if (m_mode == Mode::Search)
        return m_rows;
    const QString f = m_field->text().trimmed().toLower();
    if (f.isEmpty())
        return m_rows;
    QList<QJsonObject> out;
    for (const QJsonObject &r : m_rows) {
        QStringList hay;
        for (const char *k : {"name", "ba_code", "lead_name", "onboarded_by"})
            hay << r.value(QLatin1String(k)).toString();
        if (hay.join(QLatin1Char(' ')).toLower().contains(f))
            out.append(r);
    }
    return out;
}

QString TlAssociatesScreen::countText() const
{
    return m_caption->text();
}

// row is a position among the filtered cards, so it is looked up in visible() and not in m_rows. A
// row out of range, or a card without a code, copies nothing and gives false, leaving the
// clipboard alone.
bool TlAssociatesScreen::copyCode(int row)
{
    const QList<QJsonObject> shown = visible();
    if (row < 0 || row >= shown.size())
        return false;
    const QString code = shown.at(row).value(QStringLiteral("ba_code")).toString();
    if (code.isEmpty())
        return false;
    QApplication::clipboard()->setText(code);
    SnackBar::Options o;
    o.kind = SnackBar::Kind::Success;
    o.durationMs = 900;
    SnackBar::show(this, QStringLiteral("Copied ") + code, o);
    return true;
}

void TlAssociatesScreen::render()
{
    const QList<QJsonObject> shown = visible();
    // The rows of an answer of this view: on show, kept by the running reload, or not current.
    const bool answered = m_state->showsAnswer();
    // Only this mode has a changing caption; the one for Search is set once in the constructor.
    if (m_mode == Mode::Onboarded) {
        const qsizetype n = shown.size();
        if (m_loading)
            m_caption->setText(QStringLiteral("Loading your team's onboarded BAs..."));
        else if (answered)
            m_caption->setText(
                QStringLiteral("%1 Associate%2 master-onboarded from your team's leads.")
                    .arg(n)
                    .arg(n == 1 ? QString() : QStringLiteral("s")));
        else
            m_caption->clear(); // a failure counts nothing
    }
    // The typed text chooses the wording: a search or filter without a match quotes it, while an
    // empty field means that the team has no rows at all.
    const QString typed = m_field->text().trimmed();
    QString empty;
    if (!typed.isEmpty())
        empty = QStringLiteral("No Associate matches \"") + typed + QStringLiteral("\".");
    else
        empty = m_mode == Mode::Search
                    ? QStringLiteral("No BAs found for your team yet.")
                    : QStringLiteral(
                          "No Associate from your team has completed master onboarding yet.");
    m_state->setEmptyText(empty);
    // Without an answer for the current view the model is emptied, so cards of an earlier search
    // do not stand under the new text.
    m_model->set(m_mode, answered ? shown : QList<QJsonObject>());
    // The count is given on each render because typing in Onboarded mode changes it without a
    // load.
    m_state->setRowCount(shown.size());
}

QStringList TlAssociatesScreen::cardTexts(Mode mode, const QJsonObject &r)
{
    QString title = r.value(QStringLiteral("name")).toString();
    QString sub;
    if (mode == Mode::Search) {
        const QString manager = r.value(QStringLiteral("sales_manager")).toString();
        sub = QStringLiteral("Sales Manager: ") + (manager.isEmpty() ? QStringLiteral("--") : manager);
    } else {
        // An onboarded record without a name of its own is shown under its lead's name.
        if (title.isEmpty())
            title = r.value(QStringLiteral("lead_name")).toString();
        QStringList parts;
        if (!r.value(QStringLiteral("onboarded_by")).toString().isEmpty())
            parts << r.value(QStringLiteral("onboarded_by")).toString();
        // A missing or unreadable moment is left out of the line. The day is taken in India time:
        // 20:00 UTC is 01:30 there, so the card shows the following day.
        const QDateTime at = date_utils::parseMoment(r.value(QStringLiteral("onboarded_at")));
        if (at.isValid())
            parts << date_utils::istDate(at).toString(QStringLiteral("dd MMM yyyy")); // the India day
        sub = parts.isEmpty() ? QStringLiteral("Onboarded") : parts.join(QStringLiteral("  •  "));
    }
    const QString code = r.value(QStringLiteral("ba_code")).toString();
    return {title.isEmpty() ? QStringLiteral("(No name)") : title, sub, code.isEmpty() ? QStringLiteral("--") : code};
}
