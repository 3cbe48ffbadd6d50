/*
 * Draws the training library as a searchable grid of cards with category chips, rebuilding the
 * page from member fields at each change. load() fills the items, categories and edit right, and
 * render() turns them, together with the chosen category and search text, into widgets inside the
 * state frame. Adding and removing go to the server and then call load() again, so the lists are
 * not patched locally. The coroutines keep a QPointer to the screen and test it after a co_await,
 * because the screen can be destroyed while they are suspended.
 */
#include "features/training/screens/learning_material_screen.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/send/send_guard.h"
#include "core/navigator.h"
#include "core/screen_openers.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/asset_filter_bar.h"
#include "core/widgets/asset_search_field.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/pull_to_refresh.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "features/shell/models/crm_nav.h"
#include "features/training/models/training_ui.h"
#include "features/training/training_routes.h"
#include "features/training/widgets/training_controls.h"
#include "features/training/widgets/training_state_frame.h"
#include "core/widgets/loaded_state.h"

#include <QBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>

#include <algorithm>

using namespace training_kit;
namespace tu = training_ui;

// The opener tests m_canEdit when it is triggered, not when it is declared, since the flag stays
// false until load() has had an answer.
LearningMaterialScreen::LearningMaterialScreen(QWidget *parent) : TrainingFramedScreen(parent)
{
    setObjectName(QStringLiteral("learningMaterialScreen"));
    m_deleteSend = new send::SendGuard(this, {QStringLiteral("the material"), QStringLiteral("removed")});
    snackNotes(m_deleteSend);
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(0, 0, 0, 0);
    startFrame(
        new TrainingStateFrame(this, QStringLiteral("learningState"), new WfSkeletonList(4, 150)));
    screen_openers::declare(this, QStringLiteral("add material"), [this] {
        if (m_canEdit)
            detach(add());
    });
}

// Both branches meet at 1472, where 1472 - 32 is 1440, so the content width does not jump there. A
// 1000 px screen gives 968, and one narrower than 32 gives 0 instead of a negative width.
int LearningMaterialScreen::innerWidth() const
{
    return width() > 1472 ? 1440 : std::max(0, width() - 32);
}

void LearningMaterialScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = innerWidth();
    // Has to match the key render() stores, or the comparison below would fail on each resize and
    // rebuild the page constantly. An inner width of 1000 gives "2-1", 850 gives "1-1" and 800
    // gives "1-0".
    const QString key = QStringLiteral("%1-%2").arg(w >= 1320 ? 3 : w >= 880 ? 2 : 1).arg(w >= 820);
    if (key != m_layoutKey)
        render();
}

// A failed fetch leaves the earlier items in place but still reaches render(), so the frame can
// show its state, and loaded() is emitted in that case too. It is not emitted when the screen has
// gone.
QCoro::Task<> LearningMaterialScreen::load()
{
    QPointer<LearningMaterialScreen> self(this);
    auto f = m_frame->fetch([] { return HrmsService::fetchLearningMaterial(); });
    const std::optional<QJsonObject> got = co_await std::move(f);
    if (!self)
        co_return;
    if (got) {
        const QJsonObject &answer = *got;
        m_items.clear();
        int skipped = 0;
        for (const QJsonValue &v : answer.value(QStringLiteral("results")).toArray()) {
            if (v.isObject())
                m_items << v.toObject();
            else
                ++skipped;
        }
        m_categories.clear();
        // A category that is not a string is shown as its JSON text. QJsonDocument takes an array
        // or object at the top, so the value is wrapped first: 5 becomes "[5]", and cutting one
        // character from both ends leaves "5".
        for (const QJsonValue &v : answer.value(QStringLiteral("categories")).toArray())
            m_categories << (v.isString() ? v.toString() : QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact)).mid(1).chopped(1));
        m_canEdit = tu::flag(answer, "can_edit");
        // The chosen category may have vanished with the last item that had it, for instance after
        // a delete. Falling back to ALL keeps the person from facing an empty grid while other
        // items exist.
        if (m_category != u"ALL"
            && std::none_of(m_items.begin(), m_items.end(), [this](const QJsonObject &i) {
                   return tu::text(i, "category").trimmed() == m_category;
               }))
            m_category = QStringLiteral("ALL");
        m_frame->succeed(m_items.size(), skipped);
    }
    if (m_live->isLive())
        render();
    emit loaded();
}

// The name is not checked against the known categories. One that no item carries gives an empty
// grid until the next successful load() returns the choice to ALL.
void LearningMaterialScreen::selectCategory(const QString &category)
{
    m_category = category;
    render();
}

