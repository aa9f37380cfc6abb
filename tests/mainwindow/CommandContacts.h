#pragma once

// The contacts database for the command-controller tests, built once per test program, with
// Ann as the current user who keeps records in tabs, may remove protection and configure the
// database, and every record right (export, activity and protection included) on the user
// catalogs, each shown on the desktop.

#include "../records/ContactsFixture.h"

#include "schema/ModelCaches.h"
#include "schema/dbTable.h"
#include "users/CurrentUser.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class CommandContacts
{
public:
    // The fixture with the user and the rights set anew; optAllowActivity on the user catalogs
    // as asked.
    ContactsFixture &get(bool activityStates)
    {
        if (!m_contacts) {
            if (!m_root.isValid() || !QDir().mkpath(m_root.path() + QStringLiteral("/data/db")))
                qFatal("No folder for the contacts fixture.");
            m_contacts = std::make_unique<ContactsFixture>();
            if (!m_contacts->build(QStringLiteral("sqlite"), m_root.path() + QStringLiteral("/data/"))) {
                m_contacts.reset();
                qFatal("The contacts fixture could not be built.");
            }
        }
        dbUser &ann = m_contacts->ann;
        ann.allowRemoveProtection = true;
        ann.prefNewWinForNewDW = false;
        ann.allowDBconfig = true;
        ann.allowAuthControl = 2;
        setCurrentUser(&ann);
        m_contacts->grantAll();
        for (dbTable *table : allTablesByID()) {
            const bool user = table->tableType == 1;
            table->optDisplayOnDesktop = user;
            table->optAllowActivity = user && activityStates;
            table->optAllowProtection = user;
            table->authExportAnyUser = user;
            table->authActivateAnyUser = table->authActivateOwner = user;
            table->authProtectAnyUser = table->authProtectOwner = user;
        }
        m_contacts->catalog(QStringLiteral("KT_Contacts"))->localName = QStringLiteral("Contact");
        return *m_contacts;
    }

private:
    QTemporaryDir m_root;
    std::unique_ptr<ContactsFixture> m_contacts;
};
