/*
 * Shows a column of radio tiles and reports which one the user asks for, without changing the
 * choice itself. A tile's click goes to tapped(), which either shows the reason the kind is
 * disabled or emits changed(). The owner answers with setSelected(), and that calls rebuild() to
 * replace every tile. Title and helper text are made once in the constructor, while the tiles live
 * in a content widget that is swapped whole, so a tile's look is fixed for its lifetime.
 */
#include "features/leads/widgets/onboarding_type_select.h"

#include "core/theme/icons.h"
#include "core/widgets/snack_bar.h"
#include "features/leads/models/onboarding_type_options.h"
#include "features/leads/widgets/chooser_look.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>

namespace {

void setColor(QLabel *label, const QColor &color)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
}

QLabel *plainLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    setColor(label, color);
    return label;
}

// One customer kind: radio mark, label and description (or the reason it is disabled).
class Tile : public QAbstractButton
{
public:
    // The disabled state is only a look and a property here. The button itself stays enabled,
    // since a disabled QAbstractButton would not emit clicked() and the reason could not be shown
    // on a tap.
    Tile(const QString &code, bool selected, bool disabled, const QString &reason, QWidget *parent)
        : QAbstractButton(parent), m_selected(selected)
    {
        using namespace chooser;
        setObjectName(QStringLiteral("onboardingTile_") + code);
        setCursor(Qt::PointingHandCursor);
        setProperty("selected", selected);
        setProperty("disabledKind", disabled);

        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(tilePaddingH, tilePaddingV, tilePaddingH, tilePaddingV);
        row->setSpacing(tileRadioGap);
        // Disabled wins over selected for the colour, yet the mark below follows only the
        // selection: a kind that is both gets a checked mark in grey.
        const QColor radioColor = disabled ? color(grey) : selected ? color(green) : color(muted);
        auto *radio = new QLabel(this);
        radio->setObjectName(QStringLiteral("tileRadio"));
        radio->setPixmap(icons::icon(selected ? QStringLiteral("radio_button_checked")
                                              : QStringLiteral("radio_button_unchecked"),
                                     radioColor, tileRadioSize)
                             .pixmap(tileRadioSize, tileRadioSize));
        row->addWidget(radio, 0, Qt::AlignTop);

        auto *texts = new QVBoxLayout;
        texts->setSpacing(tileLabelGap);
        auto *label = plainLabel(
            OnboardingTypeOptions::label(code),
            controls::textFont(tileLabelSize, selected ? theme::weightBold : theme::weightSemiBold),
            disabled ? color(grey) : color(chooser::text), this);
        label->setObjectName(QStringLiteral("tileLabel"));
        texts->addWidget(label);
        auto *description = plainLabel(disabled ? reason : OnboardingTypeOptions::description(code),
                                       controls::textFont(tileDescriptionSize),
                                       disabled ? color(grey) : color(muted), this);
        description->setObjectName(QStringLiteral("tileDescription"));
        description->setWordWrap(true);
        texts->addWidget(description);
        row->addLayout(texts, 1);
        // The labels cover most of the tile. Letting mouse events pass through them makes a press
        // anywhere on the text or mark count as a press on the button.
        for (QLabel *l : findChildren<QLabel *>())
            l->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    // QAbstractButton knows nothing of the labels inside it, so the size questions are passed to
    // the layout. Height for width matters because the description wraps: a narrower tile needs
    // more lines and so more height.
    QSize sizeHint() const override { return layout()->sizeHint(); }
    QSize minimumSizeHint() const override { return layout()->minimumSize(); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return layout()->totalHeightForWidth(w); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        using namespace chooser;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = color(theme::surface);
        QColor border = color(grey, tileBorderOpacity);
        qreal width = 1;
        if (m_selected) {
            fill = color(green, tileSelectedFill);
            border = color(green);
            width = tileSelectedBorder;
        }
        p.setPen(QPen(border, width));
        p.setBrush(fill);
        // A pen is drawn centred on the path, so the rectangle shrinks by half the pen width on
        // each side to keep the stroke inside the tile. With the 1 px border of an unselected tile
        // the inset is 0.5 px.
        p.drawRoundedRect(QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2),
                          tileRadius, tileRadius);
    }

private:
    bool m_selected;
};

} // namespace

