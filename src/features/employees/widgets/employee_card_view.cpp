#include "features/employees/widgets/employee_card_view.h"

#include "core/theme/color_math.h"
#include "core/theme/icons.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/pill.h"
#include "features/employees/widgets/pill_cache.h"
#include "features/employees/models/employee_rules.h"
#include "features/hrms_client/models/person_name.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_ui.h"

#include <QHash>
#include <QJsonArray>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace employee_card_look {

constexpr int kCardPad = 14;     // the card's padding
constexpr int kCardAvatar = 42;
constexpr int kCardTopGap = 12;  // between the parts of the top line
constexpr int kCardLineGap = 8;  // top line to chips
constexpr int kCardChipGap = 6;  // between chips, across and down
constexpr int kCardChevron = 20;
constexpr int kCardMetaIcon = 12;
constexpr int kCardPillIcon = 11;
constexpr int kCardTop = 4;      // above the header
constexpr int kCardBottom = 24;  // below the last line
constexpr QRgb kCardGreen = 0xFF0E9F6E;
constexpr QRgb kCardOrange = 0xFFEA580C;
constexpr QRgb kCardSlate = 0xFF64748B;

// Sizes and looks shared by every card, measured once from the controls the cards stand for.
struct ecMetrics
{
    QFont nameFont = hr_look::font(14, theme::weightBold);
    QFont emailFont = hr_look::font(11.5);
    QFont chipFont = hr_look::font(11.5, theme::weightSemiBold);
    QFont pillFont = hr_look::font(9.5, theme::weightBold + 100, 0.4);
    QFont noteFont = hr_look::font(12);
    int nameHeight = 0;
    int emailHeight = 0;
    int noteHeight = 0;
    pill::Style chip;
    QHash<QString, int> chipWidth;

    ecMetrics()
    {
        QLabel name(QStringLiteral("Xg"));
        name.setFont(nameFont);
        nameHeight = name.sizeHint().height();
        QLabel mail(QStringLiteral("Xg"));
        mail.setFont(emailFont);
        emailHeight = mail.sizeHint().height();
        QLabel note(QStringLiteral("Xg"));
        note.setFont(noteFont);
        noteHeight = note.sizeHint().height();
        const QColor c = hr_look::color(hr_look::slate);
        chip.background = hr_look::at(c.rgba(), 0.07);
        chip.border = hr_look::at(c.rgba(), 0.14);
        chip.foreground = hr_look::color(hr_look::slateDark);
        chip.radius = 8;
        chip.padding = 8;
        chip.height = 10 + QFontMetrics(chipFont).height();
        chip.leading = kCardMetaIcon + 4;
    }

    int widthOfChip(const QString &t)
    {
        auto it = chipWidth.constFind(t);
        if (it != chipWidth.constEnd())
            return *it;
        const int w = pill::sizeFor(chipFont, t, chip).width();
        if (chipWidth.size() < (1 << 20))
            chipWidth.insert(t, w);
        return w;
    }

    pill::Style pillStyle(const QColor &c, bool icon) const
    {
        pill::Style s;
        s.background = hr_look::at(c.rgba(), 0.12);
        s.border = hr_look::at(c.rgba(), 0.22);
        s.foreground = c;
        s.padding = 8;
        s.height = 6 + QFontMetrics(pillFont).height();
        s.leading = icon ? kCardPillIcon + 4 : 0;
        return s;
    }
};

ecMetrics &ecLook()
{
    static ecMetrics *m = new ecMetrics;
    return *m;
}

