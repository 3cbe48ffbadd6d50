#include "features/employees/widgets/employee_ui.h"

#include "core/theme/icons.h"
#include "core/widgets/app_messages.h"

#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPushButton>

namespace employee_ui {

namespace {

class LeftClick : public QObject
{
public:
    LeftClick(QWidget *w, std::function<void()> onTap) : QObject(w), m_onTap(std::move(onTap))
    {
        w->installEventFilter(this);
        w->setCursor(Qt::PointingHandCursor);
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton) {
            m_onTap();
            return true;
        }
        return false;
    }

private:
    std::function<void()> m_onTap;
};

} // namespace

void onLeftClick(QWidget *w, std::function<void()> onTap)
{
    new LeftClick(w, std::move(onTap));
}

QLabel *label(const QString &text, qreal size, const QColor &color, int weight, bool wrap)
{
    auto *l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPixelSize(qRound(size));
    f.setWeight(static_cast<QFont::Weight>(weight));
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    l->setWordWrap(wrap);
    return l;
}

QLabel *iconLabel(const QString &icon, int size, const QColor &color)
{
    auto *l = new QLabel;
    l->setPixmap(icons::icon(icon, color, size).pixmap(size, size));
    l->setFixedSize(size, size);
    return l;
}

QPushButton *linkButton(const QString &text, const QString &icon, const QColor &color,
                        const QString &objectName)
{
    auto *b = new QPushButton(text);
    if (!objectName.isEmpty())
        b->setObjectName(objectName);
    if (!icon.isEmpty())
        b->setIcon(icons::icon(icon, color, 16));
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton{color:%1;font-weight:700;font-size:12.5px;"
                                    "padding:4px 8px;border:none;background:transparent;}"
                                    "QPushButton:disabled{color:#94A3B8;}")
                         .arg(color.name()));
    return b;
}

QString failureText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return app_messages::failureText(e);
    } catch (...) {
        return QStringLiteral("Something went wrong");
    }
}

} // namespace employee_ui