OnboardingTypeSelect::OnboardingTypeSelect(const QString &selected,
                                           const QHash<QString, QString> &disabledReasons,
                                           bool showTitle, const QString &helperText,
                                           QWidget *parent)
    : QWidget(parent), m_selected(selected), m_disabled(disabledReasons)
{
    using namespace chooser;
    setObjectName(QStringLiteral("onboardingTypeSelect"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    if (showTitle) {
        auto *row = new QHBoxLayout;
        row->setSpacing(0);
        const QFont f = controls::textFont(fieldTitleSize, theme::weightSemiBold);
        auto *title = plainLabel(QStringLiteral("Onboarding As"), f, color(chooser::text), this);
        title->setObjectName(QStringLiteral("onboardingTitle"));
        row->addWidget(title);
        row->addWidget(plainLabel(QStringLiteral(" *"), f, color(red), this));
        row->addStretch();
        column->addLayout(row);
        column->addSpacing(titleGap);
    }
    if (!helperText.isEmpty()) {
        auto *helper = plainLabel(helperText, controls::textFont(helperSize), color(muted), this);
        helper->setObjectName(QStringLiteral("onboardingHelper"));
        helper->setWordWrap(true);
        column->addWidget(helper);
        column->addSpacing(helperGap);
    }
    // A layout of its own keeps the place of the tiles below the title and helper text, so
    // rebuild() can swap them without touching the rest.
    m_groups = new QVBoxLayout;
    m_groups->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_groups);
    rebuild();
}

// Does not emit changed(), so an owner can call it from its changed() handler without starting a
// loop. The equal-code check also saves a rebuild.
void OnboardingTypeSelect::setSelected(const QString &code)
{
    if (code == m_selected)
        return;
    m_selected = code;
    rebuild();
}

void OnboardingTypeSelect::setDisabledReasons(const QHash<QString, QString> &reasons)
{
    m_disabled = reasons;
    rebuild();
}

// The presence of the key disables a kind, not its text, so an empty reason still blocks the
// choice. A tap on the kind already selected does nothing.
void OnboardingTypeSelect::tapped(const QString &code)
{
    const auto reason = m_disabled.constFind(code);
    if (reason != m_disabled.constEnd()) {
        SnackBar::show(this, *reason);
        return;
    }
    if (code != m_selected)
        emit changed(code);
}

// Often runs inside a tile's own clicked() signal, by way of tapped(), changed() and the owner's
// setSelected(). Deleting the old content directly would destroy the tile that is still emitting,
// hence deleteLater(); hiding it first keeps old and new tiles from showing together.
void OnboardingTypeSelect::rebuild()
{
    using namespace chooser;
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("onboardingGroups"));
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    bool first = true;
    const QStringList sides = OnboardingTypeOptions::sides();
    for (const QString &group : sides) {
        const QStringList codes = OnboardingTypeOptions::codesInGroup(group);
        const QString heading = OnboardingTypeOptions::groupLabel(codes.value(0));
        if (!first)
            column->addSpacing(groupsGap);
        first = false;
        auto *title = plainLabel(
            heading,
            controls::textFont(groupHeaderSize, theme::weightBold, groupHeaderLetterSpacing),
            color(muted), m_content);
        title->setObjectName(QStringLiteral("onboardingGroup_") + group);
        column->addWidget(title);
        column->addSpacing(groupHeaderGap);
        for (int i = 0; i < codes.size(); ++i) {
            const QString &code = codes.at(i);
            const bool disabled = m_disabled.contains(code);
            auto *tile =
                new Tile(code, code == m_selected, disabled, m_disabled.value(code), m_content);
            // The code is captured by copy, because the reference points into a list that ends
            // with this pass of the outer loop.
            connect(tile, &QAbstractButton::clicked, this, [this, code] { tapped(code); });
            if (i > 0)
                column->addSpacing(tileGap);
            column->addWidget(tile);
        }
    }
    m_groups->addWidget(m_content);
}
