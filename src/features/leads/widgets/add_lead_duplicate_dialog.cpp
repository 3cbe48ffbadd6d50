#include "features/leads/widgets/add_lead_duplicate_dialog.h"

#include "core/theme/app_theme.h"
#include "core/theme/icons.h"
#include "features/leads/services/leads_service.h"
#include "features/leads/widgets/add_lead_look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace add_lead_look;

namespace {

const QString kAssignToMe = QStringLiteral("Assign to me");

QString kindIcon(const QString &type)
{
    if (type == u"client")
        return QStringLiteral("verified_user");
    if (type == u"associate")
        return QStringLiteral("handshake");
    return QStringLiteral("person_search");
}

QString kindLabel(const QString &type)
{
    if (type == u"client")
        return QStringLiteral("Client");
    if (type == u"associate")
        return QStringLiteral("Associate");
    return QStringLiteral("Lead");
}

QLabel *infoRow(const QString &label, const QString &value)
{
    auto *row = new QLabel;
    row->setTextFormat(Qt::RichText);
    row->setText(QStringLiteral("<b>%1:</b> %2").arg(label.toHtmlEscaped(), value.toHtmlEscaped()));
    row->setWordWrap(true);
    row->setFont(add_lead_look::font(12.5));
    return row;
}

} // namespace

AddLeadDuplicateDialog::AddLeadDuplicateDialog(const QList<DuplicateEntry> &entries,
                                               QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("addLeadDuplicateDialog"));
    bool anyClaimable = false;
    for (const DuplicateEntry &e : entries)
        anyClaimable = anyClaimable || isClaimable(e);

    auto *layout = new QVBoxLayout(this);
    auto *titleRow = new QHBoxLayout;
    auto *icon = new QLabel;
    icon->setPixmap(icons::icon(QStringLiteral("person_search"), color(blue), 22).pixmap(22));
    titleRow->addWidget(icon);
    auto *title = theme::plainLabel(titleFor(entries), color(ink),
                                    add_lead_look::font(17, theme::weightBold));
    title->setObjectName(QStringLiteral("addLeadDuplicateTitle"));
    titleRow->addWidget(title, 1);
    layout->addLayout(titleRow);

    auto *content = new QWidget;
    content->setFixedWidth(duplicateWidth);
    auto *list = new QVBoxLayout(content);
    list->setContentsMargins(0, 0, 0, 0);
    auto *text = theme::plainLabel(
        anyClaimable
            ? QStringLiteral("This phone/email already belongs to the open lead(s) below. You "
                             "can assign one to yourself instead of adding a new one.")
            : QStringLiteral("This phone/email is already linked to the record(s) below -- a "
                             "new lead can't be added for it."),
        color(muted), add_lead_look::font(13));
    text->setWordWrap(true);
    text->setObjectName(QStringLiteral("addLeadDuplicateText"));
    list->addWidget(text);
    for (const DuplicateEntry &e : entries)
        list->addWidget(entryCard(e, false));
    list->addStretch();
    auto *scroll = new QScrollArea;
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMinimumWidth(duplicateWidth + 12);
    layout->addWidget(scroll, 1);

    m_action = new QPushButton(anyClaimable ? QStringLiteral("Close") : QStringLiteral("Got it"));
    m_action->setObjectName(QStringLiteral("addLeadDuplicateAction"));
    connect(m_action, &QPushButton::clicked, this, &QDialog::reject);
    auto *actions = new QHBoxLayout;
    actions->addStretch();
    actions->addWidget(m_action);
    layout->addLayout(actions);
}

bool AddLeadDuplicateDialog::isClaimable(const DuplicateEntry &entry)
{
    return entry.type == u"lead" && entry.claimable && entry.id.has_value();
}

QString AddLeadDuplicateDialog::titleFor(const QList<DuplicateEntry> &entries)
{
    if (entries.size() > 1)
        return QStringLiteral("Already Exists");
    const QString type = entries.isEmpty() ? QString() : entries.first().type;
    if (type == u"client")
        return QStringLiteral("Already a Client");
    if (type == u"associate")
        return QStringLiteral("Already an Associate");
    return QStringLiteral("Already a Lead");
}

QWidget *AddLeadDuplicateDialog::entryCard(const DuplicateEntry &e, bool nested)
{
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("addLeadDuplicateCard"));
    card->setStyleSheet(duplicateCardSheet(nested));
    auto *layout = new QVBoxLayout(card);
    layout->setSpacing(4);
    auto *header = new QHBoxLayout;
    auto *icon = new QLabel;
    icon->setPixmap(icons::icon(kindIcon(e.type), color(blue), 16).pixmap(16));
    header->addWidget(icon);
    header->addWidget(theme::plainLabel(kindLabel(e.type) + QStringLiteral(": ") + e.name,
                                        color(ink), add_lead_look::font(13.5, theme::weightBold)),
                      1);
    layout->addLayout(header);
    const std::pair<QString, std::optional<QString>> rows[] = {
        {QStringLiteral("Code"), e.code},
        {QStringLiteral("Status"), e.status},
        {QStringLiteral("Assigned to"), e.assignedTo},
        {QStringLiteral("Email"), e.email},
    };
    for (const auto &[label, value] : rows)
        if (value && !value->isEmpty())
            layout->addWidget(infoRow(label, *value));
    if (!e.convertedTo.isEmpty()) {
        layout->addWidget(theme::plainLabel(QStringLiteral("Onboarded as"), color(muted),
                                            add_lead_look::font(11.5, theme::weightBold)));
        for (const DuplicateEntry &inner : e.convertedTo) {
            auto *indent = new QHBoxLayout;
            indent->addSpacing(nestedIndent);
            indent->addWidget(entryCard(inner, true), 1);
            layout->addLayout(indent);
        }
    }
    if (e.hint && !e.hint->isEmpty()) {
        auto *hintRow = new QHBoxLayout;
        auto *info = new QLabel;
        info->setPixmap(icons::icon(QStringLiteral("info_outline"), color(muted), 14).pixmap(14));
        hintRow->addWidget(info, 0, Qt::AlignTop);
        QFont italic = add_lead_look::font(12);
        italic.setItalic(true);
        auto *hint = theme::plainLabel(*e.hint, color(muted), italic);
        hint->setWordWrap(true);
        hintRow->addWidget(hint, 1);
        layout->addLayout(hintRow);
    }
    if (!nested && isClaimable(e)) {
        auto *claim = new QPushButton(icons::icon(QStringLiteral("person_add"), color(surface), 16),
                                      kAssignToMe);
        claim->setObjectName(QStringLiteral("addLeadClaim_%1").arg(*e.id));
        const qint64 id = *e.id;
        connect(claim, &QPushButton::clicked, this, [this, id] { emit claimRequested(id); });
        layout->addWidget(claim);
        m_claimButtons.append({id, claim});
    }
    return card;
}

void AddLeadDuplicateDialog::setClaiming(std::optional<qint64> id)
{
    m_claiming = id;
    for (const auto &[entryId, button] : m_claimButtons) {
        button->setEnabled(!id);
        button->setText(id == entryId ? QStringLiteral("Assigning...") : kAssignToMe);
    }
    m_action->setEnabled(!id);
}
