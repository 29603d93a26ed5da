#pragma once

#include <QString>

namespace vl {

// The funeral home's eight details, as the settings, the settings dialog and the login share them.
struct FuneralHome {
    QString FuneralHomeName;
    QString FuneralHomeAddress;
    QString FuneralHomeCity;
    QString FuneralHomeState;
    QString FuneralHomeZip;
    QString FuneralHomeContact;
    QString FuneralHomePhone;
    QString FuneralHomeEmail;

    // One detail with its key in vl.cfg's [FuneralHome] section and the settings dialog's edit box.
    struct Field {
        QString FuneralHome::*member;
        const char* iniKey;
        const char* editName;
    };
    static constexpr Field kFields[] = {
        {&FuneralHome::FuneralHomeName, "Name", "eFuneralHomeName"},
        {&FuneralHome::FuneralHomeAddress, "Address", "eFuneralAddress"},
        {&FuneralHome::FuneralHomeCity, "City", "eFuneralCity"},
        {&FuneralHome::FuneralHomeState, "State", "eFuneralState"},
        {&FuneralHome::FuneralHomeZip, "Zip", "eFuneralZip"},
        {&FuneralHome::FuneralHomeContact, "Contact", "eFuneralContactName"},
        {&FuneralHome::FuneralHomePhone, "Phone", "eFuneralPhone"},
        {&FuneralHome::FuneralHomeEmail, "Email", "eFuneralEmail"},
    };
};

} // namespace vl
