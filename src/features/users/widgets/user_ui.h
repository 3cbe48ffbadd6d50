#pragma once

// The small shared looks of the user administration screens (portal colours, initials, muted
// values, avatars, portal chips and status pills as painted by the table and the cards) and
// the width rules they follow.

#include <QColor>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>

class AssetSearchField;
class LeaveGuard;
class QPainter;
class QPaintDevice;
class QScrollArea;
class QVBoxLayout;
class QWidget;
class WorkforceScaffold;
struct UserManagementModel;

// Width rules over the window's width.
class ResponsiveHelper
{
public:
    static bool isMobile(int width) { return width < 700; }
    static bool isTablet(int width) { return width >= 700 && width < 1100; }
    static bool isDesktop(int width) { return width >= 1100; }
    // 24 on a desktop, 18 on a tablet, 12 otherwise.
    static int horizontalPadding(int width);
    // Desktop: width - 48, at most 1160; tablet: width - 48; otherwise 95 % of the width.
    static int dialogWidth(int width);
};

class UserUi
{
public:
    // By the upper-cased name: LMS blue, CRM violet, HRMS green, anything else grey.
    static QColor portalColor(const QString &portal);
    // Initials of the trimmed full name, else the username: runs of ".", "_", "-", "@" and
    // blanks split words; none "?", one word its first two letters, else the first letters of
    // the first two words; upper-cased.
    static QString initialsOf(const UserManagementModel &user);
    static QString initials(const QString &text);
    // "—" for a blank text or "-"; otherwise the text.
    static QString mutedText(const QString &text);
    static bool isMutedBlank(const QString &text);

    // Painting used by the table and the cards; each returns the width it took.
    static int paintAvatar(QPainter *p, const QRect &circle, const UserManagementModel &user);
    static int paintChip(QPainter *p, QPoint topLeft, const QString &text, const QColor &color,
                         bool dense);
    static int paintPortalChips(QPainter *p, const QRect &rect, const QStringList &portals,
                                bool dense);
    static int paintStatusPill(QPainter *p, QPoint topLeft, bool active, bool dense);
    // Measured on device (the screen when null), as pill::paint measures it.
    static QSize chipSize(const QString &text, bool dense, const QPaintDevice *device = nullptr);
    static QSize pillSize(bool active, bool dense, const QPaintDevice *device = nullptr);

    // The leave guard watches root's inputs again (after a part was rebuilt), the searchable
    // drop-downs' choices included.
    static void watchForm(LeaveGuard *guard, QWidget *root);

    // The empty text of a searched list: "No account in this filter." without a query, else
    // lead, the query in quotes, " in this filter" when a filter is on, and a full stop.
    static QString noMatchText(const QString &query, const QString &lead, bool filtered);
    // A frameless scroll area that keeps child at its width.
    static QScrollArea *plainScroll(QWidget *child);
    // The page swap of a screen whose search field outlives every page. takePage hides the
    // field, hands it back to owner and drops the shown page; it returns whether the field had
    // focus. showPage puts next in root as the page and shows the field again, focused as
    // before, when next took it.
    static bool takePage(QPointer<WorkforceScaffold> &page, AssetSearchField *search,
                         QWidget *owner);
    static void showPage(QPointer<WorkforceScaffold> &page, WorkforceScaffold *next,
                         QVBoxLayout *root, AssetSearchField *search, QWidget *owner, bool focus);
};
