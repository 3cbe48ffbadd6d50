/*
 * Shows the campaigns in a sheet and returns the one chosen, or one created on the spot. pick
 * opens the sheet and waits for its result; a row click or a successful create both end in choose,
 * which hands the campaign to the SheetHost. Creating runs through a SendGuard with two steps, the
 * create itself and a check that looks for the campaign when no answer came. Both steps write to
 * one shared optional, from which createAndSelect reads the result.
 */
#include "features/lead_list/widgets/campaign_picker_sheet.h"

#include "core/async.h"
#include "core/send/send_guard.h"
#include "core/theme/icons.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/sheet_host.h"
#include "features/lead_list/widgets/campaign_picker_look.h"
#include "features/lead_list/widgets/lead_filter_look.h"
#include "features/lead_list/widgets/lead_list_snack.h"
#include "features/leads/services/campaign_service.h"
#include "features/leads/services/lead_send.h"
#include "features/leads/widgets/ledger_look.h"

#include <QAbstractListModel>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <exception>

namespace {

// Creates the campaign with the guard's key; created holds it.
QCoro::Task<send::Outcome> createCampaign(QString name, QString key,
                                          std::shared_ptr<std::optional<Campaign>> created)
{
    // An exception is caught and turned into an Outcome, so the guard receives a refusal or
    // failure as a value and not as a throw.
    std::exception_ptr failure;
    try {
        QCoro::Task<Campaign> creating = CampaignService::createCampaign(name, {}, {}, key);
        *created = co_await creating;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        co_return lead_send::outcomeOf(failure);
    co_return send::Outcome::done({}, 201);
}

// After a create without an answer: the newest listed campaign of that name.
QCoro::Task<send::CheckResult> findCampaign(QString name,
                                            std::shared_ptr<std::optional<Campaign>> found)
{
    // Newest means the highest id: of two campaigns with the same name and ids 12 and 15, the one
    // with 15 is kept. The listed name is trimmed to match the already trimmed input, and the
    // comparison is case-sensitive. An exception from the listing is not caught here and passes to
    // the awaiting caller.
    QCoro::Task<json::ListResult<Campaign>> listing = CampaignService::fetchCampaigns();
    const json::ListResult<Campaign> campaigns = co_await listing;
    for (const Campaign &c : campaigns.items)
        if (c.name.trimmed() == name && (!*found || c.id > (*found)->id))
            *found = c;
    if (!*found)
        co_return send::CheckResult::notFound();
    co_return send::CheckResult::found();
}

// Holds its own list in the order it was given. The sheet relies on this: it uses the row number
// of a clicked index to look up its own list.
class CampaignListModel : public QAbstractListModel
{
public:
    enum Roles { CountRole = Qt::UserRole + 1 };

    CampaignListModel(const QList<Campaign> &campaigns, QObject *parent)
        : QAbstractListModel(parent), m_campaigns(campaigns)
    {}

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // A flat list has children only under the invalid root index, so a valid parent reports
        // none.
        return parent.isValid() ? 0 : int(m_campaigns.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // An index that is invalid, out of range or from another model gets an empty value before
        // the row is used.
        if (!checkIndex(index, CheckIndexOption::IndexIsValid))
            return {};
        const Campaign &c = m_campaigns.at(index.row());
        switch (role) {
        case Qt::DisplayRole:
        // Screen readers get the plain name; the count is available only through its own role.
        case Qt::AccessibleTextRole:
            return c.name;
        case CountRole:
            return c.leadCount;
        default:
            return {};
        }
    }

private:
    QList<Campaign> m_campaigns;
};

// A campaign icon, the name, and the lead count in grey on the right.
class CampaignRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // The same height for every row is what allows setUniformItemSizes on the list and its
        // height computed from the number of rows.
        return {option.rect.width(), campaign_picker::rowHeight};
    }
    void paint(QPainter *p, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // The painter is shared by all rows of the view, so the font and pen set here are undone
        // by the restore at the end.
        p->save();
        const QRect r =
            option.rect.adjusted(campaign_picker::rowPaddingH, 0, -campaign_picker::rowPaddingH, 0);
        // The hover fill covers the full row, while icon and texts keep to the padded rectangle.
        if (option.state & QStyle::State_MouseOver)
            p->fillRect(option.rect, campaign_picker::color(campaign_picker::hover));
        const int s = campaign_picker::iconSize;
        icons::icon(QStringLiteral("campaign"), campaign_picker::color(campaign_picker::icon), s)
            .paint(p, QRect(r.left(), r.center().y() - s / 2, s, s));

        // The count is measured before the name is placed, because its width decides how much room
        // the name has.
        const QString count =
            QString::number(index.data(CampaignListModel::CountRole).toLongLong());
        p->setFont(ledger::uiFont(campaign_picker::countSize));
        const int countWidth = p->fontMetrics().horizontalAdvance(count);
        p->setPen(campaign_picker::color(campaign_picker::muted));
        p->drawText(r, Qt::AlignRight | Qt::AlignVCenter, count);

        // In a 400-wide row the padded rectangle is 384 wide. With a count 20 wide, the name gets
        // 384 - 20 - 12 - 20 - 12 = 320, which leaves a gap of 12 before the count; a longer name
        // is elided.
        const QRect nameBox(r.left() + s + campaign_picker::iconGap, r.top(),
                            r.width() - s - campaign_picker::iconGap - countWidth -
                                campaign_picker::iconGap,
                            r.height());
        p->setFont(ledger::uiFont(campaign_picker::nameSize));
        p->setPen(campaign_picker::color(campaign_picker::ink));
        const QString name =
            p->fontMetrics().elidedText(index.data().toString(), Qt::ElideRight, nameBox.width());
        p->drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter, name);
        p->restore();
    }
};

} // namespace

