#include "core/widgets/amount_field.h"

#include "core/utils/money.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace amount_field {

namespace {
QRegularExpression pattern(int decimals, bool allowNegative)
{
    const QString sign = allowNegative ? QStringLiteral("-?") : QString();
    const QString fraction =
        decimals > 0 ? QStringLiteral("(\\.[0-9]{0,%1})?").arg(decimals) : QString();
    return QRegularExpression(QStringLiteral("^") + sign + QStringLiteral("[0-9][0-9,]*") +
                              fraction + QStringLiteral("$|^") + sign + QStringLiteral("$"));
}
} // namespace

QValidator *makeValidator(QObject *parent, int decimals, bool allowNegative)
{
    return new QRegularExpressionValidator(pattern(decimals, allowNegative), parent);
}

void install(QLineEdit *edit, int decimals, bool allowNegative)
{
    if (edit)
        edit->setValidator(makeValidator(edit, decimals, allowNegative));
}

std::optional<qint64> paise(const QString &text)
{
    const QString t = text.trimmed();
    const qsizetype dot = t.indexOf(QLatin1Char('.'));
    if (dot >= 0 && t.size() - dot - 1 > 2)
        return std::nullopt;
    return money::parsePaise(t);
}

std::optional<qint64> paise(const QLineEdit *edit)
{
    return edit ? paise(edit->text()) : std::nullopt;
}

namespace {

// Keeps the prefix label the box's height as the box is resized.
class PrefixFollower : public QObject
{
public:
    PrefixFollower(QLineEdit *box, QLabel *prefix) : QObject(box), m_prefix(prefix) {}

    void place(QWidget *box)
    {
        const int left = box->contentsRect().left() + 10;
        m_prefix->setGeometry(left, 0, m_prefix->sizeHint().width(), box->height());
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            place(static_cast<QWidget *>(watched));
        return false;
    }

private:
    QLabel *m_prefix;
};

} // namespace

void rupeePrefix(QLineEdit *edit)
{
    auto *prefix = new QLabel(QStringLiteral("₹ "), edit);
    prefix->setObjectName(QStringLiteral("rupeePrefix"));
    prefix->setTextFormat(Qt::PlainText);
    prefix->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    prefix->setStyleSheet(QStringLiteral("color:#64748B;background:transparent;"));
    prefix->setAttribute(Qt::WA_TransparentForMouseEvents);
    edit->setTextMargins(prefix->sizeHint().width() + 4, 0, 0, 0);
    edit->setInputMethodHints(edit->inputMethodHints() | Qt::ImhFormattedNumbersOnly);
    auto *follower = new PrefixFollower(edit, prefix);
    edit->installEventFilter(follower);
    follower->place(edit);
}

} // namespace amount_field
