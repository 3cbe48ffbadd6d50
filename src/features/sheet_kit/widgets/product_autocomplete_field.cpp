#include "features/sheet_kit/widgets/product_autocomplete_field.h"

#include "core/theme/core_tokens.h"
#include "core/theme/icons.h"
#include "core/widgets/search_popup.h"
#include "features/sheet_kit/widgets/recovery_form_widgets.h"

#include <QAbstractItemView>
#include <QAction>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QVBoxLayout>

namespace {

namespace look {
constexpr int listWidth = 320;
constexpr int listMaxHeight = 350;
constexpr int listGap = 4; // between the field and the list
constexpr int clearIconSize = 18;
constexpr int rowPadH = 12;
constexpr int rowPadV = 8;
constexpr qreal titleSize = 14;
constexpr qreal lineSize = 12;
constexpr QRgb separator = tokens::border;
} // namespace look

const QString kName = QStringLiteral("name");
const QString kIsin = QStringLiteral("isin");
const QString kCode = QStringLiteral("code");
const QString kLongName = QStringLiteral("long_name");

using search_popup::textFont;

bool has(const QVariantMap &record, const QString &key)
{
    const QVariant v = record.value(key);
    return v.isValid() && !v.isNull();
}

// The text form of a value; a missing (or null) one is the empty text.
QString textOf(const QVariantMap &record, const QString &key)
{
    return has(record, key) ? record.value(key).toString() : QString();
}

// Roles of an option row; the display role is the name, the edit role the text a choice puts
// into the field, and SearchPopupModel::SourceRole the record's position.
enum Role { IsinRole = Qt::UserRole + 1, CodeRole, LongNameRole };

// Name in semi-bold, then "ISIN: ", "Code: " and the long name on at most two lines. No row
// is drawn highlighted.
class ProductOptionDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static int lineHeight() { return QFontMetrics(textFont(look::lineSize)).height(); }
    static int titleHeight()
    {
        return QFontMetrics(textFont(look::titleSize, theme::weightSemiBold)).height();
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        const int width = look::listWidth - 2 * look::rowPadH;
        const int longLines =
            std::min(2, longNameLines(index.data(LongNameRole).toString(), width));
        return {look::listWidth,
                titleHeight() + (2 + std::max(1, longLines)) * lineHeight() + 2 * look::rowPadV};
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        p->save();
        const QRect r =
            option.rect.adjusted(look::rowPadH, look::rowPadV, -look::rowPadH, -look::rowPadV);
        const QFont title = textFont(look::titleSize, theme::weightSemiBold);
        const QFont line = textFont(look::lineSize);
        const QFontMetrics tm(title);
        const QFontMetrics lm(line);
        int y = r.top();
        p->setFont(title);
        p->setPen(tokens::color(tokens::textPrimary));
        p->drawText(QRect(r.left(), y, r.width(), tm.height()), Qt::AlignLeft | Qt::TextSingleLine,
                    tm.elidedText(index.data().toString(), Qt::ElideRight, r.width()));
        y += tm.height();
        p->setFont(line);
        p->setPen(tokens::color(tokens::textMuted));
        for (int role : {int(IsinRole), int(CodeRole)}) {
            p->drawText(QRect(r.left(), y, r.width(), lm.height()),
                        Qt::AlignLeft | Qt::TextSingleLine,
                        lm.elidedText(index.data(role).toString(), Qt::ElideRight, r.width()));
            y += lm.height();
        }
        // The long name on at most two lines, the second cut with an ellipsis.
        const QString longName = index.data(LongNameRole).toString();
        QTextLayout layout(longName, line);
        layout.beginLayout();
        for (int n = 0; n < 2; ++n) {
            QTextLine l = layout.createLine();
            if (!l.isValid())
                break;
            l.setLineWidth(r.width());
            QString part = longName.mid(l.textStart(), l.textLength());
            if (n == 1 && l.textStart() + l.textLength() < longName.size())
                part = lm.elidedText(longName.mid(l.textStart()), Qt::ElideRight, r.width());
            p->drawText(QRect(r.left(), y, r.width(), lm.height()),
                        Qt::AlignLeft | Qt::TextSingleLine, part.trimmed());
            y += lm.height();
        }
        layout.endLayout();
        p->setPen(QPen(tokens::color(look::separator), 1));
        p->drawLine(option.rect.left(), option.rect.bottom(), option.rect.right(),
                    option.rect.bottom());
        p->restore();
    }

private:
    static int longNameLines(const QString &text, int width)
    {
        if (text.isEmpty())
            return 0;
        QTextLayout layout(text, textFont(look::lineSize));
        layout.beginLayout();
        int lines = 0;
        while (lines < 3) {
            QTextLine l = layout.createLine();
            if (!l.isValid())
                break;
            l.setLineWidth(width);
            ++lines;
        }
        layout.endLayout();
        return lines;
    }
};

} // namespace

ProductAutocompleteField::ProductAutocompleteField(const QString &label, QWidget *parent)
    : QWidget(parent), m_label(label)
{
    setObjectName(QStringLiteral("productAutocomplete"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("productSearch"));
    layout->addWidget(m_edit);
    setFocusProxy(m_edit);

    RecoveryInputArgs args;
    args.hint = QStringLiteral("Search ") + label.toLower();
    args.icon = QStringLiteral("search_rounded");
    recovery_form_widgets::recoveryInput(args).apply(m_edit);

    m_clear = m_edit->addAction(
        icons::icon(QStringLiteral("close"), tokens::color(tokens::textMuted), look::clearIconSize),
        QLineEdit::TrailingPosition);
    m_clear->setObjectName(QStringLiteral("productClear"));
    m_clear->setToolTip(QStringLiteral("Clear"));
    m_clear->setVisible(false);

    m_edit->installEventFilter(this);
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString &text) { onEdited(text); });
    connect(m_edit, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_clear->setVisible(!text.isEmpty()); });
    connect(m_clear, &QAction::triggered, this, [this] {
        m_edit->clear();
        m_mirror.clear();
        emit selectionCleared();
        // The options follow the emptied text.
        if (m_edit->hasFocus())
            showOptions();
        else
            closeOptions();
    });
}

