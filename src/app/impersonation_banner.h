#pragma once

#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

class QLabel;
class QToolButton;

// The bar above every page while an administrator works as another person.
class ImpersonationBanner : public QWidget
{
    Q_OBJECT
public:
    explicit ImpersonationBanner(QWidget *content, QWidget *parent = nullptr);

    // The "Back to root" action, supplied by the impersonation service; without one the
    // button is not offered.
    using BackHandler = std::function<QCoro::Task<>()>;
    static void setBackHandler(BackHandler handler);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();

    QWidget *m_bar = nullptr;
    QLabel *m_text = nullptr;
    QToolButton *m_back = nullptr;
};