void LearningMaterialScreen::setSearch(const QString &text)
{
    m_search = text;
    render();
}

// Applies category and search together and keeps the order of m_items. The fields are joined by
// spaces and searched as one text, so a query can span two of them: title "Fire safety" with
// description "Basics" is found by "safety basics".
QList<QJsonObject> LearningMaterialScreen::visible() const
{
    const QString query = m_search.trimmed().toLower();
    QList<QJsonObject> out;
    for (const QJsonObject &i : m_items) {
        if (m_category != u"ALL" && tu::text(i, "category").trimmed() != m_category)
            continue;
        if (!query.isEmpty()) {
            QStringList hay{tu::text(i, "title"), tu::text(i, "description"), tu::text(i, "category"),
                            tu::text(i, "program_title")};
            for (const QJsonObject &f : tu::trainingFiles(i))
                hay << tu::text(f, "file_name");
            if (!hay.join(QLatin1Char(' ')).toLower().contains(query))
                continue;
        }
        out << i;
    }
    return out;
}

bool LearningMaterialScreen::isNew(const QJsonObject &item, const QDateTime &nowUtc)
{
    // A missing or unreadable upload time counts as not new. The limit is 1,209,600,000 ms and the
    // comparison is strict, so an item exactly 14 days old has lost the mark.
    const std::optional<QDateTime> at = tu::instant(item.value(QStringLiteral("uploaded_at")));
    if (!at)
        return false;
    return at->msecsTo(nowUtc) < qint64(14) * 24 * 3600 * 1000;
}

// Joins just the parts that exist, so no stray separator appears: "Safety · From “Fire drill”"
// with both, "Safety" alone without a programme, and an empty string with neither.
QString LearningMaterialScreen::caption(const QJsonObject &item)
{
    QStringList parts;
    const QString c = tu::text(item, "category").trimmed();
    if (!c.isEmpty())
        parts << c;
    const QString p = tu::text(item, "program_title").trimmed();
    if (!p.isEmpty())
        parts << QStringLiteral("From “%1”").arg(p);
    return parts.join(QStringLiteral(" · "));
}

