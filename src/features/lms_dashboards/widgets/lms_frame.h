#pragma once

// The LMS page frame of the dashboards' screens. The LMS portal gives its page shell at start;
// until then the shared portal frame stands in (without the return callback).

#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace lms_frame {
struct Options
{
    QString title;
    std::function<QWidget *(bool wide)> builder;
    // After a page that the frame opened (its menu, its quick actions) has closed.
    std::function<void()> onReturn;
    std::function<QCoro::Task<>()> onRefresh;
    bool showCategoryBar = false;
};
using Factory = std::function<QWidget *(const Options &options, QWidget *parent)>;
void setFactory(Factory factory);
QWidget *make(const Options &options, QWidget *parent);
// A builder that puts content, full size, into each new body the frame asks for.
std::function<QWidget *(bool wide)> holding(QWidget *content);
// The same in a scroll area (taken from the one before); pulling it down runs onPull, if given.
std::function<QWidget *(bool wide)> scrolling(QWidget *content, std::function<void()> onPull = {});
} // namespace lms_frame