QPixmap ecSurfaceFor(const QSize &size, bool hovered, qreal dpr)
{
    const QString key = QStringLiteral("employeeCard:%1x%2:%3:%4")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(dpr)
                            .arg(int(hovered));
    QPixmap picture;
    if (QPixmapCache::find(key, &picture))
        return picture;
    WfSurface s = Wf::card(hr_look::cardRadius);
    const QColor a = hr_look::color(hr_look::brandBlue);
    if (hovered) {
        s.border = hr_look::at(a.rgba(), 0.35);
        s.shadow = hr_look::at(a.rgba(), 0.14);
        s.shadowOffsetY = 10;
        s.shadowBlur = 20;
    }
    picture = QPixmap(size * dpr);
    picture.setDevicePixelRatio(dpr);
    picture.fill(Qt::transparent);
    {
        QPainter p(&picture);
        s.paint(p, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    QPixmapCache::insert(key, picture);
    return picture;
}

void ecPaintIcon(QPainter &p, const QString &name, const QColor &c, int size, const QRect &rect)
{
    static QHash<QString, QPixmap> pictures;
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const QString key = QStringLiteral("%1:%2:%3:%4").arg(name).arg(c.rgba()).arg(size).arg(dpr);
    auto it = pictures.constFind(key);
    if (it == pictures.constEnd())
        it = pictures.insert(key, icons::icon(name, c, size).pixmap(QSize(size, size), dpr));
    const QSize shown = (QSizeF(it->size()) / it->devicePixelRatio()).toSize();
    p.drawPixmap(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, shown, rect), *it);
}

void ecPaintAvatar(QPainter &p, const QRect &rect, const QColor &c, const QString &initials)
{
    p.save();
    const QRectF box = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient g(box.topLeft(), box.bottomRight());
    g.setColorAt(0, hr_look::at(c.rgba(), 0.20));
    g.setColorAt(1, hr_look::at(c.rgba(), 0.08));
    p.setBrush(g);
    p.setPen(QPen(hr_look::at(c.rgba(), 0.30), 1));
    p.drawEllipse(box);
    p.setFont(hr_look::font(kCardAvatar * 0.34 / theme::textScale, theme::weightBold + 100));
    p.setPen(c);
    p.drawText(rect, Qt::AlignCenter, initials);
    p.restore();
}

// Chips flowed into width; returns the height they take.
int ecFlowChips(const QList<int> &widths, int available, int height, QList<QRect> *out)
{
    int x = 0;
    int y = 0;
    bool first = true;
    for (int w : widths) {
        w = std::min(w, std::max(0, available));
        if (!first && x + w > available) {
            x = 0;
            y += height + kCardChipGap;
        }
        out->append(QRect(x, y, w, height));
        x += w + kCardChipGap;
        first = false;
    }
    return widths.isEmpty() ? 0 : y + height;
}

QString ecText(const QJsonObject &o, const char *key)
{
    return person_name::text(o.value(QLatin1String(key)));
}

} // namespace employee_card_look

using namespace employee_card_look;