void LearningMaterialScreen::render()
{
    QPointer<LearningMaterialScreen> self(this);
    const int inner = innerWidth();
    // Past 1472 px the 1440 px content is centred by equal margins; a 1600 px screen gets 80 on
    // both sides.
    const int margin = width() > 1472 ? (width() - 1440) / 2 : 16;
    const int columns = inner >= 1320 ? 3 : inner >= 880 ? 2 : 1;
    m_layoutKey = QStringLiteral("%1-%2").arg(columns).arg(inner >= 820);
    QWidget *body = nullptr;
    const bool answered = m_frame->shown();
    if (!answered) {
        // The frame shows the loading skeleton or the failure with Retry.
    } else if (!m_items.isEmpty()) {
        // The chip counts come from the full item list, not from the search result, so they stay
        // put while someone types.
        QList<AssetFilter> chips{{QStringLiteral("ALL"), QStringLiteral("All"), int(m_items.size()), {}, {}}};
        for (const QString &c : m_categories) {
            const int n = int(std::count_if(m_items.begin(), m_items.end(), [&c](const QJsonObject &i) {
                return tu::text(i, "category").trimmed() == c;
            }));
            chips << AssetFilter{c, c, n, Wf::tint(c), {}};
        }
        // render() builds a replacement for the very bar whose callback is running, so the change
        // waits for the next turn of the event loop. The pointer is tested again there, as the
        // screen may close in between.
        auto *bar = new AssetFilterBar(chips, m_category, [self](const QString &v) {
            if (self)
                QTimer::singleShot(0, self, [self, v] {
                    if (self)
                        self->selectCategory(v);
                });
        });
        bar->setObjectName(QStringLiteral("learningCategories"));
        // On the first build there is no earlier category to animate from. The old value has to be
        // read before the next statement overwrites it.
        if (m_shownCategory)
            bar->animateFrom(*m_shownCategory);
        m_shownCategory = m_category;
        auto *search = new AssetSearchField(QStringLiteral("Search the library"), [self](const QString &t) {
            if (!self)
                return;
            // The text is stored at once, but the rebuild waits until the field's own callback is
            // over. The rebuilt page has a different field, found again by object name; without
            // the focus call typing would stop after one change.
            self->m_search = t;
            QTimer::singleShot(0, self, [self] {
                if (!self)
                    return;
                self->render();
                if (auto *f = self->findChild<AssetSearchField *>(QStringLiteral("learningSearch")))
                    f->lineEdit()->setFocus();
            });
        });
        search->setObjectName(QStringLiteral("learningSearch"));
        search->setTextQuietly(m_search);
        auto *tools = new QWidget;
        // The casts give both branches the common type QBoxLayout, so the calls below, stretch
        // included, serve the row and the column alike.
        QBoxLayout *tl = inner >= 820 ? static_cast<QBoxLayout *>(new QHBoxLayout(tools))
                                      : static_cast<QBoxLayout *>(new QVBoxLayout(tools));
        tl->setContentsMargins(0, 0, 0, 0);
        tl->setSpacing(inner >= 820 ? 18 : 10);
        if (inner >= 820)
            search->setFixedWidth(340);
        tl->addWidget(search);
        tl->addWidget(bar, 1);
        auto *col = new QWidget;
        auto *cl = new QVBoxLayout(col);
        cl->setContentsMargins(0, 0, 0, 0);
        cl->setSpacing(0);
        cl->addWidget(new WfToolbar(tools, margin, 12));
        const QList<QJsonObject> shown = visible();
        if (shown.isEmpty()) {
            const QString q = m_search.trimmed();
            // The two-argument arg() fills both places in one pass, so a query that itself
            // contains "%2" is shown as typed. A search for "fire" inside a category reads:
            // Nothing mentions “fire” in this category.
            const QString text = q.isEmpty()
                                     ? QStringLiteral("Nothing in this category.")
                                     : QStringLiteral("Nothing mentions “%1”%2.")
                                           .arg(q, m_category != u"ALL" ? QStringLiteral(" in this category") : QString());
            auto *empty = new WfEmpty(QStringLiteral("search_off"), QStringLiteral("Nothing matches"), text);
            empty->setObjectName(QStringLiteral("learningNothingMatches"));
            cl->addWidget(empty);
            cl->addStretch(1);
        } else {
            const bool canEdit = m_canEdit;
            const QDateTime now = date_utils::nowUtc();
            // The builder keeps its own copy of the filtered list, so an index still means the
            // same item if load() replaces m_items meanwhile. One shared "now" judges the cards
            // alike. Editors get 96 px below the grid instead of 32, leaving room for the floating
            // button.
            auto *grid = new WfCardGrid(int(shown.size()), [self, shown, canEdit, now](int i) -> QWidget * {
                if (!self)
                    return nullptr;
                const QJsonObject item = shown.at(i);
                // Stays an empty function for people who cannot edit, which is how the card is
                // told that there is no delete action.
                std::function<void()> del;
                if (canEdit)
                    del = [self, item] {
                        if (self)
                            detach(self->remove(item));
                    };
                QWidget *pill = nullptr;
                if (isNew(item, now)) {
                    pill = new WfPill(QStringLiteral("New"), QColor::fromRgba(0xFF0E9F6E), QStringLiteral("auto_awesome"), true);
                    pill->setObjectName(QStringLiteral("learningNewPill"));
                }
                return new TrainingFileCard(item, caption(item), del, pill);
            }, columns, QMargins(margin, 16, margin, canEdit ? 96 : 32));
            pull_to_refresh::attach(grid->scrollArea(), [self] {
                if (self)
                    detach(self->load());
            });
            cl->addWidget(grid, 1);
        }
        body = col;
    } else {
        QWidget *action = nullptr;
        QString text = QStringLiteral("When HR adds learning material — guides, decks, videos — it will be here to open.");
        if (m_canEdit) {
            text = QStringLiteral("Add guides, decks, spreadsheets, images or links to videos and courses — everyone "
                                  "in HRMS can open them.");
            auto *b = new QPushButton(QStringLiteral("Add the first item"));
            b->setObjectName(QStringLiteral("learningAddFirst"));
            b->setIcon(icons::icon(QStringLiteral("add"), Qt::white, 18));
            workforce_ui::wfPrimaryButton(b, QColor::fromRgba(kViolet));
            connect(b, &QPushButton::clicked, this, [self] {
                if (self)
                    detach(self->add());
            });
            action = b;
        }
        auto *holder = new QWidget;
        auto *hl = new QVBoxLayout(holder);
        hl->setContentsMargins(16, 24, 16, 32);
        auto *empty = new WfEmpty(QStringLiteral("local_library"), QStringLiteral("The library is empty"), text, action,
                                  QColor::fromRgba(kViolet));
        empty->setObjectName(QStringLiteral("learningEmpty"));
        hl->addWidget(empty);
        hl->addStretch(1);
        // Wrapped so that pulling down reloads an empty library too, where there is no grid to
        // attach to.
        body = training_frame::pullable(holder, [self] {
            if (self)
                detach(self->load());
        });
    }
    WorkforceScaffold::Options o;
    o.title = QStringLiteral("Learning Material");
    o.subtitle = QStringLiteral("Guides, decks, sheets and videos — open to everyone");
    o.actions << reloadButton(QStringLiteral("learningReload"), [this] { detach(load()); });
    if (answered && !m_items.isEmpty()) {
        const int n = int(m_items.size());
        o.stats << WfStat{QString::number(n), n == 1 ? QStringLiteral("item") : QStringLiteral("items"), {}};
        // An item can count in both totals: a single entry with two files and a link gives 1 item,
        // 2 files and 1 link. Zero totals are left out of the header.
        int files = 0, links = 0;
        for (const QJsonObject &i : m_items) {
            files += int(tu::trainingFiles(i).size());
            links += tu::text(i, "link").isEmpty() ? 0 : 1;
        }
        if (files > 0)
            o.stats << WfStat{QString::number(files), files == 1 ? QStringLiteral("file") : QStringLiteral("files"), {}};
        if (links > 0)
            o.stats << WfStat{QString::number(links), links == 1 ? QStringLiteral("link") : QStringLiteral("links"), {}};
        if (!m_categories.isEmpty()) {
            const int c = int(m_categories.size());
            o.stats << WfStat{QString::number(c), c == 1 ? QStringLiteral("category") : QStringLiteral("categories"), {}};
        }
        // Reached just when there are items; the empty page carries its own add button, so the two
        // do not appear together.
        if (m_canEdit) {
            auto *fab = new QPushButton(QStringLiteral("Add material"));
            fab->setObjectName(QStringLiteral("learningAddFab"));
            fab->setIcon(icons::icon(QStringLiteral("add"), Qt::white, 18));
            workforce_ui::wfPrimaryButton(fab, QColor::fromRgba(kViolet));
            connect(fab, &QPushButton::clicked, this, [self] {
                if (self)
                    detach(self->add());
            });
            o.floatingAction = fab;
        }
    }
    o.body = m_frame->place(body);
    m_frame->show(m_root, o);
}