// Builds the list or an empty-state text first, then, if creating is allowed, the button and form
// below it. The campaigns are moved into the sheet and stay unchanged while it is open.
CampaignPickerSheet::CampaignPickerSheet(QList<Campaign> campaigns, bool mayCreate, QWidget *parent)
    : QWidget(parent), m_campaigns(std::move(campaigns))
{
    setObjectName(QStringLiteral("campaignPickerSheet"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(campaign_picker::padding, campaign_picker::padding,
                               campaign_picker::padding, campaign_picker::padding);
    layout->setSpacing(campaign_picker::spacing);

    auto *title = new QLabel(QStringLiteral("Add to campaign"), this);
    title->setObjectName(QStringLiteral("campaignPickerTitle"));
    title->setFont(ledger::uiFont(campaign_picker::titleSize, QFont::Bold));
    layout->addWidget(title);

    if (m_campaigns.isEmpty()) {
        auto *none = new QLabel(QStringLiteral("No campaigns yet"), this);
        none->setObjectName(QStringLiteral("noCampaigns"));
        none->setStyleSheet(QStringLiteral("color: %1;")
                                .arg(campaign_picker::color(campaign_picker::muted).name()));
        layout->addWidget(none);
    } else {
        m_list = new QListView(this);
        m_list->setObjectName(QStringLiteral("campaignList"));
        // A view does not take ownership of its model or delegate, so both get the list as parent
        // and are deleted with it.
        m_list->setModel(new CampaignListModel(m_campaigns, m_list));
        m_list->setItemDelegate(new CampaignRowDelegate(m_list));
        m_list->setUniformItemSizes(true);
        // Without mouse tracking the view would not follow the pointer while no button is pressed,
        // and the hover fill would not follow it.
        m_list->setMouseTracking(true);
        m_list->setFrameShape(QFrame::NoFrame);
        m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The list is as tall as its rows up to the limit: 3 campaigns give 3 * 44 + 2 = 134,
        // while 7 would need 310 and are held at 280 with scrolling.
        m_list->setFixedHeight(std::min(campaign_picker::listMaxHeight,
                                        int(m_campaigns.size()) * campaign_picker::rowHeight + 2));
        connect(m_list, &QListView::clicked, this,
                [this](const QModelIndex &index) { choose(m_campaigns.at(index.row())); });
        // This signal lets a row be chosen from the keyboard as well.
        connect(m_list, &QListView::activated, this,
                [this](const QModelIndex &index) { choose(m_campaigns.at(index.row())); });
        layout->addWidget(m_list);
    }

    // Stopping here leaves out the whole create part, so the create pages, name field and guards
    // are not built; choosing a campaign needs none of them.
    if (!mayCreate)
        return;

    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(
        QStringLiteral("color: %1;").arg(campaign_picker::color(campaign_picker::divider).name()));
    layout->addWidget(divider);

    // Page 0 is the button and page 1 the form. setCreating selects them by these numbers, so the
    // order of the two addWidget calls matters.
    m_createPages = new QStackedWidget(this);
    auto *newButton = new QPushButton(
        icons::icon(QStringLiteral("add"), campaign_picker::color(campaign_picker::icon)),
        QStringLiteral("New campaign"), m_createPages);
    newButton->setObjectName(QStringLiteral("newCampaign"));
    newButton->setStyleSheet(leadfilter::outlinedButtonSheet());
    newButton->setCursor(Qt::PointingHandCursor);
    connect(newButton, &QPushButton::clicked, this, [this] { setCreating(true); });
    m_createPages->addWidget(newButton);

    auto *form = new QWidget(m_createPages);
    auto *formLayout = new QVBoxLayout(form);
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->setSpacing(campaign_picker::spacing);
    m_name = new QLineEdit(form);
    m_name->setObjectName(QStringLiteral("newCampaignName"));
    m_name->setPlaceholderText(QStringLiteral("New campaign name"));
    m_name->setAccessibleName(QStringLiteral("New campaign name"));
    m_name->setMinimumHeight(campaign_picker::fieldHeight);
    // Enter in the field and the create button start the same coroutine; detach lets it run on
    // without being awaited by the signal handler.
    connect(m_name, &QLineEdit::returnPressed, this, [this] { detach(createAndSelect()); });
    formLayout->addWidget(m_name);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), form);
    cancel->setObjectName(QStringLiteral("cancelNewCampaign"));
    cancel->setStyleSheet(leadfilter::textButtonSheet());
    connect(cancel, &QPushButton::clicked, this, [this] { setCreating(false); });
    // The doubled ampersand shows as a single one; alone it would mark a shortcut letter.
    m_create = new QPushButton(QStringLiteral("Create && Add"), form);
    m_create->setObjectName(QStringLiteral("createCampaign"));
    m_create->setStyleSheet(leadfilter::filledButtonSheet());
    connect(m_create, &QPushButton::clicked, this, [this] { detach(createAndSelect()); });
    buttons->addWidget(cancel);
    buttons->addWidget(m_create);
    formLayout->addLayout(buttons);
    m_send = new send::SendGuard(this, {QStringLiteral("the campaign"), QStringLiteral("created")});
    m_send->setShowsErrors(false); // shown in the sheet's own look
    m_send->setNotifier([this](const QString &text, send::SendGuard::Tone) {
        lead_list_snack::showFailure(this, text);
    });
    m_send->addControls({m_name, m_create, cancel});
    m_createPages->addWidget(form);
    layout->addWidget(m_createPages);
    // A typed name is not dropped by the scrim or Escape without asking.
    m_leave = new LeaveGuard(this);
    // Runs last, since it sizes the stack by its current page and so needs both pages in place.
    setCreating(false);
}