EmployeeCardView::EmployeeCardView(QWidget *parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("employeeGrid"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    verticalScrollBar()->setSingleStep(24);
    m_ripple = new hr_look::PressRipple(viewport());
}

EmployeeCardView::~EmployeeCardView() = default;

void EmployeeCardView::setRows(const QList<QJsonObject> &rows, Looks looks)
{
    m_rows = rows;
    m_looks = std::move(looks);
    m_cards.assign(m_rows.size(), std::nullopt);
    m_heights.assign(m_rows.size(), -1);
    m_heightWidth = -1;
    m_shown.clear();
    m_hover = m_pressed = m_rippleIndex = -1;
    resetLines();
}

void EmployeeCardView::setShown(QList<int> shown)
{
    if (shown == m_shown) {
        viewport()->update();
        return;
    }
    m_shown = std::move(shown);
    m_hover = m_pressed = m_rippleIndex = -1;
    verticalScrollBar()->setValue(0);
    resetLines();
}

void EmployeeCardView::setColumns(int columns)
{
    columns = std::max(1, columns);
    if (columns == m_columns)
        return;
    m_columns = columns;
    setProperty("columns", m_columns);
    resetLines();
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
    const int identityHeight = m.nameHeight + (c.email.isEmpty() ? 0 : 1 + m.emailHeight);
    const int topHeight = std::max(kCardAvatar, identityHeight);
    if (c.opens) {
        parts.chevron = QRect(right - kCardChevron, inner.top() + (topHeight - kCardChevron) / 2, kCardChevron, kCardChevron);
        right = parts.chevron.left() - kCardTopGap;
    }
    if (!c.pill.isEmpty()) {
        const pill::Style s = m.pillStyle(c.pillColor, c.pillIcon);
        const QSize size = pill::sizeFor(m.pillFont, c.pill, s);
        parts.pill = QRect(right - size.width(), inner.top(), size.width(), size.height());
        right = parts.pill.left() - kCardTopGap;
    }
    const int left = parts.avatar.right() + 1 + kCardTopGap;
    const int width = std::max(0, right - left);
    // The name block fills the line's height as a column of two labels does: the room to
    // spare is shared between them and each centres its text.
    const int spare = std::max(0, topHeight - identityHeight);
    if (c.email.isEmpty()) {
        parts.name = QRect(left, textTop, width, m.nameHeight + spare);
    } else {
        parts.name = QRect(left, textTop, width, m.nameHeight + spare / 2);
        parts.email = QRect(left, parts.name.bottom() + 2, width, m.emailHeight + spare - spare / 2);
    }
    int y = inner.top() + topHeight + kCardLineGap;
    QList<int> widths;
    for (const QString &chip : c.chips)
        widths << m.widthOfChip(chip);
    const int chipsHeight = ecFlowChips(widths, inner.width(), m.chip.height, &parts.chips);
    for (QRect &r : parts.chips)
        r.translate(inner.left(), y);
    if (!c.chips.isEmpty())
        y += chipsHeight + kCardLineGap;
    if (c.unposted)
        parts.note = QRect(inner.left(), y, inner.width(), m.noteHeight);
    return parts;
}

int EmployeeCardView::cardHeight(int row) const
{
    const int w = cellWidth(0);
    if (w != m_heightWidth) {
        std::fill(m_heights.begin(), m_heights.end(), -1);
        m_heightWidth = w;
    }
    int &h = m_heights[size_t(row)];
    if (h >= 0)
        return h;
    ecMetrics &m = ecLook();
    const Card &c = card(row);
    const Parts parts = layout(row, QRect(0, 0, w, 0));
    const int identityHeight = m.nameHeight + (c.email.isEmpty() ? 0 : 1 + m.emailHeight);
    int height = std::max({kCardAvatar, identityHeight, parts.pill.height()});
    if (!parts.chips.isEmpty())
        height += kCardLineGap + (parts.chips.last().bottom() + 1 - parts.chips.first().top());
    if (c.unposted)
        height += kCardLineGap + m.noteHeight;
    h = height + 2 * kCardPad;
    return h;
}

int EmployeeCardView::headerHeight() const
{
    return m_header ? m_header->sizeHint().height() + hr_look::gridGap : 0;
}

int EmployeeCardView::contentWidth() const
{
    return std::max(0, viewport()->width());
}

int EmployeeCardView::cellWidth(int column) const
{
    // Shared out as a box layout shares equal stretches: in 1/64 px, each cell rounded and its
    // remainder carried to the next.
    const int free = std::max(0, contentWidth() - hr_look::gridGap * (m_columns - 1));
    const qint64 share = qint64(free) * 64 / m_columns;
    qint64 carried = 0;
    int width = 0;
    for (int k = 0; k <= column; ++k) {
        carried += share;
        width = int((carried + 32) >> 6);
        carried -= qint64(width) * 64;
    }
    return width;
}

int EmployeeCardView::cellX(int column) const
{
    int x = 0;
    for (int k = 0; k < column; ++k)
        x += cellWidth(k) + hr_look::gridGap;
    return x;
}

void EmployeeCardView::resetLines()
{
    m_lineTop.clear();
    m_lineHeight.clear();
    placeHeader();
    measureTo(verticalScrollBar()->value() + std::max(1, viewport()->height()));
    updateRange();
    viewport()->update();
}

void EmployeeCardView::measureTo(int y)
{
    const int lines = (count() + m_columns - 1) / m_columns;
    while (int(m_lineTop.size()) < lines && (m_lineTop.empty() || m_lineTop.back() + m_lineHeight.back() < y)) {
        const int line = int(m_lineTop.size());
        const int top = m_lineTop.empty() ? kCardTop + headerHeight()
                                          : m_lineTop.back() + m_lineHeight.back() + hr_look::gridGap;
        int height = 0;
        for (int k = 0; k < m_columns; ++k)
            if (const int index = line * m_columns + k; index < count())
                height = std::max(height, cardHeight(m_shown.at(index)));
        m_lineTop.push_back(top);
        m_lineHeight.push_back(height);
    }
}

void EmployeeCardView::updateRange()
{
    // Lines not yet measured are counted at the height of the last one measured.
    int total = kCardTop + headerHeight() + kCardBottom;
    if (!m_lineTop.empty()) {
        const int lines = (count() + m_columns - 1) / m_columns;
        const int rest = lines - int(m_lineTop.size());
        total = m_lineTop.back() + m_lineHeight.back() + rest * (m_lineHeight.back() + hr_look::gridGap) + kCardBottom;
    }
    QScrollBar *bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    bar->setRange(0, std::max(0, total - viewport()->height()));
}

int EmployeeCardView::lineAt(int y) const
{
    const auto it = std::upper_bound(m_lineTop.begin(), m_lineTop.end(), y);
    return int(it - m_lineTop.begin()) - 1;
}

QRect EmployeeCardView::contentRect(int index) const
{
    const int line = index / m_columns;
    const int column = index % m_columns;
    if (line >= int(m_lineTop.size()))
        return {};
    return QRect(cellX(column), m_lineTop[size_t(line)], cellWidth(column), m_lineHeight[size_t(line)]);
}

void EmployeeCardView::placeHeader()
{
    if (!m_header)
        return;
    m_header->setGeometry(0, kCardTop - verticalScrollBar()->value(), viewport()->width(),
                          m_header->sizeHint().height());
}

void EmployeeCardView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    resetLines();
}

