/*
 * Builds and paints a bottom bar holding a word-wrapped note, an optional extra widget and a save
 * button. The setters for the label, action, saving flag and colour store their value and call
 * refresh(), which derives the button's whole appearance from those fields. A click goes through
 * pressed(), which runs the stored action but leaves the saving flag alone, so the spinner appears
 * only once setSaving(true) is called.
 */
#include "core/widgets/perf_save_bar.h"

#include "core/theme/icons.h"
#include "core/theme/palette.h"
#include "core/theme/theme_css.h"
#include "core/widgets/control_look.h"
#include "core/widgets/spinner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>

namespace perf_save_bar_look {
constexpr QRgb kBarBorder = 0xFFE3E9F2;
constexpr QRgb kNoteGrey = 0xFF64748B;
constexpr QRgb kBarPrimary = 0xFF004B93;
constexpr int kShadeHeight = 6;       // soft shade painted above the top border
constexpr int kBarContentMax = 1440; // the centred content box of the portal screens
constexpr int kBarSide = 16;
constexpr int kBarVertical = 10;
constexpr int kBarSpinner = 16;

// The left padding makes room for the spinner: 20 + 16 + 8 = 44px while saving, 20px otherwise.
// The 20 must match the left margin of the layout inside the button.
QString buttonSheet(const QColor &c, bool saving)
{
    // While saving the spinner sits at the left inside the button.
    return QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                          " border-radius: 12px; min-height: 46px; padding: 0 20px 0 %4px;"
                          " font-weight: 700; }"
                          "QPushButton:disabled { background: %2; color: %3; }")
        .arg(theme::css(c), theme::css(palette::withOpacity(c.rgba(), 0.12)),
             theme::css(palette::withOpacity(palette::black, 0.38)))
        .arg(saving ? 20 + kBarSpinner + 8 : 20);
}
} // namespace perf_save_bar_look

using namespace perf_save_bar_look;

PerfSaveBar::PerfSaveBar(const QString &note, const QString &buttonLabel, Action onSave,
                         bool saving, const QColor &buttonColor, QWidget *secondary,
                         QWidget *parent)
    : QWidget(parent), m_label(buttonLabel), m_onSave(std::move(onSave)), m_color(buttonColor),
      m_saving(saving)
{
    setObjectName(QStringLiteral("perfSaveBar"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    auto *outer = new QHBoxLayout(this);
    // The top margin is 6 + 1 + 10 = 17, so the content starts below the shade and border line
    // that paintEvent() draws.
    outer->setContentsMargins(kBarSide, kShadeHeight + 1 + kBarVertical, kBarSide, kBarVertical);
    outer->setSpacing(0);
    auto *box = new QWidget(this);
    box->setMaximumWidth(kBarContentMax);
    outer->addWidget(box, 1);

    m_row = new QHBoxLayout(box);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(10);

    m_note = new QLabel(note, box);
    m_note->setObjectName(QStringLiteral("perfSaveBarNote"));
    m_note->setWordWrap(true);
    m_note->setStyleSheet(controls::textColorSheet(QColor::fromRgba(kNoteGrey)));
    m_note->setFont(controls::textFont(12.5));
    m_note->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_row->addWidget(m_note, 1);

    m_button = new QPushButton(box);
    m_button->setObjectName(QStringLiteral("perfSaveBarButton"));
    m_button->setFont(controls::textFont(13.5, theme::weightBold));
    m_button->setCursor(Qt::PointingHandCursor);
    m_button->setIconSize(QSize(18, 18));
    auto *inside = new QHBoxLayout(m_button);
    inside->setContentsMargins(20, 0, 0, 0);
    m_spinner = new Spinner(kBarSpinner, 2, Qt::white, m_button);
    inside->addWidget(m_spinner, 0, Qt::AlignVCenter);
    inside->addStretch(1);
    m_row->addWidget(m_button, 0, Qt::AlignVCenter);
    connect(m_button, &QPushButton::clicked, this, &PerfSaveBar::pressed);

    // Both calls use the row, button and spinner, so they must come after those are created.
    setSecondary(secondary);
    refresh();
}

QColor PerfSaveBar::defaultColor()
{
    return QColor::fromRgba(kBarPrimary);
}

QString PerfSaveBar::note() const
{
    return m_note->text();
}

void PerfSaveBar::setNote(const QString &note)
{
    m_note->setText(note);
}

void PerfSaveBar::setButtonLabel(const QString &label)
{
    // A label set during saving is kept but shows only when saving ends.
    m_label = label;
    refresh();
}

void PerfSaveBar::setSaveAction(Action onSave)
{
    m_onSave = std::move(onSave);
    refresh();
}

void PerfSaveBar::setSaving(bool saving)
{
    if (m_saving == saving)
        return;
    m_saving = saving;
    refresh();
}

void PerfSaveBar::setButtonColor(const QColor &color)
{
    m_color = color;
    refresh();
}

void PerfSaveBar::setSecondary(QWidget *secondary)
{
    // Passing the current widget again must stop here, or it would be deleted below and then
    // reinserted.
    if (m_secondary == secondary)
        return;
    // Deferred deletion lets the old widget be replaced from within its own signal handler. The
    // QPointer is null if it was already destroyed elsewhere.
    if (m_secondary)
        m_secondary->deleteLater();
    m_secondary = secondary;
    if (secondary) {
        secondary->setParent(m_button->parentWidget());
        // Inserting at the button's index gives the order note, secondary, button.
        m_row->insertWidget(m_row->indexOf(m_button), secondary, 0, Qt::AlignVCenter);
        // setParent() hides a widget, so it has to be shown again.
        secondary->show();
    }
}

void PerfSaveBar::refresh()
{
    // An invalid colour, such as the constructor's default argument, selects the default one.
    const QColor c = m_color.isValid() ? m_color : defaultColor();
    m_button->setStyleSheet(buttonSheet(c, m_saving));
    if (m_saving) {
        m_button->setText(QStringLiteral("Saving…"));
        m_button->setIcon(QIcon());
        m_button->setEnabled(false);
    } else {
        m_button->setText(m_label);
        m_button->setIcon(icons::icon(QStringLiteral("check"), Qt::white, 18));
        // An empty std::function converts to false, which leaves the button disabled.
        m_button->setEnabled(bool(m_onSave));
    }
    m_spinner->setVisible(m_saving);
}

void PerfSaveBar::pressed()
{
    if (m_saving || !m_onSave)
        return;
    // The action may replace the bar's own action or delete the bar: run a copy.
    const Action action = m_onSave;
    // Nothing may touch a member after this call, since the bar may be gone.
    action();
}

void PerfSaveBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient shade(0, 0, 0, kShadeHeight);
    shade.setColorAt(0, QColor(0, 0, 0, 0));
    shade.setColorAt(1, QColor(0, 0, 0, 18));
    // The shade fills rows 0 to 5, the border row 6, and white everything from row 7 down.
    p.fillRect(QRect(0, 0, width(), kShadeHeight), shade);
    p.fillRect(QRect(0, kShadeHeight, width(), 1), QColor::fromRgba(kBarBorder));
    p.fillRect(QRect(0, kShadeHeight + 1, width(), height() - kShadeHeight - 1), Qt::white);
}
