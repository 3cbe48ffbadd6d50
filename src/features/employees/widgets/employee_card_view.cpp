#include "features/employees/widgets/employee_card_view.h"

#include "core/theme/color_math.h"
#include "core/theme/icons.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/pill.h"
#include "features/employees/widgets/card_look.h"
#include "features/employees/widgets/pill_cache.h"
#include "features/employees/models/employee_rules.h"
#include "features/hrms_client/models/person_name.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_ui.h"

#include <QHash>
#include <QJsonArray>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace employee_card_look {

constexpr int kCardPad = 14;     // the card's padding
constexpr int kCardAvatar = 42;
constexpr int kCardTopGap = 12;  // between the parts of the top line
constexpr int kCardLineGap = 8;  // top line to chips
constexpr int kCardChipGap = 6;  // between chips, across and down
constexpr int kCardChevron = 20;
constexpr int kCardMetaIcon = card_look::kChipIcon;
constexpr int kCardPillIcon = card_look::kPillIcon;
constexpr int kCardTop = 4;      // above the header
constexpr int kCardBottom = 24;  // below the last line
constexpr QRgb kCardGreen = 0xFF0E9F6E;
constexpr QRgb kCardOrange = 0xFFEA580C;
constexpr QRgb kCardSlate = 0xFF64748B;

// Sizes and looks shared by every card, measured once from the controls the cards stand for.
struct ecMetrics
{
    const card_look::Fonts &fonts = card_look::fonts();
    QFont noteFont = hr_look::font(12);
    int noteHeight = 0;
    pill::Style chip = card_look::chip(hr_look::color(hr_look::slate));

    ecMetrics()
    {
        QLabel note(QStringLiteral("Xg"));
        note.setFont(noteFont);
        noteHeight = note.sizeHint().height();
    }
};

ecMetrics &ecLook()
{
    static ecMetrics *m = new ecMetrics;
    return *m;
}

QString ecText(const QJsonObject &o, const char *key)
{
    return person_name::text(o.value(QLatin1String(key)));
}

} // namespace employee_card_look

using namespace employee_card_look;

EmployeeCardView::EmployeeCardView(QWidget *parent) : CardGridView(Options{0, true}, parent)
{
    setObjectName(QStringLiteral("employeeGrid"));
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
}

EmployeeCardView::~EmployeeCardView() = default;

void EmployeeCardView::setRows(const QList<QJsonObject> &rows, Looks looks)
{
    m_rows = rows;
    m_looks = std::move(looks);
    m_cards.assign(m_rows.size(), std::nullopt);
    resetRows(int(m_rows.size()));
}

void EmployeeCardView::setHeader(QWidget *header)
{
    delete m_header;
    m_header = header;
    if (m_header) {
        m_header->setParent(viewport());
        m_header->show();
    }
    resetLines();
}

const EmployeeCardView::Card &EmployeeCardView::card(int row) const
{
    std::optional<Card> &slot = m_cards[size_t(row)];
    if (slot)
        return *slot;
    const QJsonObject &r = m_rows.at(row);
    Card c;
    const person_name::Person person(r);
    c.name = person_name::personName(person, QStringLiteral("full_name"), QStringLiteral("username"), {});
    c.email = person_name::personEmail(person);
    c.initials = person_name::personInitials(person);
    c.tint = WfAvatar::colorFor(person);
    c.opens = m_looks.opens && m_looks.opens(r);
    if (m_looks.editor) {
        if (employee_rules::onNotice(r, m_looks.today)) {
            c.pill = QStringLiteral("ON NOTICE");
            c.pillColor = QColor::fromRgba(kCardOrange);
            c.pillIcon = true;
        } else {
            const QString status = ecText(r, "status");
            c.pill = (status.isEmpty() ? QStringLiteral("Unknown") : status).toUpper();
            c.pillColor = QColor::fromRgba(status == u"ACTIVE" ? kCardGreen : kCardSlate);
        }
    }
    if (const QString code = ecText(r, "employee_code"); !code.isEmpty()) {
        c.chips << code;
        c.chipIcons << QStringLiteral("badge");
    }
    const QString dept = ecText(r, "department_name").trimmed();
    if (!dept.isEmpty()) {
        c.chips << dept;
        c.chipIcons << QStringLiteral("apartment");
    }
    for (const QJsonValue &extra : r.value(QStringLiteral("additional_department_names")).toArray()) {
        c.chips << person_name::text(extra);
        c.chipIcons << QStringLiteral("apartment");
    }
    const QString designation = ecText(r, "designation_name").trimmed();
    if (!designation.isEmpty()) {
        c.chips << designation;
        c.chipIcons << QStringLiteral("work");
    }
    c.unposted = dept.isEmpty() && designation.isEmpty();
    slot = std::move(c);
    return *slot;
}