ProductAutocompleteField::~ProductAutocompleteField()
{
    // The list floats in the window, which outlives the field.
    delete m_popup.data();
}

void ProductAutocompleteField::setLabel(const QString &label)
{
    m_label = label;
    m_edit->setPlaceholderText(QStringLiteral("Search ") + label.toLower());
}

void ProductAutocompleteField::setOptions(const QList<QVariantMap> &options)
{
    m_options = options;
}

void ProductAutocompleteField::setInitialValue(const std::optional<QString> &value)
{
    if (value != m_initialValue) {
        m_initialValue = value;
        m_mirror = value.value_or(QString());
    }
    syncFromMirror();
}

bool ProductAutocompleteField::isListOpen() const
{
    return m_popup && m_popup->isVisible();
}

QListView *ProductAutocompleteField::optionsList() const
{
    return m_popup ? m_popup->list() : nullptr;
}

void ProductAutocompleteField::syncFromMirror()
{
    // An empty field shows the remembered value: the form's value reaches it this way.
    if (m_edit->text().isEmpty() && !m_mirror.isEmpty())
        m_edit->setText(m_mirror);
}

void ProductAutocompleteField::onEdited(const QString &text)
{
    m_mirror = text;
    emit selectionCleared();
    showOptions();
}

void ProductAutocompleteField::showOptions()
{
    const QList<int> rows = optionsFor(m_edit->text(), m_options);
    if (rows.isEmpty()) {
        closeOptions();
        return;
    }
    if (!m_popup) {
        SearchPopup::Options options;
        options.look = SearchPopup::Look::Card;
        m_popup = new SearchPopup(options, window());
        m_popup->setObjectName(QStringLiteral("productOptionsCard"));
        QListView *list = m_popup->list();
        list->setObjectName(QStringLiteral("productOptions"));
        list->setItemDelegate(new ProductOptionDelegate(list));
        m_popup->model()->setReader([this](int option, int role) -> QVariant {
            const QVariantMap &r = m_shownOptions.at(option);
            switch (role) {
            case Qt::DisplayRole:
                return textOf(r, kName);
            case Qt::EditRole:
                return displayText(r);
            case IsinRole:
                return QStringLiteral("ISIN: ") +
                       (has(r, kIsin) ? textOf(r, kIsin) : QStringLiteral("N/A"));
            case CodeRole:
                return QStringLiteral("Code: ") +
                       (has(r, kCode) ? textOf(r, kCode) : QStringLiteral("N/A"));
            case LongNameRole:
                return textOf(r, kLongName);
            default:
                return {};
            }
        });
        connect(list, &QListView::clicked, this, [this](const QModelIndex &index) {
            choose(index.data(SearchPopupModel::SourceRole).toInt());
        });
        connect(m_popup, &SearchPopup::clickedOutside, this, [this] { closeOptions(); });
        connect(m_popup, &SearchPopup::anchorHidden, this, [this] { closeOptions(); });
    }
    // The rows read the list they were matched in, whatever the form sets later.
    m_shownOptions = m_options;
    m_popup->model()->setRows(rows);
    m_popup->showRows();
    m_popup->list()->scrollToTop();
    SearchPopup::Placement placement;
    placement.gap = look::listGap;
    placement.width = look::listWidth;
    placement.maxHeight = look::listMaxHeight;
    m_popup->showUnder(m_edit, placement);
}

void ProductAutocompleteField::closeOptions()
{
    if (m_popup)
        m_popup->hidePopup();
}

void ProductAutocompleteField::choose(int row)
{
    if (row < 0 || row >= m_shownOptions.size())
        return;
    const QVariantMap record = m_shownOptions.at(row);
    closeOptions();
    m_edit->setText(displayText(record));
    m_mirror = textOf(record, kName);
    emit selected(record);
}

bool ProductAutocompleteField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_edit)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        // An empty field offers the first options as soon as it is entered.
        if (m_edit->text().isEmpty())
            showOptions();
        break;
    case QEvent::MouseButtonPress:
        if (m_edit->text().isEmpty() && !isListOpen())
            showOptions();
        break;
    case QEvent::FocusOut:
        closeOptions();
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Escape closes the list; Enter closes it too and never chooses: only a click does.
        if (isListOpen() &&
            (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter)) {
            closeOptions();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

QList<int> ProductAutocompleteField::optionsFor(const QString &text,
                                                const QList<QVariantMap> &options)
{
    const QString q = text.toLower();
    QList<int> rows;
    const QStringList keys{kName, kCode, kIsin, kLongName};
    for (int i = 0; i < options.size() && rows.size() < kMaxOptions; ++i) {
        const QVariantMap &record = options.at(i);
        for (const QString &key : keys) {
            if (textOf(record, key).toLower().contains(q)) {
                rows << i;
                break;
            }
        }
    }
    return rows;
}

QString ProductAutocompleteField::displayText(const QVariantMap &record)
{
    return textOf(record, kName) + QStringLiteral(" (") + textOf(record, kIsin) + QLatin1Char(')');
}