void EmployeeCardView::scrollContentsBy(int, int)
{
    placeHeader();
    measureTo(verticalScrollBar()->value() + 2 * std::max(1, viewport()->height()));
    updateRange();
    viewport()->update();
}

void EmployeeCardView::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    const int top = verticalScrollBar()->value();
    const int bottom = top + viewport()->height();
    measureTo(bottom);
    p.translate(0, -top);
    for (int line = std::max(0, lineAt(top)); line < int(m_lineTop.size()); ++line) {
        if (m_lineTop[size_t(line)] > bottom)
            break;
        for (int k = 0; k < m_columns; ++k)
            if (const int index = line * m_columns + k; index < count())
                paintCard(p, index, contentRect(index));
    }
}

void EmployeeCardView::paintCard(QPainter &p, int index, const QRect &rect)
{
    ecMetrics &m = ecLook();
    const int row = m_shown.at(index);
    const Card &c = card(row);
    p.save();
    p.drawPixmap(rect.topLeft(), ecSurfaceFor(rect.size(), c.opens && index == m_hover, devicePixelRatioF()));
    if (index == m_rippleIndex && m_ripple->isRunning()) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect), hr_look::cardRadius, hr_look::cardRadius);
        m_ripple->paint(p, shape, hr_look::color(hr_look::brandBlue));
    }
    const Parts parts = layout(row, rect);
    ecPaintAvatar(p, parts.avatar, c.tint, c.initials);
    p.setFont(m.nameFont);
    p.setPen(hr_look::color(hr_look::ink));
    p.drawText(parts.name, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(m.nameFont).elidedText(c.name, Qt::ElideRight, parts.name.width()));
    if (!parts.email.isEmpty()) {
        p.setFont(m.emailFont);
        p.setPen(hr_look::color(hr_look::slate));
        p.drawText(parts.email, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(m.emailFont).elidedText(c.email, Qt::ElideRight, parts.email.width()));
    }
    if (!parts.pill.isEmpty()) {
        const pill::Style s = m.pillStyle(c.pillColor, c.pillIcon);
        p.setFont(m.pillFont);
        employee_ui::paintPillCached(p, parts.pill, c.pill, s);
        if (c.pillIcon)
            ecPaintIcon(p, QStringLiteral("hourglass_top"), c.pillColor, kCardPillIcon,
                      QRect(parts.pill.left() + s.padding, parts.pill.top() + (parts.pill.height() - kCardPillIcon) / 2,
                            kCardPillIcon, kCardPillIcon));
    }
    if (!parts.chevron.isEmpty())
        ecPaintIcon(p, QStringLiteral("chevron_right"), hr_look::color(hr_look::slate), kCardChevron, parts.chevron);
    p.setFont(m.chipFont);
    for (int k = 0; k < parts.chips.size(); ++k) {
        const QRect r = parts.chips.at(k);
        employee_ui::paintPillCached(p, r, c.chips.at(k), m.chip);
        ecPaintIcon(p, c.chipIcons.at(k), hr_look::color(hr_look::slate), kCardMetaIcon,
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
    return index >= 0 && index < count() && card(m_shown.at(index)).opens;
}

QStringList EmployeeCardView::cardTexts(int index) const
{
    if (index < 0 || index >= count())
        return {};
    const Card &c = card(m_shown.at(index));
    QStringList out{c.name};
    if (!c.email.isEmpty())
        out << c.email;
    if (!c.pill.isEmpty())
        out << c.pill;
    out << c.chips;
    if (c.unposted)
        out << QStringLiteral("Not posted to a department yet");
    return out;
}

QString EmployeeCardView::pillText(int index) const
{
    return index >= 0 && index < count() ? card(m_shown.at(index)).pill : QString();
}

QRect EmployeeCardView::cardRect(int index)
{
    if (index < 0 || index >= count())
        return {};
    measureTo(contentRect(std::max(0, index - m_columns)).bottom() + 1);
    while (index / m_columns >= int(m_lineTop.size()) && int(m_lineTop.size()) < (count() + m_columns - 1) / m_columns)
        measureTo(m_lineTop.empty() ? 1 : m_lineTop.back() + m_lineHeight.back() + 1);
    updateRange();
    return contentRect(index).translated(0, -verticalScrollBar()->value());
}

int EmployeeCardView::indexAt(const QPoint &pos) const
{
    const int y = pos.y() + verticalScrollBar()->value();
    const int line = lineAt(y);
    if (line < 0 || line >= int(m_lineTop.size()) || y >= m_lineTop[size_t(line)] + m_lineHeight[size_t(line)])
        return -1;
    for (int k = 0; k < m_columns; ++k) {
        const int index = line * m_columns + k;
        if (index < count() && contentRect(index).contains(pos.x(), y))
            return index;
    }
    return -1;
}

void EmployeeCardView::scrollToCard(int index)
{
    const QRect r = cardRect(index);
    if (!r.isEmpty())
        verticalScrollBar()->setValue(verticalScrollBar()->value() + r.top() - kCardTop);
}

void EmployeeCardView::mouseMoveEvent(QMouseEvent *event)
{
    const int index = indexAt(event->position().toPoint());
    if (index != m_hover) {
        m_hover = index;
        viewport()->setCursor(opensAt(index) ? Qt::PointingHandCursor : Qt::ArrowCursor);
        viewport()->update();
    }
    QScrollArea::mouseMoveEvent(event);
}

void EmployeeCardView::leaveEvent(QEvent *event)
{
    m_hover = -1;
    viewport()->update();
    QScrollArea::leaveEvent(event);
}

void EmployeeCardView::mousePressEvent(QMouseEvent *event)
{
    m_pressed = -1;
    if (event->button() != Qt::LeftButton)
        return QScrollArea::mousePressEvent(event);
    const int index = indexAt(event->position().toPoint());
    if (opensAt(index)) {
        m_pressed = index;
        m_rippleIndex = index;
        m_ripple->start(event->position() + QPointF(0, verticalScrollBar()->value()));
    }
    event->accept();
}

void EmployeeCardView::mouseReleaseEvent(QMouseEvent *event)
{
    const int pressed = std::exchange(m_pressed, -1);
    if (event->button() != Qt::LeftButton || pressed < 0)
        return QScrollArea::mouseReleaseEvent(event);
    if (indexAt(event->position().toPoint()) == pressed)
        emit openRequested(m_shown.at(pressed));
}