EmployeeCardView::Parts EmployeeCardView::layout(int row, const QRect &rect) const
{
    ecMetrics &m = ecLook();
    const Card &c = card(row);
    Parts parts;
    const QRect inner = rect.adjusted(kCardPad, kCardPad, -kCardPad, -kCardPad);
    parts.avatar = QRect(inner.left(), inner.top(), kCardAvatar, kCardAvatar);
    int right = inner.right() + 1;
    const int textTop = inner.top();
    const int identityHeight = m.fonts.nameHeight + (c.email.isEmpty() ? 0 : 1 + m.fonts.emailHeight);
    const int topHeight = std::max(kCardAvatar, identityHeight);
    if (c.opens) {
        parts.chevron = QRect(right - kCardChevron, inner.top() + (topHeight - kCardChevron) / 2, kCardChevron, kCardChevron);
        right = parts.chevron.left() - kCardTopGap;
    }
    if (!c.pill.isEmpty()) {
        const pill::Style s = card_look::statusPill(c.pillColor, c.pillIcon);
        const QSize size = pill::sizeFor(m.fonts.pill, c.pill, s);
        parts.pill = QRect(right - size.width(), inner.top(), size.width(), size.height());
        right = parts.pill.left() - kCardTopGap;
    }
    const int left = parts.avatar.right() + 1 + kCardTopGap;
    const int width = std::max(0, right - left);
    // The name block fills the line's height as a column of two labels does: the room to
    // spare is shared between them and each centres its text.
    const int spare = std::max(0, topHeight - identityHeight);
    if (c.email.isEmpty()) {
        parts.name = QRect(left, textTop, width, m.fonts.nameHeight + spare);
    } else {
        parts.name = QRect(left, textTop, width, m.fonts.nameHeight + spare / 2);
        parts.email = QRect(left, parts.name.bottom() + 2, width, m.fonts.emailHeight + spare - spare / 2);
    }
    int y = inner.top() + topHeight + kCardLineGap;
    QList<int> widths;
    for (const QString &chip : c.chips)
        widths << card_look::chipWidth(chip);
    const int chipsHeight = card_look::flowChips(widths, inner.width(), m.chip.height, kCardChipGap, &parts.chips);
    for (QRect &r : parts.chips)
        r.translate(inner.left(), y);
    if (!c.chips.isEmpty())
        y += chipsHeight + kCardLineGap;
    if (c.unposted)
        parts.note = QRect(inner.left(), y, inner.width(), m.noteHeight);
    return parts;
}

int EmployeeCardView::measureCard(int row, int w) const
{
    ecMetrics &m = ecLook();
    const Card &c = card(row);
    const Parts parts = layout(row, QRect(0, 0, w, 0));
    const int identityHeight = m.fonts.nameHeight + (c.email.isEmpty() ? 0 : 1 + m.fonts.emailHeight);
    int height = std::max({kCardAvatar, identityHeight, parts.pill.height()});
    if (!parts.chips.isEmpty())
        height += kCardLineGap + (parts.chips.last().bottom() + 1 - parts.chips.first().top());
    if (c.unposted)
        height += kCardLineGap + m.noteHeight;
    return height + 2 * kCardPad;
}

