/*
 * Shows a modal-style choice of onboarding types and remembers the code of the card that was
 * clicked. The constructor builds the cards for each side and records them with that side's grid,
 * but leaves them unplaced; arrange puts them into cells, first for two per row and later whenever
 * a resize changes the number that fits. A card click stores its code and accepts the dialog,
 * while closing rejects it and leaves the choice empty.
 */
#include "features/approvals/widgets/onboarding_hub_picker.h"

#include "core/theme/app_theme.h"
#include "core/theme/icons.h"
#include "core/widgets/dialog_backdrop.h"
#include "features/approvals/onboarding_approval_look.h"
#include "features/leads/models/onboarding_type_options.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace look = onboarding_look;

namespace {

struct PickerOption
{
    const char *code;
    const char *icon;
    QRgb accent;
};

// Only the look of an option is kept here. Which codes are offered, their order and their texts
// come from OnboardingTypeOptions, so a type added there needs an entry here to get its own icon
// and accent.
constexpr PickerOption kPickerOptions[] = {
    {"CLIENT", "person_outline", look::brand},
    {"ASSOCIATE_CLIENT", "group", look::violet},
    {"ASSOCIATE", "badge", look::green},
    {"ASSOCIATE_AS_CLIENT", "switch_account", look::teal},
    {"INTRODUCER", "campaign", look::orange},
};

// An unknown code gets the first entry's icon and accent, while pickerCard still titles the card
// by the code itself. The reference points into the constant table and stays valid.
const PickerOption &pickerOption(const QString &code)
{
    for (const PickerOption &o : kPickerOptions) {
        if (code == QLatin1String(o.code))
            return o;
    }
    return kPickerOptions[0];
}

// One option: icon in a tinted square, title, explanation and a chevron; the accent on hover.
QPushButton *pickerCard(const QString &code, QWidget *parent)
{
    const PickerOption &o = pickerOption(code);
    const QColor accent = look::color(o.accent);
    // Two strengths of the accent: 6 percent fills the card on hover, 14 percent fills the square
    // behind the icon.
    QColor faint = accent;
    faint.setAlphaF(0.06);
    QColor tint = accent;
    tint.setAlphaF(0.14);

    auto *card = new QPushButton(parent);
    card->setObjectName(QStringLiteral("option:") + code);
    card->setCursor(Qt::PointingHandCursor);
    // A QPushButton sizes itself from its own text and icon, both empty here, and not from the
    // layout placed inside it. The minimum height is what makes room for the labels.
    card->setMinimumHeight(76);
    // The name holds a colon, which a style sheet reads as a state: select by property.
    card->setProperty("pickerCard", true);
    // HexArgb keeps the alpha in the colour's name; the plain name() used for the border and
    // accent drops it, which would turn the faint hover fill into the full accent.
    card->setStyleSheet(
        QStringLiteral("QPushButton[pickerCard=\"true\"] { background: white; border: 1px solid %1;"
                       " border-radius: 12px; text-align: left; }"
                       "QPushButton[pickerCard=\"true\"]:hover { background: %2; border: 2px solid %3; }")
            .arg(look::color(palette::mist).name(), faint.name(QColor::HexArgb), accent.name()));
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);
    auto *icon = new QLabel(card);
    icon->setFixedSize(40, 40);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(icons::icon(QString::fromLatin1(o.icon), accent, 22).pixmap(22, 22));
    icon->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px; border: none;")
                            .arg(tint.name(QColor::HexArgb)));
    // The labels cover most of the card. Letting the mouse through them hands hover and clicks to
    // the button underneath.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *title =
        theme::plainLabel(OnboardingTypeOptions::label(code), look::color(palette::slate800),
                          theme::sansFont(14, theme::weightBold), card);
    auto *about =
        theme::plainLabel(OnboardingTypeOptions::description(code), look::color(look::grey),
                          theme::sansFont(12, theme::weightRegular), card);
    about->setWordWrap(true);
    for (QLabel *label : {title, about}) {
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setStyleSheet(QStringLiteral("border: none; background: transparent;"));
        texts->addWidget(label);
    }
    row->addLayout(texts, 1);
    auto *chevron = new QLabel(card);
    chevron->setPixmap(
        icons::icon(QStringLiteral("chevron_right"), look::color(look::grey), 20).pixmap(20, 20));
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    chevron->setStyleSheet(QStringLiteral("border: none; background: transparent;"));
    row->addWidget(chevron);
    return card;
}

} // namespace

