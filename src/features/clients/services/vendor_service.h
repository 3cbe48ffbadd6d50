#pragma once

// The address look-ups of the masters: states, districts of a state, pincodes of a city.
// Each answer is a JSON list of texts; anything else (an error status included) fails.

#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

class VendorService
{
public:
    VendorService() = delete;

    // GET "/crm/geo/states/".
    static QCoro::Task<QStringList> fetchStates();
    // GET "/crm/geo/districts/?state=<state>".
    static QCoro::Task<QStringList> fetchDistricts(QString state);
    // GET "/crm/geo/pincodes/?city=<city>[&state=<state>]"; numbers come back as texts.
    static QCoro::Task<QStringList> fetchPincodes(QString city, QString state = {});
    // The pincodes of a district (taken as the city) or the districts of a state; an empty
    // list when the look-up fails (the picker then offers nothing).
    static QCoro::Task<QStringList> fetchAddressChoices(bool pincodes, QString key);
};
