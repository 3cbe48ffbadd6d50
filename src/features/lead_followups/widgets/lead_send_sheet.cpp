/*
 * Builds the common frame of the send sheets and keeps the chip row in step with the load state,
 * the selection and the last failure. The header's fetchTemplates() calls rebuildChips() before
 * and after the fetch, so the row first shows ⏳ and then the templates or the reason. Retry and
 * the return from the templates screen both go through the derived sheet's load().
 */
#include "features/lead_followups/widgets/lead_send_sheet.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/loaded_state.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

LeadSendSheet::LeadSendSheet(const Look &look, const QString &name, QWidget *parent)
    : QDialog(parent), m_look(look)
{
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(18, 12, 18, 16);
    auto *header = new QHBoxLayout;
    if (!look.badge.isEmpty()) {
        auto *badge = new QLabel(look.badge, this);
        badge->setFixedSize(36, 36);
        badge->setAlignment(Qt::AlignCenter);
        badge->setStyleSheet(look.badgeStyle);
        header->addWidget(badge);
    }
    auto *titles = new QVBoxLayout;
    auto *title = new QLabel(look.title, this);
    title->setStyleSheet(QStringLiteral("font-weight:700;font-size:15px;"));
    auto *who = new QLabel(name, this);
    who->setStyleSheet(QStringLiteral("color:#64748B;font-size:12px;"));
    titles->addWidget(title);
    titles->addWidget(who);
    header->addLayout(titles, 1);
    addCloseButton(this, header);
    m_root->addLayout(header);
}

QToolButton *addCloseButton(QDialog *sheet, QHBoxLayout *header)
{
    auto *close = new QToolButton(sheet);
    close->setText(QStringLiteral("✕"));
    close->setToolTip(QStringLiteral("Close"));
    close->setAutoRaise(true);
    QObject::connect(close, &QToolButton::clicked, sheet, &QDialog::reject);
    header->addWidget(close);
    return close;
}

// Has to run before rebuildChips(), which fills m_chipFlow and parents the chips to m_chips; both
// are null until here.
void LeadSendSheet::addTemplateRow(QLabel *caption)
{
    m_root->addWidget(caption);
    m_chips = new QWidget(this);
    m_chipFlow = new FlowLayout(m_chips, m_look.chipSpacing, m_look.chipSpacing);
    m_chipFlow->setContentsMargins(0, 0, 0, 0);
    m_root->addWidget(m_chips);
}

void LeadSendSheet::setFailure(std::exception_ptr error)
{
    // A null error empties the text, and an empty m_failure is how the rest of the class knows
    // that the last load answered.
    m_failure = error ? app_messages::userErrorText(error) : QString();
}

void LeadSendSheet::showFailure()
{
    QString text;
    // During a reload the text stays empty, so an old reason is not given beside the ⏳.
    if (!m_failure.isEmpty() && !m_loading) {
        // Templates of an earlier load stay on offer, marked not current.
        text = chips().isEmpty() ? m_failure
                                 : LoadedStateView::staleText() + QStringLiteral(". ") + m_failure;
    }
    // Made on the first failure, just under the chips.
    ErrorRetryBlock::showLine(m_failed, this, text, [this](ErrorRetryBlock *line) {
        line->setObjectName(QStringLiteral("templatesFailure"));
        connect(line, &ErrorRetryBlock::retryRequested, this, [this] { detach(load()); });
        // The position is looked up when the line is made: with the chips at index 2 it goes in at
        // 3, and whatever a derived sheet added below moves down.
        m_root->insertWidget(m_root->indexOf(m_chips) + 1, line);
    });
}

QPushButton *LeadSendSheet::manageButton(QWidget *parent)
{
    auto *manage = new QPushButton(QStringLiteral("⚙ Manage templates"), parent);
    manage->setFlat(true);
    manage->setStyleSheet(
        QStringLiteral("QPushButton{color:#004B93;border:none;text-align:left;}"));
    connect(manage, &QPushButton::clicked, this, [this] { detach(manageTemplates()); });
    return manage;
}

void LeadSendSheet::rebuildChips()
{
    // Deferred deletion matters when a chip's own click leads to a rebuild: the button must
    // outlive its clicked signal.
    clearLayout(m_chipFlow, LayoutClear::HideAndDeleteLater);
    showFailure();
    if (m_loading) {
        m_chipFlow->addWidget(new QLabel(QStringLiteral("⏳"), m_chips));
        return;
    }
    auto chip = [this](const QString &label, bool selected, int index) {
        auto *b = new QPushButton(label, m_chips);
        if (!m_look.chipName.isEmpty())
            b->setObjectName(m_look.chipName);
        b->setStyleSheet(selected ? m_look.selectedChipStyle : m_look.chipStyle);
        connect(b, &QPushButton::clicked, this, [this, index] { pickChip(index); });
        m_chipFlow->addWidget(b);
        b->show();
    };
    chip(QStringLiteral("No template"), !m_selected, -1);
    const QList<Chip> all = chips();
    // If the selected id is no longer in the list, no chip is highlighted: with 7 selected and
    // templates 3 and 5, "No template" stays plain too, because m_selected still holds a value.
    for (int i = 0; i < all.size(); ++i)
        chip(all.at(i).name, m_selected == all.at(i).id, i);
}

QCoro::Task<> LeadSendSheet::manageTemplates()
{
    QPointer<LeadSendSheet> self(this);
    const QString route = m_look.templatesRoute;
    Navigator *nav = Navigator::of(parentWidget() ? parentWidget() : this);
    if (!nav || !nav->hasRoute(route))
        co_return;
    auto pushing = nav->push(route);
    co_await std::move(pushing);
    // The sheet may have been destroyed while the other screen was open, so members are touched
    // only after this check.
    if (self)
        co_await load();
}