QMargins EmployeeCardView::gridMargins() const
{
    return QMargins(0, kCardTop + m_headerHeight, 0, kCardBottom);
}

void EmployeeCardView::placeHeader()
{
    m_headerHeight = m_header ? m_header->sizeHint().height() + hr_look::gridGap : 0;
    if (!m_header)
        return;
    m_header->setGeometry(0, kCardTop - verticalScrollBar()->value(), viewport()->width(),
                          m_header->sizeHint().height());
}

void EmployeeCardView::paintCard(QPainter &p, int index, const QRect &rect)
{
    ecMetrics &m = ecLook();
    const int row = rowOf(index);
    const Card &c = card(row);
    p.save();
    p.drawPixmap(rect.topLeft(), card_look::surface(rect.size(), c.opens && index == hovered(), false, 0, devicePixelRatioF()));
    paintRipple(p, index, rect);
    const Parts parts = layout(row, rect);
    card_look::paintAvatar(p, parts.avatar, c.tint, c.initials);
    card_look::paintIdentity(p, parts.name, c.name, parts.email, c.email);
    if (!parts.pill.isEmpty()) {
        const pill::Style s = card_look::statusPill(c.pillColor, c.pillIcon);
        p.setFont(m.fonts.pill);
        employee_ui::paintPillCached(p, parts.pill, c.pill, s);
        if (c.pillIcon)
            card_look::paintIcon(p, QStringLiteral("hourglass_top"), c.pillColor, kCardPillIcon,
                      QRect(parts.pill.left() + s.padding, parts.pill.top() + (parts.pill.height() - kCardPillIcon) / 2,
                            kCardPillIcon, kCardPillIcon));
    }
    if (!parts.chevron.isEmpty())
        card_look::paintIcon(p, QStringLiteral("chevron_right"), hr_look::color(hr_look::slate), kCardChevron, parts.chevron);
    p.setFont(m.fonts.chip);
    for (int k = 0; k < parts.chips.size(); ++k) {
        const QRect r = parts.chips.at(k);
        employee_ui::paintPillCached(p, r, c.chips.at(k), m.chip);
        card_look::paintIcon(p, c.chipIcons.at(k), hr_look::color(hr_look::slate), kCardMetaIcon,
                  QRect(r.left() + m.chip.padding, r.top() + (r.height() - kCardMetaIcon) / 2, kCardMetaIcon, kCardMetaIcon));
    }
    if (!parts.note.isEmpty()) {
        p.setFont(m.noteFont);
        p.setPen(hr_look::color(hr_look::slate));
        p.drawText(parts.note, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Not posted to a department yet"));
    }
    p.restore();
}

bool EmployeeCardView::opensAt(int index) const
{
    return index >= 0 && index < count() && card(rowOf(index)).opens;
}

QStringList EmployeeCardView::cardTexts(int index) const
{
    if (index < 0 || index >= count())
        return {};
    const Card &c = card(rowOf(index));
    QStringList out = card_look::identityTexts(c.name, c.email);
    if (!c.pill.isEmpty())
        out << c.pill;
    out << c.chips;
    if (c.unposted)
        out << QStringLiteral("Not posted to a department yet");
    return out;
}

QString EmployeeCardView::pillText(int index) const
{
    return index >= 0 && index < count() ? card(rowOf(index)).pill : QString();
}

void EmployeeCardView::scrollToCard(int index)
{
    const QRect r = cardRect(index);
    if (!r.isEmpty())
        verticalScrollBar()->setValue(verticalScrollBar()->value() + r.top() - kCardTop);
}

void EmployeeCardView::tapped(int index, int, int)
{
    emit openRequested(rowOf(index));
}
