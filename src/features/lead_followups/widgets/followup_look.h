#pragma once

// Colours the follow-up page and its lead cards share: a meeting state's, and a colour as a
// style sheet writes it.

#include "features/lead_followups/models/followup_insights.h"

#include <QColor>
#include <QString>

namespace followup_look {

QRgb meetingColor(followup_insights::MeetingState s);
// "rgba(r,g,b,alpha)".
QString rgba(QRgb c, double alpha);
// "#rrggbb".
QString hex(QRgb c);

} // namespace followup_look
