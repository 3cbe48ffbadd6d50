#pragma once

// The frame of a screen that several portals open (user access management, the client
// approval queues, the hierarchy of users): it reads the current portal once and wraps the
// page in the HRMS page shell, in a plain CRM page, or in the LMS page shell (any other
// portal, none, or one that cannot be read).

#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class LiveState;
class QVBoxLayout;

class PortalPageShell : public QWidget
{
    Q_OBJECT
public:
    using BodyBuilder = std::function<QWidget *(bool wide)>;

    struct Options
    {
        QString title;
        BodyBuilder builder;
        std::function<QCoro::Task<>()> onRefresh; // not offered by the HRMS frame
        bool showCategoryBar = false;             // LMS frame only
        // LMS frame only: after a page the frame opened (its menu, its add-lead panel) closed.
        std::function<void()> onReturn;
    };

    enum class Frame { None, Hrms, Crm, Lms };

    explicit PortalPageShell(Options options, QWidget *parent = nullptr);

    // None until the current portal has been read.
    Frame frame() const { return m_frame; }
    QWidget *frameWidget() const { return m_frameWidget; }

    // The frame of a stored portal, compared upper-cased.
    static Frame frameFor(const std::optional<QString> &portal);

    // The portal areas provide their page shells (HRMS and LMS) when the application starts;
    // a frame without a factory shows the plain page.
    using FrameFactory = std::function<QWidget *(const Options &options, QWidget *parent)>;
    static void setFrameFactory(Frame frame, FrameFactory factory);
    // A page in one given frame, whatever the current portal (the plain page without a factory).
    static QWidget *makeFrame(Frame frame, const Options &options, QWidget *parent);
    // A builder for a body built once: each call moves body into a new holder, edge to edge
    // (an empty holder once body has gone).
    static BodyBuilder holding(QWidget *body);

signals:
    // The page has been framed.
    void framed();

private:
    QCoro::Task<> readPortal();
    void buildFrame(Frame frame);

    Options m_options;
    LiveState *m_live = nullptr;
    Frame m_frame = Frame::None;
    QWidget *m_frameWidget = nullptr;
    QVBoxLayout *m_layout = nullptr;
};

// The plain page of the CRM portal: a bar 48 high with the title and, when given, a "Refresh"
// button (disabled while it runs); the body is built with the wide flag, true from a window
// width of 900, and again whenever the flag flips.
class CrmPlainPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWideFrom = 900;

    CrmPlainPage(const QString &title, PortalPageShell::BodyBuilder builder,
                 std::function<QCoro::Task<>()> onRefresh, QWidget *parent = nullptr);

    bool isWide() const { return m_wide.value_or(false); }
    QWidget *body() const { return m_body; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateWide();
    void updateBack();
    QCoro::Task<> runRefresh();

    PortalPageShell::BodyBuilder m_builder;
    std::function<QCoro::Task<>()> m_onRefresh;
    std::optional<bool> m_wide;
    bool m_refreshing = false;
    QWidget *m_back = nullptr;
    QWidget *m_refresh = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_window = nullptr;
    QObject *m_watchedNavigator = nullptr;
};