void CampaignPickerSheet::setCreating(bool creating)
{
    m_creating = creating;
    if (!creating && m_leave)
        m_leave->markClean(); // the form's own Cancel puts the name away
    m_createPages->setCurrentIndex(creating ? 1 : 0);
    // A stacked widget asks for room for its largest page. Fixing the height to the current one
    // keeps the single button from taking up the form's space, and it must follow the page switch.
    m_createPages->setFixedHeight(m_createPages->currentWidget()->sizeHint().height());
    if (creating)
        m_name->setFocus();
}

// Closes by giving the host a result; outside a SheetHost it does nothing.
void CampaignPickerSheet::choose(const Campaign &campaign)
{
    if (SheetHost *host = SheetHost::of(this))
        host->done(QVariant::fromValue(campaign));
}

// Sends the typed name through the guard and chooses the resulting campaign. A blank name ends it
// without a message.
QCoro::Task<> CampaignPickerSheet::createAndSelect()
{
    const QString name = m_name->text().trimmed();
    if (name.isEmpty() || !m_send)
        co_return;
    // The sheet can be closed and deleted while the request runs, so the coroutine watches it
    // through a QPointer instead of trusting this.
    QPointer<CampaignPickerSheet> self(this);
    // Shared ownership keeps the result slot valid for both steps, even when one of them outlives
    // the sheet.
    auto created = std::make_shared<std::optional<Campaign>>();
    // The lambda is no coroutine itself: it passes its captures by value into one, so the running
    // task does not depend on the lambda staying alive.
    send::SendStep step = [name, created](QString key) {
        return createCampaign(name, key, created);
    };
    send::CheckStep check = [name, created]() { return findCampaign(name, created); };
    QJsonObject body;
    body.insert(QStringLiteral("name"), name);
    QCoro::Task<send::Outcome> sending =
        m_send->run(send::fingerprint(body), std::move(step), std::move(check));
    const send::Outcome sent = co_await sending;
    // Must come before any member is used after the wait; if the sheet is gone, the campaign may
    // exist but nobody is left to choose it.
    if (!self)
        co_return;
    if (sent.ok() && *created) {
        // The name is now saved, so it is marked clean before the sheet is asked to finish.
        m_leave->markClean();
        choose(**created);
        co_return;
    }
    // A time-out and what its check found are told by the guard.
    if (SheetHost::of(this) &&
        (sent.kind == send::Outcome::Kind::Refused || sent.kind == send::Outcome::Kind::Failed))
        lead_list_snack::showFailure(this, QStringLiteral("Failed to create campaign: ") +
                                               QStringLiteral("Exception: ") + sent.message);
}

// Suspends until the sheet ends, then unpacks its result. The campaigns are taken by value because
// they are moved into the sheet.
QCoro::Task<std::optional<Campaign>>
CampaignPickerSheet::pick(QWidget *context, QList<Campaign> campaigns, bool mayCreate)
{
    SheetHost *host =
        SheetHost::open(context, new CampaignPickerSheet(std::move(campaigns), mayCreate));
    const QVariant result = co_await host->result();
    // A sheet dismissed without a choice leaves no Campaign in the variant, which becomes an empty
    // optional and not a default campaign.
    if (!result.canConvert<Campaign>())
        co_return std::nullopt;
    co_return result.value<Campaign>();
}
