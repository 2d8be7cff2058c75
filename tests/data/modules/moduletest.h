#pragma once

#include "data/FIBDataModul.h"
#include "data/KorvelGlobalVar.h"
#include "data/UniDMpFBSelectData.h"
#include "support/testdatabase.h"
#include "tests/data/sharedstate.h"

#include <gtest/gtest.h>
#include <memory>

namespace modules {

// Both data modules on a copy of the fixture database, with the shared
// connection settings pointing at it the way login leaves them.
class ModuleTest : public ::testing::Test
{
protected:
    ModuleTest()
    {
        support::pointSharedStateAt(database_);
        KorvelGlobalVar::ARole.clear();
        sales_ = std::make_unique<TuniFDataModul>();
        selection_ = std::make_unique<TUniDMSelecData>();
    }
    ~ModuleTest() override
    {
        selection_.reset();
        sales_.reset();
        KorvelGlobalVar::ADataBaseName.clear();
    }

    TuniFDataModul& sales() { return *sales_; }
    TUniDMSelecData& selection() { return *selection_; }
    const support::TestDatabase& database() const { return database_; }

private:
    support::TestDatabase database_;
    std::unique_ptr<TuniFDataModul> sales_;
    std::unique_ptr<TUniDMSelecData> selection_;
};

} // namespace modules
