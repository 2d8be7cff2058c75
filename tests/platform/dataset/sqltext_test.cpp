/*
 * Checks addWhereCondition through a table of query texts, each merged with the same condition "D
 * = :M". When the top-level query already has a WHERE, the expected text puts the new condition
 * first and wraps the old one in parentheses after "and". Otherwise a WHERE is added before an
 * ORDER BY or a closing semicolon. The last three cases hold words that only look like clauses.
 */
#include "platform/dataset/sqltext.h"
#include "qtprinters.h"

#include <gtest/gtest.h>

using platform::dataset::addWhereCondition;

namespace {

// One case: the query text given and the exact text expected back.
struct ConditionCase
{
    const char* sql;
    const char* expected;
};

class AddWhereCondition : public ::testing::TestWithParam<ConditionCase>
{
};

TEST_P(AddWhereCondition, PutsTheConditionIntoTheTopLevelWhere)
{
    // Compared as std::string so that a failure prints both texts in full.
    EXPECT_EQ(addWhereCondition(QString::fromUtf8(GetParam().sql), "D = :M").toStdString(),
              GetParam().expected);
}

// The old condition is parenthesized so that its "or" cannot bind with the new "and": "a = 1 or b
// = 2" becomes "D = :M and (a = 1 or b = 2)".
INSTANTIATE_TEST_SUITE_P(
    Texts, AddWhereCondition,
    ::testing::Values(ConditionCase{"select * from t", "select * from t where D = :M"},
                      ConditionCase{"select * from t;", "select * from t where D = :M;"},
                      ConditionCase{"select * from t where a = 1 or b = 2",
                                    "select * from t where D = :M and (a = 1 or b = 2)"},
                      ConditionCase{"select * from t order by a", "select * from t where D = :M order by a"},
                      ConditionCase{"select a, count(*) from t where a > 0 group by a",
                                    "select a, count(*) from t where D = :M and (a > 0) group by a"},
                      // Words inside subqueries, literals, quoted names and comments are not clauses.
                      ConditionCase{"select (select max(x) from u where u.y = t.y) m from t",
                                    "select (select max(x) from u where u.y = t.y) m from t where D = :M"},
                      ConditionCase{"select 'where' w from \"ORDER\" -- where\n",
                                    "select 'where' w from \"ORDER\" -- where\n where D = :M"},
                      ConditionCase{"select * from proc(:a, :b) p where p.x = 'order by'",
                                    "select * from proc(:a, :b) p where D = :M and (p.x = 'order by')"}));

} // namespace