OnboardingHubPicker::OnboardingHubPicker(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("directOnboardingPicker"));
    setWindowTitle(QStringLiteral("Direct Onboarding"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(
        QStringLiteral("#directOnboardingPicker { background: white; border-radius: 16px; }"));
    setMaximumWidth(kMaxWidth);
    DialogBackdropOptions options;
    options.dismissOnBackdrop = true;
    DialogBackdrop::setOptions(this, options);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 20);
    layout->setSpacing(12);

    auto *header = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setPixmap(
        icons::icon(QStringLiteral("person_add"), look::color(look::brand), 24).pixmap(24, 24));
    header->addWidget(icon);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(0);
    titles->addWidget(theme::plainLabel(QStringLiteral("Direct Onboarding"),
                                        look::color(palette::slate800),
                                        theme::sansFont(17, theme::weightBold), this));
    titles->addWidget(theme::plainLabel(QStringLiteral("What is this record being onboarded as?"),
                                        look::color(look::grey),
                                        theme::sansFont(12, theme::weightRegular), this));
    header->addLayout(titles, 1);
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("pickerClose"));
    close->setToolTip(QStringLiteral("Close"));
    close->setIcon(icons::icon(QStringLiteral("close")));
    close->setAutoRaise(true);
    // Rejecting never touches m_choice, so a closed dialog reports an empty choice.
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    header->addWidget(close, 0, Qt::AlignTop);
    layout->addLayout(header);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget(scroll);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    for (const QString &side : OnboardingTypeOptions::sides()) {
        column->addWidget(theme::plainLabel(OnboardingTypeOptions::groupLabel(side),
                                            look::color(look::grey),
                                            theme::sansFont(12, theme::weightBold), body));
        // The cards are only collected here. They belong to body from the start, and the grid gets
        // them in arrange.
        Side entry;
        entry.grid = new QGridLayout;
        entry.grid->setSpacing(10);
        for (const QString &code : OnboardingTypeOptions::codesInGroup(side)) {
            QPushButton *card = pickerCard(code, body);
            // The code is captured by value, since the loop's reference is gone by the time of a
            // click. The choice is stored before accept(), so that code reacting to the dialog's
            // end already finds it.
            connect(card, &QPushButton::clicked, this, [this, code] {
                m_choice = code;
                accept();
            });
            entry.cards << card;
        }
        column->addLayout(entry.grid);
        m_sides << entry;
    }
    // Takes up the spare height, so the groups stay together at the top instead of spreading out.
    column->addStretch(1);
    scroll->setWidget(body);
    layout->addWidget(scroll, 1);
    resize(kMaxWidth, 560);
    // Has to follow the loop that fills m_sides, as it gives the cards their first cells. Two per
    // row suits the opening width: 680 - 40 = 640, which is above 520.
    arrange(2);
}

void OnboardingHubPicker::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The 40 is the layout's left and right margin of 20 each. A dialog 560 wide leaves 520 and
    // gets two per row; at 559 it drops to one.
    arrange(event->size().width() - 40 >= kTwoPerRowFrom ? 2 : 1);
}

// Places every side's cards anew for perRow columns, which must be 1 or 2, as only two columns
// have their stretch set.
void OnboardingHubPicker::arrange(int perRow)
{
    // m_perRow starts at 0, so the first call always goes through. After that, dragging the
    // dialog's edge moves cards only when the count changes.
    if (perRow == m_perRow)
        return;
    m_perRow = perRow;
    // removeWidget takes a card out of the grid without deleting it, so its parent and click
    // connection stay. On the first call there is nothing to take out.
    for (Side &side : m_sides) {
        for (QPushButton *card : side.cards)
            side.grid->removeWidget(card);
        // Three cards at two per row land in cells (0,0), (0,1) and (1,0); at one per row they
        // stack in column 0. The stretch of the unused second column then goes back to 0, or it
        // would go on claiming half the width.
        for (int i = 0; i < side.cards.size(); ++i)
            side.grid->addWidget(side.cards.at(i), i / perRow, i % perRow);
        // A lone last card keeps its half of the row.
        for (int col = 0; col < 2; ++col)
            side.grid->setColumnStretch(col, col < perRow ? 1 : 0);
    }
}
