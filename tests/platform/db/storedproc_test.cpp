/*
 * Tests StoredProc, which takes a procedure's input and output names from the database metadata
 * and exposes the output values after execute. The fixture creates a LOG table and three
 * procedures: one with inputs, outputs and an insert into LOG, one with no inputs, and one with
 * quoted mixed-case names.
 */
#include "freshdatabase.h"
#include "platform/db/storedproc.h"

using namespace platform::db;

namespace {

class StoredProcs : public FreshDatabase
{
protected:
    void SetUp() override
    {
        FreshDatabase::SetUp();
        run(QStringLiteral(R"(create table LOG (N integer, NAME varchar(40));
set term ^ ;
create procedure DESCRIBE_ITEM (INID integer, INNAME varchar(20), INDATE date)
returns (OUTTEXT varchar(80), OUTNEXT integer, OUTDAY smallint)
as
begin
  OUTTEXT = INNAME || ' #' || INID;
  OUTNEXT = INID + 1;
  OUTDAY = extract(day from INDATE);
  insert into LOG values (:INID, :INNAME);
end^
create procedure NEXT_NUMBER returns (N integer) as begin N = 7; end^
create procedure "MixedCase" (A integer) returns ("Result" integer) as begin "Result" = A * 3; end^
set term ; ^)"));
    }
};

} // namespace

TEST_F(StoredProcs, ParametersComeFromTheMetadata)
{
    // Inputs are set by name without regard to case, and outputs are read by name through output()
    // or by index through outputs().
    StoredProc sp(db);
    sp.setProcedureName(QStringLiteral("describe_item"));
    sp.prepare();
    EXPECT_EQ(sp.inputNames(), (QStringList{"INID", "INNAME", "INDATE"}));
    EXPECT_EQ(sp.outputNames(), (QStringList{"OUTTEXT", "OUTNEXT", "OUTDAY"}));

    sp.param(QStringLiteral("inname")).setText(QStringLiteral("Товар"));
    sp.param(QStringLiteral("InId")).setInt32(41);
    sp.param(QStringLiteral("INDATE")).setDate(QDate(2024, 3, 17));
    sp.execute();
    EXPECT_EQ(sp.output(QStringLiteral("outtext")).toString(), QStringLiteral("Товар #41"));
    EXPECT_EQ(sp.output(QStringLiteral("OUTNEXT")).toInt(), 42);
    EXPECT_EQ(sp.outputs().int16(sp.outputIndex(QStringLiteral("OUTDAY"))), 17);
    EXPECT_FALSE(sp.isNull(QStringLiteral("OUTTEXT")));

    // The procedure's own work lies in the stored procedure's transaction.
    sp.transaction().commit();
    EXPECT_EQ(committedValue(QStringLiteral("select NAME from LOG where N = 41")).toString(),
              QStringLiteral("Товар"));
}

// Setting a new procedure name takes its parameters from that procedure. Unset inputs go as NULL,
// so OUTTEXT and OUTDAY are NULL while OUTNEXT is 1 + 1. The quoted "MixedCase" name must match
// exactly, yet its parameters match in any case.
TEST_F(StoredProcs, NameSetAtRunTimeAndUnsetInputsAreNull)
{
    StoredProc sp(db);
    sp.setProcedureName(QStringLiteral("NEXT_NUMBER"));
    sp.execute();
    EXPECT_TRUE(sp.inputNames().isEmpty());
    EXPECT_EQ(sp.output(QStringLiteral("N")).toInt(), 7);

    sp.setProcedureName(QStringLiteral("DESCRIBE_ITEM"));
    sp.param(QStringLiteral("INID")).setInt32(1);
    sp.execute();
    EXPECT_TRUE(sp.isNull(QStringLiteral("OUTTEXT")));
    EXPECT_TRUE(sp.isNull(QStringLiteral("OUTDAY")));
    EXPECT_EQ(sp.output(QStringLiteral("OUTNEXT")).toInt(), 2);

    sp.setProcedureName(QStringLiteral("MixedCase"));
    sp.param(QStringLiteral("a")).setInt32(5);
    sp.execute();
    EXPECT_EQ(sp.output(QStringLiteral("result")).toInt(), 15);
}

// A missing procedure fails with a DbError that names it. An unknown input name throws at once,
// and an output read throws both before execute and for an unknown name.
TEST_F(StoredProcs, UnknownProcedureOrParameterIsAnError)
{
    StoredProc sp(db);
    sp.setProcedureName(QStringLiteral("NO_SUCH_PROC"));
    try {
        sp.execute();
        FAIL() << "executed a missing procedure";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("NO_SUCH_PROC"))) << e.what();
    }
    sp.setProcedureName(QStringLiteral("NEXT_NUMBER"));
    EXPECT_THROW(sp.param(QStringLiteral("X")), DbError);
    EXPECT_THROW(sp.output(QStringLiteral("N")), DbError); // not executed yet
    sp.execute();
    EXPECT_THROW(sp.output(QStringLiteral("M")), DbError);
}
