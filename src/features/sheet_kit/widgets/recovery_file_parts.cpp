/*
 * Turns names from outside into plain display names and builds the link and the close button that
 * file slots share. Both builders take a callback that may be empty; the control is then still
 * created, but does not react.
 */
#include "features/sheet_kit/widgets/recovery_file_parts.h"

#include "core/theme/icons.h"
#include "core/utils/upload_files.h"
#include "core/widgets/elided_label.h"
#include "features/sheet_kit/recovery_look.h"
#include "features/sheet_kit/widgets/recovery_tap_area.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QUrl>

namespace recovery_file_parts {

// Only text with "://" or a leading slash is percent-decoded, so a plain name such as "50%25.pdf"
// keeps its characters. For "/files/a%2Fb.pdf" the last part decodes to "a/b.pdf", and the second
// cut leaves "b.pdf".
QString plainFileName(const QString &name)
{
    using upload_file_utils::lastPathPart;
    const QString trimmed = name.trimmed();
    const bool address =
        trimmed.contains(QStringLiteral("://")) || trimmed.startsWith(QLatin1Char('/'));
    // An address is percent-decoded, and a decoded name may hold separators again.
    const QString s = address ? lastPathPart(QUrl::fromPercentEncoding(
                                    upload_file_utils::fileNameOf(trimmed).toUtf8()))
                              : lastPathPart(trimmed);
    QString clean;
    clean.reserve(s.size());
    for (const QChar c : std::as_const(s)) {
        // Format characters include invisible ones and direction overrides, which could make a
        // name read differently from its real order. Surrogates have a category of their own, so
        // emoji stay whole.
        if (c.category() != QChar::Other_Control && c.category() != QChar::Other_Format)
            clean.append(c);
    }
    // Dropping characters can expose spaces at the ends, hence a second trim.
    return clean.trimmed();
}

// Shows name as given, so the caller cleans it first, as RecoveryFileBox does.
QAbstractButton *fileLink(const QString &name, const QString &tooltipPrefix,
                          std::function<void()> onOpen, QWidget *parent)
{
    using namespace recovery_look;
    auto *link = new RecoveryTapArea(parent);
    link->setObjectName(QStringLiteral("fileLink"));
    setRole(link, "fileLink");
    link->setToolTip(plainTip(tooltipPrefix + name));
    QHBoxLayout *row = rowLayout(link);
    auto *text = new ElidedLabel(name, link);
    text->setObjectName(QStringLiteral("fileLinkText"));
    setRole(text, "fileLinkText");
    QFont f = text->font();
    f.setUnderline(true);
    text->setFont(f);
    row->addWidget(text);
    link->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Must be read before onOpen is moved into the connection below.
    link->setInert(!onOpen);
    if (onOpen)
        QObject::connect(link, &QAbstractButton::clicked, link, std::move(onOpen));
    return link;
}

QToolButton *removeButton(std::function<void()> onRemove, bool enabled, QWidget *parent,
                          int iconSize)
{
    using namespace recovery_look;
    auto *button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("fileRemove"));
    setRole(button, "iconButton");
    button->setToolTip(QStringLiteral("Remove"));
    button->setIcon(icons::icon(QStringLiteral("close"), color(slate), iconSize));
    button->setIconSize(QSize(iconSize, iconSize));
    button->setCursor(Qt::PointingHandCursor);
    // Tests onRemove before the move below empties it.
    button->setEnabled(enabled && onRemove);
    if (onRemove)
        QObject::connect(button, &QToolButton::clicked, button, std::move(onRemove));
    return button;
}

} // namespace recovery_file_parts