QCoro::Task<> LearningMaterialScreen::add()
{
    QPointer<LearningMaterialScreen> self(this);
    if (!m_live->isLive())
        co_return;
    Navigator *nav = Navigator::of(this);
    if (!nav)
        co_return;
    QVariantMap args{{QLatin1String(training_routes::argKind), QStringLiteral("material")},
                     {QLatin1String(training_routes::argLoadPrograms), true},
                     {QLatin1String(training_routes::argCategories), m_categories}};
    auto page = crmNavPageRoute(nav, training_routes::upload(), args);
    const QVariant result = co_await std::move(page);
    // Closing the upload page without publishing yields something other than true, and then
    // neither a message nor a reload follows.
    if (!self || result.toBool() != true)
        co_return;
    msg(QStringLiteral("Material published."));
    co_await load();
}

// The item is taken by value so that the coroutine owns it across the dialog and the send, even if
// the card or the list it came from is replaced meanwhile.
QCoro::Task<> LearningMaterialScreen::remove(QJsonObject item)
{
    if (m_deleteSend->isBusy())
        co_return;
    QPointer<LearningMaterialScreen> self(this);
    const QString title = tu::text(item, "title").isEmpty() ? QStringLiteral("This entry") : tu::text(item, "title");
    auto ask = workforce_ui::wfConfirmDelete(
        this, QStringLiteral("Remove this material?"),
        QStringLiteral("“%1” is taken out of Learning Material for everyone, along with its files. This can't be undone.")
            .arg(title));
    const bool yes = co_await std::move(ask);
    if (!self || !yes)
        co_return;
    // The step captures the id alone, so it does not depend on the screen still existing when it
    // runs. The fingerprint is built from the same id, which ties the send to this item.
    const qint64 id = item.value(QStringLiteral("id")).toInteger();
    send::SendStep step = [id](QString) { return send::outcomeOf(HrmsService::deleteLearningMaterial(id)); };
    auto sending = m_deleteSend->run(send::fingerprint(QByteArray::number(id)), step);
    const send::Outcome sent = co_await std::move(sending);
    // After a time-out the list read again shows whether it went.
    if (!self || !(sent.ok() || sent.timedOut))
        co_return;
    // A time-out leaves the result unknown, so it gets the reload but not the success message.
    if (sent.ok())
        msg(QStringLiteral("Material removed."));
    co_await load();
}
